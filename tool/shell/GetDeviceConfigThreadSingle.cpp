/*
 * Builds the launcher's frame monitor, which pauses 10 ms before each search.
 */
#include "GetDeviceConfigThreadSingle.h"

GetDeviceConfigThreadSingle::GetDeviceConfigThreadSingle(QObject* parent)
    : DeviceMonitorThread(10, parent) {}

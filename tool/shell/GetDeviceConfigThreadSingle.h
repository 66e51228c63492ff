#pragma once

#include "DeviceMonitorThread.h"

// The launcher's monitor: searches every 10 ms.
class GetDeviceConfigThreadSingle : public DeviceMonitorThread {
    Q_OBJECT
public:
    explicit GetDeviceConfigThreadSingle(QObject* parent = nullptr);
};

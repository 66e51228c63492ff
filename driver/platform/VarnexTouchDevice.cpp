#include "VarnexTouchDevice.h"

#include <Varnex.h>

bool VarnexTouchDevice::open() {
    return TouchDeviceOpen() != 0;
}

bool VarnexTouchDevice::check() {
    return TouchDeviceCheck() != 0;
}

void VarnexTouchDevice::close() {
    TouchDeviceClose();
}

EdgeKeyReport VarnexTouchDevice::edgeKeys() {
    EdgeKeyReport report;
    TouchDeviceGetEdgeKeyExtra(&report.kind, &report.code, &report.type, &report.keys);
    return report;
}

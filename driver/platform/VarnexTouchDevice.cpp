/*
 * Forwards each TouchDevice call to the C functions of the touch-device library, turning their
 * non-zero results into true.
 */
#include "VarnexTouchDevice.h"

#include <Varnex.h>
#include <dlfcn.h>

#include <QFileInfo>

QString VarnexTouchDevice::LibraryFolder() {
    Dl_info info = {};
    // dladdr names the shared object that contains TouchDeviceOpen, so the folder is where that
    // library was loaded from; empty when it cannot be told.
    if (dladdr(reinterpret_cast<void*>(&TouchDeviceOpen), &info) == 0 ||
        info.dli_fname == nullptr) {
        return {};
    }
    return QFileInfo(QFile::decodeName(info.dli_fname)).absolutePath();
}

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

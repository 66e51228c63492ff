#include "DeviceMonitorThread.h"

#include "HidCmd.h"
#include "ToolCodes.h"

namespace {
constexpr int kWatchPauseMs = 100;
}

DeviceMonitorThread::DeviceMonitorThread(int searchPauseMs, QObject* parent)
    : StoppableThread(parent), searchPauseMs_(searchPauseMs) {}

void DeviceMonitorThread::work() {
    deviceType = DeviceNone;
    while (!stopRequested()) {
        switch (deviceType) {
            case DeviceNone:
                searchPass();
                break;
            case DeviceNeedsUpdate:
                emit sendData(Code::FrameNeedsUpdate);
                watchPass();
                break;
            case DeviceReady:
                watchPass();
                break;
            default:
                break;
        }
    }
}

void DeviceMonitorThread::searchPass() {
    msleep(searchPauseMs_);
    if (OpenHidDevice() != 0) {
        emit sendData(Code::FrameMissing);
        return;
    }
    // The frame may hold replies from before this connection; they answer nothing of ours.
    unsigned char stale[kHidReportSize];
    ReadHidDevice(stale);
    ReadHidDevice(stale);
    if (deviceType == DeviceReady) {
        onReadyFrame();
        emit sendData(Code::FrameReady);
    }
}

void DeviceMonitorThread::watchPass() {
    msleep(kWatchPauseMs);
    if (IsHidDevicePresent() == 0) {
        deviceType = DeviceNone;
    }
}

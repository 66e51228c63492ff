#include "DeviceMonitorThread.h"

#include "HidCmd.h"
#include "ToolCodes.h"

namespace {
constexpr int kWatchPauseMs = 100;
// A failed transfer has already been tried 21 times; three of them with no report read between
// are a handle that is not coming back by itself, while a single one may be a frame that was
// briefly busy. Each failed exchange counts one, so callers that keep asking (touch sampling, key
// test) reach this within a fraction of a second.
constexpr int kFailedTransfersBeforeReopen = 3;
}  // namespace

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

// A frame that was found but could not be opened leaves deviceType at DeviceNone, so the next
// pass tries again (its access rights may arrive a moment after it appears).
void DeviceMonitorThread::searchPass() {
    msleep(searchPauseMs_);
    if (!openFrame()) {
        emit sendData(Code::FrameMissing);
    }
}

bool DeviceMonitorThread::openFrame() {
    // The frame may hold replies from before this connection; they answer nothing of ours.
    const auto dropStaleReplies = [] {
        unsigned char stale[kHidReportSize];
        ReadHidDevice(stale);
        ReadHidDevice(stale);
    };
    if (OpenHidDevice(dropStaleReplies) != 0) {
        return false;
    }
    if (deviceType == DeviceReady) {
        onReadyFrame();
        emit sendData(Code::FrameReady);
    }
    return true;
}

void DeviceMonitorThread::watchPass() {
    msleep(kWatchPauseMs);
    const signed char present = IsHidDevicePresent();
    if (present == 0) {
        deviceType = DeviceNone;
    } else if (present == 1 && HidFailedTransfers() >= kFailedTransfersBeforeReopen &&
               !openFrame()) {
        deviceType = DeviceNone;  // searched for from the next pass on
    }
}

#include "Varnex.h"

#include <HidCmd.h>

#include <cstdint>
#include <mutex>

#include "EdgeKeyMailbox.h"

namespace {

// One lock for the whole library: opens, checks, closes and report reads never overlap.
std::mutex libraryMutex;
bool frameOpen = false;  // guarded by libraryMutex
EdgeKeyMailbox mailbox;  // guarded by libraryMutex

// Moves every input report that has arrived into the mailbox without waiting. False when the
// open handle no longer reads (the frame was pulled out, perhaps plugged in again since).
bool DrainInputReports() {
    std::uint8_t report[kHidReportSize];
    for (;;) {
        const int length = ReadHidInputReport(report, 0);
        if (length < 0) {
            return false;
        }
        if (length == 0) {
            return true;
        }
        mailbox.take(report, length);
    }
}

void CloseFrame() {
    if (frameOpen) {
        CloseHidDevice();
        frameOpen = false;
    }
    mailbox.clear();
}

}  // namespace

int TouchDeviceOpen(void) {
    std::lock_guard<std::mutex> guard(libraryMutex);
    CloseFrame();
    // A frame that only takes a firmware update reports no touches or keys.
    if (OpenHidDevice() != 0) {
        return 0;
    }
    frameOpen = true;
    if (deviceType != DeviceReady) {
        CloseFrame();
        return 0;
    }
    return 1;
}

int TouchDeviceCheck(void) {
    std::lock_guard<std::mutex> guard(libraryMutex);
    if (!frameOpen) {
        return 0;
    }
    // A frame that was pulled out fails the read at once (the kernel ends its reads with an
    // error), so no enumeration is needed to tell.
    if (!DrainInputReports()) {
        CloseFrame();
        return 0;
    }
    return 1;
}

int TouchDeviceClose(void) {
    std::lock_guard<std::mutex> guard(libraryMutex);
    CloseFrame();
    return 0;
}

int TouchDeviceGetEdgeKeyExtra(unsigned char* kind, unsigned char* code, unsigned char* type,
                               unsigned char* keys) {
    std::lock_guard<std::mutex> guard(libraryMutex);
    if (frameOpen) {
        DrainInputReports();
    }
    const EdgeKeyMailbox::Report report = mailbox.collect();
    *kind = report.kind;
    *code = report.code;
    *type = report.type;
    *keys = report.keys;
    return 0;
}

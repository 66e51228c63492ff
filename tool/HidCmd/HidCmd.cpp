#include "HidCmd.h"

#include <hidapi.h>

#include <QDebug>
#include <algorithm>
#include <array>
#include <chrono>
#include <cstring>
#include <thread>

std::atomic<int> deviceType{DeviceNone};

namespace {

constexpr std::array<unsigned short, 3> kFrameProductIds{0x2000, 0x2014, 0x2013};
constexpr int kTransferRetries = 20;
// An input-report wait gives the link back this often, so exchanges and a close go on meanwhile.
constexpr int kInputWaitSliceMs = 10;

std::recursive_mutex linkMutex;
hid_device* openDevice = nullptr;  // guarded by linkMutex
std::atomic<int> matchedVendorId{0};
std::atomic<int> matchedProductId{0};
// Opens and closes waiting for the link: transfers give up rather than retry meanwhile.
std::atomic<int> handleChangesWaiting{0};
std::atomic<int> failedTransfers{0};

bool IsFrameIds(unsigned short vendorId, unsigned short productId) {
    if (vendorId != kFrameVendorId) {
        return false;
    }
    for (unsigned short id : kFrameProductIds) {
        if (id == productId) {
            return true;
        }
    }
    return false;
}

bool IsFrameInterface(const hid_device_info& entry) {
    return IsFrameIds(entry.vendor_id, entry.product_id) && entry.usage_page == kFrameUsagePage &&
           entry.usage == kFrameUsage;
}

void PauseOneMillisecond() {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

// The link for opening or closing the handle: while this waits for it, the transfers of the
// thread that holds it fail at their next attempt instead of retrying on a handle that is about
// to go, so the link comes free at once. The holder's own transfers then run as usual.
std::unique_lock<std::recursive_mutex> LockHidDeviceForChange() {
    ++handleChangesWaiting;
    auto lock = LockHidDevice();
    --handleChangesWaiting;
    return lock;
}

// Replaces the handle; a handle kept from a frame that was lost meanwhile is closed, not leaked.
// The caller holds the link.
void StoreHandle(hid_device* handle) {
    hid_device* previous = openDevice;
    openDevice = handle;
    failedTransfers = 0;
    if (previous != nullptr) {
        hid_close(previous);
    }
}

int OpenMatchedEntry(const hid_device_info& entry, const std::function<void()>& onOpened) {
    qDebug("%s", entry.path != nullptr ? entry.path : "(null)");
    hid_device* handle = nullptr;
    if (entry.path != nullptr) {
        handle = hid_open_path(entry.path);
        if (handle == nullptr) {
            handle = hid_open(entry.vendor_id, entry.product_id, nullptr);
        }
    }
    StoreHandle(handle);
    if (handle == nullptr) {
        // No frame to talk to: the command layer refuses at once instead of failing to send.
        deviceType = DeviceNone;
        return -1;
    }
    matchedVendorId = entry.vendor_id;
    matchedProductId = entry.product_id;
    deviceType = entry.product_id == kUpdateOnlyProductId ? DeviceNeedsUpdate : DeviceReady;
    if (onOpened) {
        onOpened();
    }
    return 0;
}

// One feature-report transfer with its retries on the open handle; the caller holds the link.
// True once an attempt succeeded.
template <typename Attempt, typename OnFailure>
bool Transfer(Attempt attempt, OnFailure onFailure) {
    for (int tries = 0; tries <= kTransferRetries; ++tries) {
        if (handleChangesWaiting > 0) {
            return false;  // the handle is about to go; this is no failure of the frame
        }
        if (attempt(openDevice) >= 0) {
            return true;
        }
        onFailure(tries == kTransferRetries);
    }
    ++failedTransfers;
    return false;
}

}  // namespace

std::unique_lock<std::recursive_mutex> LockHidDevice() {
    return std::unique_lock<std::recursive_mutex>(linkMutex);
}

int HidVendorId() {
    return matchedVendorId;
}
int HidProductId() {
    return matchedProductId;
}

int HidFailedTransfers() {
    return failedTransfers;
}

int OpenHidDevice(const std::function<void()>& onOpened) {
    if (hid_init() != 0) {
        return -1;
    }
    hid_device_info* devices = hid_enumerate(0, 0);
    int result = -1;
    for (hid_device_info* entry = devices; entry != nullptr; entry = entry->next) {
        qDebug("%02x,%02x", entry->vendor_id, entry->product_id);
        if (IsFrameInterface(*entry)) {
            auto link = LockHidDeviceForChange();
            result = OpenMatchedEntry(*entry, onOpened);
            break;
        }
    }
    hid_free_enumeration(devices);
    return result;
}

signed char IsHidDevicePresent() {
    if (hid_init() != 0) {
        return -1;
    }
    hid_device_info* devices = hid_enumerate(0, 0);
    signed char present = 0;
    for (hid_device_info* entry = devices; entry != nullptr; entry = entry->next) {
        if (IsFrameIds(entry->vendor_id, entry->product_id)) {
            present = 1;
            break;
        }
    }
    hid_free_enumeration(devices);
    return present;
}

bool CloseHidDevice() {
    auto link = LockHidDeviceForChange();
    StoreHandle(nullptr);
    return true;
}

unsigned char ReadHidDevice(unsigned char* buf) {
    std::memset(buf, 0, kHidReportSize);
    buf[0] = kReportIdFromFrame;
    auto lock = LockHidDevice();
    if (openDevice == nullptr) {
        return 0;
    }
    const bool read = Transfer(
        [buf](hid_device* handle) { return hid_get_feature_report(handle, buf, kHidReportSize); },
        [](bool last) {
            if (!last) {
                PauseOneMillisecond();
            }
        });
    if (!read) {
        qDebug("ReadHidDevice failed ");
        return 0;
    }
    failedTransfers = 0;  // the frame answers
    return 1;
}

unsigned char WriteHidDevice(unsigned char* buf) {
    buf[0] = kReportIdToFrame;
    auto lock = LockHidDevice();
    if (openDevice == nullptr) {
        return 0;
    }
    const bool sent = Transfer(
        [buf](hid_device* handle) { return hid_send_feature_report(handle, buf, kHidReportSize); },
        [](bool last) {
            qDebug("hid_send_feature_report < 0");
            if (last) {
                qDebug("WriteHidDevice failed ");
            }
            PauseOneMillisecond();
        });
    if (sent) {
        PauseOneMillisecond();  // paces consecutive requests
    }
    return sent ? 1 : 0;
}

int ReadHidInputReport(unsigned char* buf, int timeoutMs) {
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + std::chrono::milliseconds(std::max(timeoutMs, 0));
    for (;;) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        const int sliceMs = timeoutMs < 0
                                ? kInputWaitSliceMs
                                : int(std::clamp<long long>(left.count(), 0, kInputWaitSliceMs));
        {
            auto lock = LockHidDevice();
            if (openDevice == nullptr || handleChangesWaiting > 0) {
                return -1;
            }
            const int result = hid_read_timeout(openDevice, buf, kHidReportSize, sliceMs);
            if (result != 0) {
                return result < 0 ? -1 : result;
            }
        }
        if (timeoutMs >= 0 && Clock::now() >= deadline) {
            return 0;
        }
    }
}

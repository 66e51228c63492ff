#include "HidCmd.h"

#include <hidapi.h>

#include <QDebug>
#include <array>
#include <chrono>
#include <cstring>
#include <thread>

std::atomic<int> deviceType{DeviceNone};

namespace {

constexpr std::array<unsigned short, 3> kFrameProductIds{0x2000, 0x2014, 0x2013};
constexpr int kTransferRetries = 20;

std::atomic<hid_device*> openDevice{nullptr};
std::atomic<int> matchedVendorId{0};
std::atomic<int> matchedProductId{0};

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

// Replaces the handle; a handle kept from a frame that was lost meanwhile is closed, not leaked.
void StoreHandle(hid_device* handle) {
    hid_device* previous = openDevice.exchange(handle);
    if (previous != nullptr) {
        hid_close(previous);
    }
}

int OpenMatchedEntry(const hid_device_info& entry) {
    deviceType = entry.product_id == kUpdateOnlyProductId ? DeviceNeedsUpdate : DeviceReady;
    matchedVendorId = entry.vendor_id;
    matchedProductId = entry.product_id;
    qDebug("%s", entry.path != nullptr ? entry.path : "(null)");
    if (entry.path == nullptr) {
        return -1;
    }
    hid_device* handle = hid_open_path(entry.path);
    if (handle == nullptr) {
        handle = hid_open(entry.vendor_id, entry.product_id, nullptr);
    }
    StoreHandle(handle);
    return handle != nullptr ? 0 : -1;
}

}  // namespace

int HidVendorId() {
    return matchedVendorId;
}
int HidProductId() {
    return matchedProductId;
}

int OpenHidDevice() {
    if (hid_init() != 0) {
        return -1;
    }
    hid_device_info* devices = hid_enumerate(0, 0);
    int result = -1;
    for (hid_device_info* entry = devices; entry != nullptr; entry = entry->next) {
        qDebug("%02x,%02x", entry->vendor_id, entry->product_id);
        if (IsFrameInterface(*entry)) {
            result = OpenMatchedEntry(*entry);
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
    StoreHandle(nullptr);
    return true;
}

unsigned char ReadHidDevice(unsigned char* buf) {
    std::memset(buf, 0, kHidReportSize);
    buf[0] = kReportIdFromFrame;
    hid_device* handle = openDevice;
    if (handle == nullptr) {
        return 0;
    }
    for (int attempt = 0; attempt <= kTransferRetries; ++attempt) {
        if (attempt > 0) {
            PauseOneMillisecond();
        }
        if (hid_get_feature_report(handle, buf, kHidReportSize) >= 0) {
            return 1;
        }
    }
    qDebug("ReadHidDevice failed ");
    return 0;
}

unsigned char WriteHidDevice(unsigned char* buf) {
    buf[0] = kReportIdToFrame;
    hid_device* handle = openDevice;
    if (handle == nullptr) {
        return 0;
    }
    for (int attempt = 0;; ++attempt) {
        if (hid_send_feature_report(handle, buf, kHidReportSize) >= 0) {
            PauseOneMillisecond();
            return 1;
        }
        qDebug("hid_send_feature_report < 0");
        if (attempt == kTransferRetries) {
            qDebug("WriteHidDevice failed ");
            PauseOneMillisecond();
            return 0;
        }
        PauseOneMillisecond();
    }
}

// hidapi's C interface over whichever HidBackend the library links: every function that
// hidapi's header declares is defined here, so that a preloaded stand-in never lets a call fall
// through to the system's hidapi with one of our handles.

#include <hidapi.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <mutex>
#include <string>
#include <thread>

#include "HidBackend.h"

using framesim::DeviceEntry;
using framesim::hidBackend;

namespace {

// Releases the four heap strings that fillInfo copies in; a node zeroed by calloc and never filled
// is fine too, since freeing a null pointer does nothing.
void freeStrings(hid_device_info& info) {
    std::free(info.path);
    std::free(info.serial_number);
    std::free(info.manufacturer_string);
    std::free(info.product_string);
}

}  // namespace

// Threads may share a handle: the connection keeps their messages apart, and the error text has
// a lock of its own.
struct hid_device_ {
    // Owned by the handle and destroyed with it in hid_close; every transfer and read goes through
    // it.
    std::unique_ptr<framesim::HidConnection> connection;
    // hid_get_device_info hands out a pointer to this, so it stays valid only until hid_close
    // deletes the handle.
    hid_device_info info{};
    // Atomic because one thread may set it while another is in hid_read, which turns it into a
    // read time of 0 or -1.
    std::atomic<bool> nonblocking{false};

    ~hid_device_() { freeStrings(info); }

    // An empty text means the last call succeeded; hid_error then reports "Success".
    void setError(const wchar_t* text) {
        std::lock_guard<std::mutex> guard(errorMutex_);
        error_ = text;
    }
    // Returns a copy taken under the lock, so the text cannot change while the caller reads it.
    std::wstring error() const {
        std::lock_guard<std::mutex> guard(errorMutex_);
        return error_;
    }

private:
    mutable std::mutex errorMutex_;
    std::wstring error_;
};

namespace {

// Input reports are fetched by asking the frame this often while a read waits for one.
constexpr auto kInputPollInterval = std::chrono::milliseconds(5);
// Reported as the release number of every listed or opened frame.
constexpr unsigned short kReleaseNumber = 0x0100;

// hid_error(NULL) reports the last failure of this thread outside any handle.
thread_local std::wstring globalError;
// What hid_error(dev) last returned to this thread: a copy, so that another thread's failure on
// the same handle cannot change the text under the caller.
thread_local std::wstring reportedError;

// Every string is a fresh heap copy that freeStrings later frees. next is left null so that
// hid_enumerate can link the nodes itself.
void fillInfo(hid_device_info& info, const DeviceEntry& entry) {
    info.path = strdup(entry.path.c_str());
    info.vendor_id = entry.vendorId;
    info.product_id = entry.productId;
    info.serial_number = wcsdup(framesim::kSerialNumberString);
    info.release_number = kReleaseNumber;
    info.manufacturer_string = wcsdup(framesim::kManufacturerString);
    info.product_string = wcsdup(framesim::kProductString);
    info.usage_page = entry.usagePage;
    info.usage = entry.usage;
    info.interface_number = 0;
    info.next = nullptr;
    info.bus_type = HID_API_BUS_USB;
}

// Keeps the message on the handle when there is one, otherwise as this thread's global error. It
// always returns -1, so callers can return its result directly.
int fail(hid_device* dev, const wchar_t* message) {
    if (dev != nullptr) {
        dev->setError(message);
    } else {
        globalError = message;
    }
    return -1;
}

// A null connection means the backend could not open the frame. On success the thread's global
// error is cleared, as hid_error(NULL) should then report no failure.
hid_device* wrap(std::unique_ptr<framesim::HidConnection> connection, const DeviceEntry& entry) {
    if (!connection) {
        fail(nullptr, L"no simulated frame can be opened there");
        return nullptr;
    }
    globalError.clear();
    auto* dev = new hid_device_;
    dev->connection = std::move(connection);
    fillInfo(dev->info, entry);
    return dev;
}

// wcsncpy leaves the text unterminated when it fills the buffer, so the last slot is forced to a
// terminator. With maxlen 4 and "ABCDEF" the caller gets "ABC".
int copyString(hid_device* dev, const wchar_t* text, wchar_t* out, std::size_t maxlen) {
    if (dev == nullptr) {
        return -1;
    }
    if (out == nullptr || maxlen == 0) {
        return fail(dev, L"no room for the string");
    }
    std::wcsncpy(out, text, maxlen);
    out[maxlen - 1] = L'\0';
    return 0;
}

// One feature-report transfer as hidapi reports it: the byte count, or -1 with the reason kept.
template <typename Move>
int transfer(hid_device* dev, const unsigned char* data, std::size_t length, Move move,
             const wchar_t* failure) {
    // With no handle there is nowhere to keep a reason, so this returns -1 and records nothing.
    if (dev == nullptr) {
        return -1;
    }
    if (data == nullptr || length == 0) {
        return fail(dev, L"no report buffer given");
    }
    const int result = move(*dev->connection);
    if (result < 0) {
        return fail(dev, failure);
    }
    // Clears the error so that a success after a failure reads as "Success".
    dev->setError(L"");
    return result;
}

}  // namespace

extern "C" {

// The enumerate and open calls run this themselves, so callers need not call it first.
int hid_init(void) {
    if (!hidBackend().init()) {
        return fail(nullptr, L"the simulated HID bus failed to initialise");
    }
    return 0;
}

// Does nothing and cannot fail.
int hid_exit(void) {
    return 0;
}

hid_device_info* hid_enumerate(unsigned short vendor_id, unsigned short product_id) {
    if (hid_init() != 0) {
        return nullptr;
    }
    hid_device_info* head = nullptr;
    hid_device_info** tail = &head;
    // An id of 0 matches any value, as hidapi defines it. The tail pointer appends each match, so
    // the list keeps the backend's order.
    for (const DeviceEntry& entry : hidBackend().enumerate()) {
        if ((vendor_id != 0 && vendor_id != entry.vendorId) ||
            (product_id != 0 && product_id != entry.productId)) {
            continue;
        }
        auto* info = static_cast<hid_device_info*>(std::calloc(1, sizeof(hid_device_info)));
        fillInfo(*info, entry);
        *tail = info;
        tail = &info->next;
    }
    // An empty list is returned as null, with the reason kept for hid_error(NULL).
    if (head == nullptr) {
        fail(nullptr, L"no simulated frame found");
    }
    return head;
}

void hid_free_enumeration(hid_device_info* devs) {
    while (devs != nullptr) {
        hid_device_info* next = devs->next;
        freeStrings(*devs);
        std::free(devs);
        devs = next;
    }
}

hid_device* hid_open(unsigned short vendor_id, unsigned short product_id,
                     const wchar_t* serial_number) {
    if (hid_init() != 0) {
        return nullptr;
    }
    // Only the one simulated serial number matches; a null serial accepts any frame.
    if (serial_number != nullptr &&
        std::wcscmp(serial_number, framesim::kSerialNumberString) != 0) {
        fail(nullptr, L"no simulated frame has that serial number");
        return nullptr;
    }
    // The backend fills the entry when it opens a frame; wrap copies it into the handle's info.
    DeviceEntry entry;
    auto connection = hidBackend().openIds(vendor_id, product_id, entry);
    return wrap(std::move(connection), entry);
}

hid_device* hid_open_path(const char* path) {
    if (hid_init() != 0) {
        return nullptr;
    }
    if (path == nullptr) {
        fail(nullptr, L"no path given");
        return nullptr;
    }
    DeviceEntry entry;
    auto connection = hidBackend().openPath(path, entry);
    return wrap(std::move(connection), entry);
}

// Any write fails, because the frame takes no output reports.
int hid_write(hid_device* dev, const unsigned char*, size_t) {
    return dev == nullptr ? -1 : fail(dev, L"the frame takes no output reports");
}

// As hidapi: the next input report, 0 when none came within the time (a negative time waits
// until one comes), -1 once the frame is gone.
int hid_read_timeout(hid_device* dev, unsigned char* data, size_t length, int milliseconds) {
    if (dev == nullptr || data == nullptr || length == 0) {
        return -1;
    }
    // A negative time is clamped to zero here, although the deadline is then ignored. Take 12 ms:
    // the frame is polled at about 0, 5 and 10 ms, then after a 2 ms sleep once more at 12 ms, and
    // 0 is returned if nothing came.
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(std::max(milliseconds, 0));
    for (;;) {
        const int result = dev->connection->readInput(data, length);
        if (result < 0) {
            return fail(dev, L"the frame is gone");
        }
        const auto now = std::chrono::steady_clock::now();
        // A zero time returns after a single poll.
        if (result > 0 || (milliseconds >= 0 && now >= deadline)) {
            dev->setError(L"");
            return result;
        }
        // Never sleeps past the deadline, so the last poll falls on it rather than up to 5 ms
        // late.
        std::this_thread::sleep_for(milliseconds < 0
                                        ? kInputPollInterval
                                        : std::min<std::chrono::steady_clock::duration>(
                                              kInputPollInterval, deadline - now));
    }
}

// In blocking mode this waits with no limit until a report comes or the frame is gone.
int hid_read(hid_device* dev, unsigned char* data, size_t length) {
    if (dev == nullptr) {
        return -1;
    }
    return hid_read_timeout(dev, data, length, dev->nonblocking ? 0 : -1);
}

int hid_set_nonblocking(hid_device* dev, int nonblock) {
    if (dev == nullptr) {
        return -1;
    }
    dev->nonblocking = nonblock != 0;
    return 0;
}

int hid_send_feature_report(hid_device* dev, const unsigned char* data, size_t length) {
    return transfer(
        dev, data, length,
        [&](framesim::HidConnection& frame) { return frame.sendFeature(data, length); },
        L"the frame did not take the feature report");
}

int hid_get_feature_report(hid_device* dev, unsigned char* data, size_t length) {
    return transfer(
        dev, data, length,
        [&](framesim::HidConnection& frame) { return frame.getFeature(data, length); },
        L"the frame did not give the feature report");
}

// Always fails on a handle, since reports arrive only through reads.
int hid_get_input_report(hid_device* dev, unsigned char*, size_t) {
    return dev == nullptr ? -1 : fail(dev, L"the frame has no input reports to get");
}

// Deleting null does nothing. The destructor frees the info strings and the connection.
void hid_close(hid_device* dev) {
    delete dev;
}

int hid_get_manufacturer_string(hid_device* dev, wchar_t* string, size_t maxlen) {
    return copyString(dev, framesim::kManufacturerString, string, maxlen);
}

int hid_get_product_string(hid_device* dev, wchar_t* string, size_t maxlen) {
    return copyString(dev, framesim::kProductString, string, maxlen);
}

int hid_get_serial_number_string(hid_device* dev, wchar_t* string, size_t maxlen) {
    return copyString(dev, framesim::kSerialNumberString, string, maxlen);
}

hid_device_info* hid_get_device_info(hid_device* dev) {
    return dev == nullptr ? nullptr : &dev->info;
}

int hid_get_indexed_string(hid_device* dev, int, wchar_t*, size_t) {
    return dev == nullptr ? -1 : fail(dev, L"indexed strings are not supported");
}

// The text is copied into a thread-local string, so the pointer stays valid until this thread
// calls hid_error again.
const wchar_t* hid_error(hid_device* dev) {
    reportedError = dev != nullptr ? dev->error() : globalError;
    return reportedError.empty() ? L"Success" : reportedError.c_str();
}

// Static storage, so the returned pointer stays valid for the life of the program.
const hid_api_version* hid_version(void) {
    static const hid_api_version version = {HID_API_VERSION_MAJOR, HID_API_VERSION_MINOR,
                                            HID_API_VERSION_PATCH};
    return &version;
}

const char* hid_version_str(void) {
    return HID_API_VERSION_STR;
}

}  // extern "C"

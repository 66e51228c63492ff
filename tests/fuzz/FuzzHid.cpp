/*
 * Stands in for hidapi and nanosleep in the fuzz targets: every open returns one dummy handle,
 * every feature write reports success, and reads take bytes from the buffer set by Feed, so the
 * device link parses fuzz bytes as the frame's replies. Feed stores the pointer without copying,
 * so the data must outlive the reads of that input.
 */
#include "FuzzHid.h"

#include <hidapi.h>
#include <time.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "HidCmd.h"

namespace {

// Cursor into the current input; both move together as reads take bytes.
const std::uint8_t* input = nullptr;
std::size_t inputLeft = 0;
int handleToken = 0;

// Points at a private int that nothing here reads through; it only has to be non-null and the same
// for every open.
hid_device* Handle() {
    return reinterpret_cast<hid_device*>(&handleToken);
}

}  // namespace

namespace FuzzHid {

void Feed(const std::uint8_t* data, std::size_t size) {
    input = data;
    inputLeft = size;
}

std::size_t Left() {
    return inputLeft;
}

}  // namespace FuzzHid

// The pauses of the link and of the workers are no part of what is fuzzed.
extern "C" int nanosleep(const struct timespec*, struct timespec* remaining) {
    // Reports no time remaining, so every sleep returns at once as if it had completed.
    if (remaining != nullptr) {
        remaining->tv_sec = 0;
        remaining->tv_nsec = 0;
    }
    return 0;
}

extern "C" {

int hid_init(void) {
    return 0;
}

int hid_exit(void) {
    return 0;
}

struct hid_device_info* hid_enumerate(unsigned short, unsigned short) {
    // One zeroed entry whose next is null, so hid_free_enumeration frees just it; the path is
    // strdup'd to match the free there.
    auto* entry = static_cast<hid_device_info*>(std::calloc(1, sizeof(hid_device_info)));
    entry->path = strdup("fuzz-frame");
    entry->vendor_id = kFrameVendorId;
    entry->product_id = 0x2013;
    entry->usage_page = kFrameUsagePage;
    entry->usage = kFrameUsage;
    return entry;
}

void hid_free_enumeration(struct hid_device_info* devices) {
    while (devices != nullptr) {
        hid_device_info* next = devices->next;
        std::free(devices->path);
        std::free(devices);
        devices = next;
    }
}

hid_device* hid_open(unsigned short, unsigned short, const wchar_t*) {
    return Handle();
}

hid_device* hid_open_path(const char*) {
    return Handle();
}

void hid_close(hid_device*) {}

int hid_send_feature_report(hid_device*, const unsigned char*, size_t length) {
    return int(length);
}

int hid_get_feature_report(hid_device*, unsigned char* data, size_t length) {
    // A short tail is thrown away, so every later read finds nothing left.
    if (inputLeft < length) {
        inputLeft = 0;
        return -1;
    }
    std::memcpy(data, input, length);
    input += length;
    inputLeft -= length;
    return int(length);
}

int hid_read_timeout(hid_device*, unsigned char* data, size_t length, int) {
    if (inputLeft == 0) {
        return 0;
    }
    const std::uint8_t lengthByte = *input;
    ++input;
    --inputLeft;
    if (lengthByte == 0) {
        return -1;
    }
    // Example: length byte 70 gives 70 % 65 = 5 bytes, while 65 gives 0 and so no report; the
    // count is then capped by the buffer and by the bytes left.
    std::size_t count = lengthByte % 65;
    if (count == 0) {
        return 0;  // nothing has come yet
    }
    count = std::min({count, length, inputLeft});
    std::memcpy(data, input, count);
    input += count;
    inputLeft -= count;
    return int(count);
}

int hid_read(hid_device* device, unsigned char* data, size_t length) {
    return hid_read_timeout(device, data, length, -1);
}

}  // extern "C"

#pragma once

#include <array>
#include <cstdint>
#include <cstring>

#include "HidCmd.h"

// A cleared 64-byte request report for one command code, with little-endian field writers.
// Byte 0 (the report ID) is set by the transport when the report is sent.
class HidRequest {
public:
    explicit HidRequest(std::uint8_t command) { bytes_[1] = command; }

    std::uint8_t command() const { return bytes_[1]; }
    unsigned char* data() { return bytes_.data(); }

    void put8(int position, unsigned value) { bytes_[position] = value & 0xFF; }
    void put16(int position, unsigned value) {
        put8(position, value);
        put8(position + 1, value >> 8);
    }
    // Only the low 24 bits of addresses and lengths travel.
    void put24(int position, std::uint32_t value) {
        put16(position, value);
        put8(position + 2, value >> 16);
    }
    void putBytes(int position, const unsigned char* source, int count) {
        std::memcpy(bytes_.data() + position, source, count);
    }

private:
    std::array<unsigned char, kHidReportSize> bytes_{};
};

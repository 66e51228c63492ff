#pragma once

#include <cstddef>
#include <cstdint>

namespace framesim {

// Multi-byte fields of the frame's reports and memory are little-endian, 16 or 24 bits wide.
inline std::uint32_t readLe(const std::uint8_t* bytes, std::size_t width) {
    std::uint32_t value = 0;
    for (std::size_t i = width; i > 0; --i) {
        value = (value << 8) | bytes[i - 1];
    }
    return value;
}

inline void writeLe(std::uint8_t* bytes, std::uint32_t value, std::size_t width) {
    for (std::size_t i = 0; i < width; ++i) {
        bytes[i] = static_cast<std::uint8_t>(value >> (8 * i));
    }
}

}  // namespace framesim

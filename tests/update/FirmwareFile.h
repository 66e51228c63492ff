#pragma once

#include <QByteArray>
#include <cstdint>
#include <cstring>

// A firmware image made for a test: the 32-byte header, then a first and a second part of the
// chosen lengths. No two neighbouring bytes of a part are equal and none is 0 or 0xFF, so a
// piece written to the wrong place, a lost piece or an erased cell all show.
inline QByteArray MakeFirmwareImage(std::uint32_t first, std::uint32_t second,
                                    std::uint32_t identity, std::uint32_t extra = 0xA5C30001) {
    QByteArray bytes(int(32 + first + second), '\0');
    std::memcpy(bytes.data(), "FIRMWARE", 8);
    const std::uint32_t words[] = {first, identity, second, extra};
    for (int w = 0; w < 4; ++w) {
        for (int i = 0; i < 4; ++i) {
            bytes[8 + 4 * w + i] = char(words[w] >> (8 * i));
        }
    }
    for (std::uint32_t i = 0; i < first + second; ++i) {
        bytes[int(32 + i)] = char(1 + (i * 37 + i / 251) % 253);
    }
    return bytes;
}

// The identity word of firmware MAJOR.MINOR.BUILD.
constexpr std::uint32_t IdentityWord(int major, int minor, int build) {
    return std::uint32_t(major) << 24 | std::uint32_t(minor) << 16 | std::uint32_t(build);
}

/*
 * Builds and reads the settings record as raw bytes: a four-byte tag at 0, a little-endian version
 * word at 4, the host byte at 8, the mode byte at 9 and three little-endian 32-bit fields at 10,
 * 14 and 18. Fresh starts from all zeros, so applyRangeRule always sets the mode to 0 and the
 * fields to 10, 240 and 6 before the host is written. FromBytes keeps the bytes as given, and
 * host() reports None for an untagged record or an out-of-range byte.
 */
#include "SystemSettingsRecord.h"

#include <cstring>

namespace {
constexpr char kTag[4] = {'F', 'I', 'C', 'A'};
constexpr std::uint32_t kVersionWord = 0x10005;
enum Offset {
    Tag = 0,
    Version = 4,
    HostByte = 8,
    ModeByte = 9,
    First = 10,
    Second = 14,
    Third = 18
};

bool Within(std::uint32_t value, std::uint32_t low, std::uint32_t high) {
    return value >= low && value <= high;
}
}  // namespace

SystemSettingsRecord SystemSettingsRecord::Fresh(Host host) {
    SystemSettingsRecord record;
    std::memcpy(record.bytes_.data() + Tag, kTag, sizeof kTag);
    record.setWord(Version, kVersionWord);
    record.applyRangeRule();
    record.bytes_[HostByte] = host;
    return record;
}

SystemSettingsRecord SystemSettingsRecord::FromBytes(const Bytes& bytes) {
    SystemSettingsRecord record;
    record.bytes_ = bytes;
    return record;
}

bool SystemSettingsRecord::hasTag() const {
    return std::memcmp(bytes_.data() + Tag, kTag, sizeof kTag) == 0;
}

SystemSettingsRecord::Host SystemSettingsRecord::host() const {
    const std::uint8_t value = bytes_[HostByte];
    return hasTag() && Within(value, XP, Android) ? Host(value) : None;
}

void SystemSettingsRecord::applyRangeRule() {
    if (bytes_[ModeByte] != 1) {
        bytes_[ModeByte] = 0;
    }
    if (!Within(word(Second), 30, 600)) {
        setWord(Second, 240);
    }
    if (!Within(word(First), 1, 20)) {
        setWord(First, 10);
    }
    if (!Within(word(Third), 1, 20)) {
        setWord(Third, 6);
    }
}

// Least significant byte first: bytes 05 00 01 00 read as 0x10005, the version word Fresh writes.
std::uint32_t SystemSettingsRecord::word(int offset) const {
    return std::uint32_t(bytes_[offset]) | std::uint32_t(bytes_[offset + 1]) << 8 |
           std::uint32_t(bytes_[offset + 2]) << 16 | std::uint32_t(bytes_[offset + 3]) << 24;
}

void SystemSettingsRecord::setWord(int offset, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) {
        bytes_[offset + i] = std::uint8_t(value >> (8 * i));
    }
}

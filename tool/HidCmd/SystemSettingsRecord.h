#pragma once

#include <array>
#include <cstdint>

// The frame's 26-byte system settings record at 0x18000: which host system the frame serves.
class SystemSettingsRecord {
public:
    static constexpr std::uint32_t kAddress = 0x18000;
    static constexpr int kSize = 26;
    using Bytes = std::array<std::uint8_t, kSize>;

    // Host system codes of byte 8.
    enum Host : std::uint8_t { None = 0, XP = 1, Windows = 2, Linux = 3, Mac = 4, Android = 5 };

    // A cleared record with the tag, the version word and the frame's fields at their defaults.
    static SystemSettingsRecord Fresh(Host host);
    static SystemSettingsRecord FromBytes(const Bytes& bytes);

    bool hasTag() const;
    // The host of byte 8 when the record is tagged and names one of the five, else None.
    Host host() const;
    const Bytes& bytes() const { return bytes_; }

    // Brings the frame's own fields into the ranges it accepts: byte 9 is 0 unless it is 1,
    // the field at 14 is 240 unless in 30..600, the fields at 10 and 18 are 10 and 6 unless
    // in 1..20.
    void applyRangeRule();

private:
    std::uint32_t word(int offset) const;
    void setWord(int offset, std::uint32_t value);

    Bytes bytes_{};
};

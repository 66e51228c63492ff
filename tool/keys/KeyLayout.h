#pragma once

#include <array>
#include <cstdint>

#include "UserSettingsFile.h"

// How the frame's edge keys are arranged: up to three groups on each side, each with its own
// number of keys. Kept in bytes 2 to 9 of the settings block; this is the one place that knows
// where.
struct KeyLayout {
    static constexpr int kSides = 2;            // 0 left, 1 right
    static constexpr int kMaxGroups = 3;        // per side
    static constexpr int kMaxSideKeys = 24;     // the frame's key table of a side holds 24 keys
    std::array<std::uint8_t, kSides> groups{};  // groups that count, per side
    std::array<std::array<std::uint8_t, kMaxGroups>, kSides> keys{};  // keys of each group

    // Keys of the counted groups of a side.
    int sideTotal(int side) const;
    bool operator==(const KeyLayout& other) const {
        return groups == other.groups && keys == other.keys;
    }
};

// Why a layout can not be calibrated; None when it can.
enum class KeyLayoutFault {
    None,
    NoGroup,        // no group on either side
    TooManyGroups,  // a side says more than 3 groups
    EmptyGroup,     // a counted group has no key
    TooManyKeys,    // a side has more keys than its table holds
};

KeyLayout GetKeyLayout(const UserSettingsFile::Block& block);
// Writes bytes 2 to 9; bytes 0 and 1 stay as they are.
void PutKeyLayout(UserSettingsFile::Block& block, const KeyLayout& layout);
KeyLayoutFault CheckKeyLayout(const KeyLayout& layout);
// Reads the settings file; a file that cannot be opened holds no key.
KeyLayout ReadKeyLayout();

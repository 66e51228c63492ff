/*
 * Maps a KeyLayout to and from fixed bytes of the user settings block and decides whether a layout
 * can be calibrated. GetKeyLayout and PutKeyLayout share the same offsets, so they read and write
 * the same bytes. ReadKeyLayout loads the file before decoding it. CheckKeyLayout relies on
 * sideTotal for the per-side key limit.
 */
#include "KeyLayout.h"

namespace {

constexpr int kGroupsByte = 2;  // left, then right
// A key byte sits at kKeysByte + kMaxGroups * side + group, so the left groups use bytes 4 to 6
// and the right groups bytes 7 to 9; for example, the right side's second group is byte 4 + 3 + 1
// = 8.
constexpr int kKeysByte = 4;    // left groups 1 to 3, then right groups 1 to 3

}  // namespace

int KeyLayout::sideTotal(int side) const {
    int total = 0;
    // Only counted groups add up, and the kMaxGroups bound keeps a count above 3 inside the row;
    // for example, groups 2 with keys {5, 6, 9} gives 11.
    for (int group = 0; group < groups[side] && group < kMaxGroups; ++group) {
        total += keys[side][group];
    }
    return total;
}

KeyLayout GetKeyLayout(const UserSettingsFile::Block& block) {
    KeyLayout layout;
    for (int side = 0; side < KeyLayout::kSides; ++side) {
        layout.groups[side] = block[kGroupsByte + side];
        for (int group = 0; group < KeyLayout::kMaxGroups; ++group) {
            layout.keys[side][group] = block[kKeysByte + KeyLayout::kMaxGroups * side + group];
        }
    }
    return layout;
}

void PutKeyLayout(UserSettingsFile::Block& block, const KeyLayout& layout) {
    for (int side = 0; side < KeyLayout::kSides; ++side) {
        block[kGroupsByte + side] = layout.groups[side];
        for (int group = 0; group < KeyLayout::kMaxGroups; ++group) {
            block[kKeysByte + KeyLayout::kMaxGroups * side + group] = layout.keys[side][group];
        }
    }
}

KeyLayoutFault CheckKeyLayout(const KeyLayout& layout) {
    // Checked before anything else, so a layout with no group on either side reports NoGroup even
    // if other bytes are bad.
    if (layout.groups[0] == 0 && layout.groups[1] == 0) {
        return KeyLayoutFault::NoGroup;
    }
    for (int side = 0; side < KeyLayout::kSides; ++side) {
        // The group count is checked before the loop below, so that loop never indexes past the
        // row. The left side's faults are found before the right side's.
        if (layout.groups[side] > KeyLayout::kMaxGroups) {
            return KeyLayoutFault::TooManyGroups;
        }
        for (int group = 0; group < layout.groups[side]; ++group) {
            if (layout.keys[side][group] == 0) {
                return KeyLayoutFault::EmptyGroup;
            }
        }
        if (layout.sideTotal(side) > KeyLayout::kMaxSideKeys) {
            return KeyLayoutFault::TooManyKeys;
        }
    }
    return KeyLayoutFault::None;
}

KeyLayout ReadKeyLayout() {
    // When the read fails, the value-initialized layout has zero groups on both sides, which
    // CheckKeyLayout reports as NoGroup.
    return UserSettingsFile::Read() ? GetKeyLayout(UserSettingsFile::block()) : KeyLayout{};
}

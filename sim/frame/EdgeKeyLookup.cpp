/*
 * Reads the per-side key rectangles out of a configuration record and maps touches onto them.
 * keysTouched triangulates every Left/Right object pairing with the camera model stored in the
 * record, rounds the point to whole pixels and tests it against both sides' tables, which keyTable
 * decodes.
 */
#include "EdgeKeyLookup.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "ReportBytes.h"
#include "ReportedPoint.h"

namespace framesim {

namespace {

// The edge-key block of the configuration record.
constexpr std::size_t kKeyModelOffset = 526;
constexpr std::size_t kKeyTotalsOffset = 970;
constexpr std::size_t kKeyTablesOffset = 974;
constexpr std::size_t kKeyTableSize = 384;
constexpr std::size_t kKeyEntrySize = 16;
constexpr std::uint32_t kKeysPerSide = 24;

std::int32_t signedWord(const std::uint8_t* bytes) {
    // Reinterprets the unsigned four-byte little-endian value as two's complement, so coordinates
    // can be negative.
    return static_cast<std::int32_t>(readLe(bytes, 4));
}

}  // namespace

std::vector<KeyRectangle> keyTable(const std::uint8_t* record, KeySide side) {
    const std::size_t index = side == KeySide::Left ? 0 : 1;
    // The two-byte totals sit side by side, Left first; a total above 24 is cut, so reading never
    // runs past the table's 384 bytes (24 entries of 16).
    const std::uint32_t total =
        std::min(readLe(record + kKeyTotalsOffset + 2 * index, 2), kKeysPerSide);
    const std::uint8_t* table = record + kKeyTablesOffset + kKeyTableSize * index;
    std::vector<KeyRectangle> keys;
    for (std::uint32_t i = 0; i < total; ++i) {
        const std::uint8_t* entry = table + kKeyEntrySize * i;
        // Each entry holds two corners as signed words, x at 0 and 8 and y at 4 and 12; min and
        // max give the same rectangle whichever corner comes first.
        const long x[2] = {signedWord(entry), signedWord(entry + 8)};
        const long y[2] = {signedWord(entry + 4), signedWord(entry + 12)};
        keys.push_back({std::min(x[0], x[1]), std::min(y[0], y[1]), std::max(x[0], x[1]),
                        std::max(y[0], y[1])});
    }
    return keys;
}

std::vector<KeyId> keysTouched(const std::uint8_t* record, const std::vector<SensorObject>& left,
                               const std::vector<SensorObject>& right) {
    std::vector<KeyId> keys;
    for (const SensorObject& l : left) {
        for (const SensorObject& r : right) {
            const std::optional<FingerPoint> point =
                modelPoint(record, kKeyModelOffset, {l.centre, r.centre});
            if (!point) {
                continue;  // no key calibration stored, or rays that do not meet
            }
            const long x = std::lround(point->x);
            const long y = std::lround(point->y);
            for (const KeySide side : {KeySide::Left, KeySide::Right}) {
                const std::vector<KeyRectangle> table = keyTable(record, side);
                for (std::size_t i = 0; i < table.size(); ++i) {
                    const KeyRectangle& key = table[i];
                    // Edges are included, and a point inside several rectangles, on either side,
                    // reports each of them.
                    if (x >= key.left && x <= key.right && y >= key.top && y <= key.bottom) {
                        keys.push_back({side, static_cast<int>(i + 1)});
                    }
                }
            }
        }
    }
    // Sorting by side and then number puts duplicates from several pairings next to each other,
    // which unique needs in order to remove them.
    std::sort(keys.begin(), keys.end());
    keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
    return keys;
}

}  // namespace framesim

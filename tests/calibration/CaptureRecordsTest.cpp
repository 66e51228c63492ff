/*
 * Covers the record handling behind calibration and boundary setup. One case decodes a
 * touch-sample reply into left and right captures. Another reorders captures from capture order
 * into row order, numbers them 1 to 16 and mirrors each row. Others check which object
 * PickCalibrationBlob moves to entry 0 for each kind of target, and which boundary columns
 * ComputeBoundary derives. Each case builds captures with Record from centres and half-widths.
 */
#include <gtest/gtest.h>

#include <vector>

#include "BoundaryLayout.h"
#include "CalibrationRecords.h"
#include "TouchSample.h"

namespace {

// A record of up to five objects given as centre and half-width.
SensorCapture Record(std::vector<std::pair<int, int>> objects, int count = -1, int pointNo = 0) {
    SensorCapture record;
    for (std::size_t k = 0; k < objects.size(); ++k) {
        const auto [centre, halfWidth] = objects[k];
        record.blobs[k] = {std::uint16_t(centre - halfWidth), std::uint16_t(centre + halfWidth),
                           std::uint16_t(centre), 0};
    }
    // A count of -1 takes the number of objects; any other value overrides it, even beyond five.
    record.count = std::uint8_t(count < 0 ? int(objects.size()) : count);
    record.pointNo = std::uint8_t(pointNo);
    return record;
}

TEST(TouchSample, DecodesBothHalvesOfTheReply) {
    std::uint8_t bytes[52] = {};
    // Writes one object as centre and half-width, each two bytes low byte first, followed by a
    // level byte.
    auto put = [&bytes](int at, int centre, int halfWidth, int level) {
        bytes[at] = std::uint8_t(centre);
        bytes[at + 1] = std::uint8_t(centre >> 8);
        bytes[at + 2] = std::uint8_t(halfWidth);
        bytes[at + 3] = std::uint8_t(halfWidth >> 8);
        bytes[at + 4] = std::uint8_t(level);
    };
    // Bytes 0 to 25 are the left half: a count, then five 5-byte objects. The right half starts at
    // 26.
    bytes[0] = 2;
    put(1, 640, 12, 90);
    put(6, 3, 5, 40);  // the left edge wraps in 16 bits
    bytes[26] = 7;     // more than travel: five are read
    put(27 + 5 * 4, 1279, 2, 200);
    std::uint32_t words[kTouchWordCount];
    for (int i = 0; i < kTouchWordCount; ++i) {
        // Packs the bytes into words low byte first, as the reply arrives.
        words[i] = bytes[4 * i] | bytes[4 * i + 1] << 8 | bytes[4 * i + 2] << 16 |
                   std::uint32_t(bytes[4 * i + 3]) << 24;
    }
    SensorCapture left;
    SensorCapture right;
    DecodeTouchSample(words, 6, left, right);
    EXPECT_EQ(left.count, 2);
    EXPECT_EQ(left.pointNo, 6);
    // Edges are the centre minus and plus the half-width: 640 ± 12 gives 628 and 652.
    EXPECT_EQ(left.blobs[0].left, 628);
    EXPECT_EQ(left.blobs[0].right, 652);
    EXPECT_EQ(left.blobs[0].centre, 640);
    EXPECT_EQ(left.blobs[0].level, 90);
    // 3 - 5 wraps to 65534 in 16 bits.
    EXPECT_EQ(left.blobs[1].left, 65534);
    EXPECT_EQ(left.blobs[1].right, 8);
    EXPECT_EQ(right.count, 5);
    EXPECT_EQ(right.blobs[4].centre, 1279);
    EXPECT_EQ(right.blobs[4].right, 1281);
    EXPECT_EQ(right.blobs[4].level, 200);
}

TEST(CalibrationRecords, TransposeRenumberAndMirror) {
    Captures captures{};
    for (int i = 0; i < kGridPointCount; ++i) {
        // Captures arrive column by column, and each centre records the index it was captured at.
        captures[i] = Record({{100 + i, 1}}, 1, i);  // centre tells the capture index
    }
    TransposeToRowOrder(captures);
    RenumberRowOrder(captures);
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) {
            // After reordering, row r and column c hold capture 4c + r; row 2, column 0 holds
            // capture 2, centre 102.
            EXPECT_EQ(captures[4 * r + c].blobs[0].centre, 100 + 4 * c + r) << r << " " << c;
            EXPECT_EQ(captures[4 * r + c].pointNo, 4 * r + c + 1);
        }
    }
    // Captured third (column 0, row 2): row-order index 8, point 9.
    EXPECT_EQ(captures[8].blobs[0].centre, 102);
    EXPECT_EQ(captures[8].pointNo, 9);
    MirrorRows(captures);
    // Mirroring reverses the columns within each row: position 4r + c takes point 4r + (3 - c) +
    // 1, so index 8 gets 12 and index 1 gets 3.
    EXPECT_EQ(captures[8].pointNo, 12);
    EXPECT_EQ(captures[11].pointNo, 9);
    EXPECT_EQ(captures[1].pointNo, 3);
}

TEST(CalibrationRecords, PickCalibrationBlob) {
    struct Case {
        const char* what;
        SensorCapture record;
        int centre;  // of entry 0 afterwards
    };
    const Case cases[] = {
        {"corner: nearest the middle", Record({{100, 9}, {330, 1}, {500, 30}}, -1, 1), 330},
        {"corner: equal distance, the earlier", Record({{310, 1}, {330, 9}}, -1, 16), 310},
        {"other corners too", Record({{10, 50}, {300, 1}}, -1, 13), 300},
        {"inner point: the widest", Record({{100, 9}, {330, 1}, {500, 30}}, -1, 6), 500},
        {"inner point: equal width, the later", Record({{100, 8}, {200, 8}, {300, 2}}, -1, 2), 200},
        {"one object: kept", Record({{700, 3}, {320, 40}}, 1, 5), 700},
        {"no object: kept", Record({{900, 3}}, 0, 1), 900},
        {"a count above five walks five", Record({{1, 1}, {2, 1}, {3, 1}, {4, 1}, {5, 90}}, 255, 7),
         5},
    };
    for (const Case& c : cases) {
        Captures captures{};
        captures[3] = c.record;
        PickCalibrationBlob(captures);
        EXPECT_EQ(captures[3].blobs[0].centre, c.centre) << c.what;
    }
}

TEST(BoundaryLayout, ComputeBoundary) {
    enum { TopLeft, BottomLeft, TopRight, BottomRight };
    struct Case {
        const char* what;
        int sensor;  // 0 Left, 1 Right
        int target;
        SensorCapture record;
        // Left start, Left end, Right start, Right end.
        int columns[4];
    };
    const Case cases[] = {
        {"Right end raised to 540", 1, TopLeft, Record({{890, 10}, {1000, 5}}), {0, 639, 0, 540}},
        {"Right end from the leftmost",
         1,
         TopLeft,
         Record({{1250, 5}, {1190, 10}}),
         {0, 639, 0, 600}},
        {"objects at the line's end do not count",
         1,
         TopLeft,
         Record({{1278, 5}}),
         {0, 639, 0, 639}},
        {"Left start lowered to 100",
         0,
         BottomLeft,
         Record({{100, 5}, {310, 10}}),
         {100, 639, 0, 639}},
        {"Left start from the rightmost",
         0,
         BottomLeft,
         Record({{11, 10}, {5, 2}}),
         {0, 639, 0, 639}},
        {"Left end", 0, TopRight, Record({{1150, 20}, {1170, 2}}), {0, 585, 0, 639}},
        {"Right start", 1, BottomRight, Record({{150, 10}, {40, 4}}), {0, 639, 70, 639}},
        {"no object keeps the start value", 1, BottomRight, Record({}), {0, 639, 0, 639}},
        {"a count above five walks five",
         1,
         BottomRight,
         Record({{10, 1}, {20, 1}, {30, 1}, {40, 1}, {52, 2}}, 9),
         {0, 639, 25, 639}},
    };
    for (const Case& c : cases) {
        Captures left{};
        Captures right{};
        (c.sensor == 0 ? left : right)[c.target] = c.record;
        // Columns start at 0 and 639 and move only where a case's objects say so.
        const BoundaryColumns columns = ComputeBoundary(left, right);
        EXPECT_EQ(columns.left.start, c.columns[0]) << c.what;
        EXPECT_EQ(columns.left.end, c.columns[1]) << c.what;
        EXPECT_EQ(columns.right.start, c.columns[2]) << c.what;
        EXPECT_EQ(columns.right.end, c.columns[3]) << c.what;
    }
}

}  // namespace

/*
 * Checks that each RecordBlocks put/get pair writes exactly its own byte range of a ConfigRecord,
 * reads back what it wrote, and stores multi-byte fields little-endian. Each BlockCase pairs a
 * write-and-read-back lambda with the set of offsets it must change. The test starts from a
 * pattern in which no byte is 0xFF, writes all-0xFF (or -1) values, and compares the set of
 * changed offsets with that expected set. Key indices outside the table must change nothing.
 */
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>

#include "RecordBlocks.h"

namespace {

using namespace RecordBlocks;

// Every byte distinct from its neighbours, so a field written one byte off shows.
ConfigRecord Distinct() {
    ConfigRecord record;
    // Consecutive bytes differ by 7 modulo 255, so no byte equals its neighbour: 3, 10, 17, and so
    // on.
    for (size_t i = 0; i < record.size(); ++i) {
        record[i] = std::uint8_t((i * 7 + 3) % 255);  // never 0xFF, the value the cases write
    }
    return record;
}

// Offsets are returned as ints so the result compares directly with the sets built by Range and
// Union.
std::set<int> ChangedBytes(const ConfigRecord& before, const ConfigRecord& after) {
    std::set<int> changed;
    for (size_t i = 0; i < before.size(); ++i) {
        if (before[i] != after[i]) {
            changed.insert(int(i));
        }
    }
    return changed;
}

// Half-open range: Range(8, 4) is {8, 9, 10, 11}; a count of 0 gives the empty set.
std::set<int> Range(int first, int count) {
    std::set<int> bytes;
    for (int i = first; i < first + count; ++i) {
        bytes.insert(i);
    }
    return bytes;
}

std::set<int> Union(std::set<int> a, const std::set<int>& b) {
    a.insert(b.begin(), b.end());
    return a;
}

// Each writer touches exactly the bytes of its block (all-0xFF values differ from the pattern in
// every byte), and its reader gives back what was written.
struct BlockCase {
    std::string name;
    std::function<bool(ConfigRecord&)> writeAndReadBack;
    std::set<int> bytes;
};

ModelBytes Filled(std::uint8_t value) {
    ModelBytes model;
    model.fill(value);
    return model;
}

// The offsets fit together: key totals take 970..973, the left key table starts at 974, and 24
// entries of 16 bytes end it at 1357, so right key 0 sits at 1358 and key 23 at 1358 + 23 * 16 =
// 1726.
const BlockCase kBlocks[] = {
    {"right signal",
     [](ConfigRecord& r) {
         PutSensorSignal(r, 1, {0xFFFF, 0xFF, 0xFF});
         const SensorSignal s = GetSensorSignal(r, 1);
         return s.signalValue == 0xFFFF && s.exposure == 0xFF && s.exposureExtra == 0xFF;
     },
     Range(8, 4)},
    {"left columns",
     [](ConfigRecord& r) {
         PutColumns(r, 0, {0xFFFF, 0xFFFF});
         return GetColumns(r, 0).start == 0xFFFF && GetColumns(r, 0).end == 0xFFFF;
     },
     Range(12, 4)},
    {"right columns",
     [](ConfigRecord& r) {
         // Only end is read back, but the expected range still covers the 4 bytes of both start
         // and end.
         PutColumns(r, 1, {0xFFFF, 0xFFFF});
         return GetColumns(r, 1).end == 0xFFFF;
     },
     Range(45, 4)},
    {"right band samples",
     [](ConfigRecord& r) {
         BandSamples samples;
         samples.fill(0xFF);
         PutBandSamples(r, 1, samples);
         return GetBandSamples(r, 1) == samples;
     },
     Range(58, 20)},
    {"camera model",
     [](ConfigRecord& r) {
         PutModel(r, Filled(0xFF));
         return GetModel(r) == Filled(0xFF);
     },
     Range(78, 444)},
    {"screen size",
     [](ConfigRecord& r) {
         PutScreenSize(r, {0xFFFF, 0xFFFF});
         return GetScreenSize(r).width == 0xFFFF && GetScreenSize(r).height == 0xFFFF;
     },
     Range(522, 4)},
    {"key model",
     [](ConfigRecord& r) {
         PutKeyModel(r, Filled(0xFF));
         return GetKeyModel(r) == Filled(0xFF);
     },
     Range(526, 444)},
    {"key totals",
     [](ConfigRecord& r) {
         PutKeyTotal(r, LeftKeys, 0xFFFF);
         PutKeyTotal(r, RightKeys, 0xFFFF);
         return GetKeyTotal(r, RightKeys) == 0xFFFF;
     },
     Range(970, 4)},
    {"first and last right key",
     [](ConfigRecord& r) {
         // -1 in every field sets all 16 bytes of the rect to 0xFF, so each of the four fields
         // takes 4 bytes.
         const KeyRect all{-1, -1, -1, -1};
         return PutKeyRect(r, RightKeys, 0, all) && PutKeyRect(r, RightKeys, 23, all) &&
                GetKeyRect(r, RightKeys, 23) == all;
     },
     Union(Range(1358, 16), Range(1726, 16))},
    {"key beyond the table is not written",
     [](ConfigRecord& r) {
         // The table holds indices 0 to 23, so 24 and -1 are both out of range: the put must
         // return false and change no byte, and the get must return a default KeyRect.
         return !PutKeyRect(r, LeftKeys, 24, {-1, -1, -1, -1}) &&
                !PutKeyRect(r, RightKeys, -1, {-1, -1, -1, -1}) &&
                GetKeyRect(r, LeftKeys, 24) == KeyRect{};
     },
     {}},
    {"lens table",
     [](ConfigRecord& r) {
         LensTable table;
         table.fill(0xFFFF);
         PutLensTable(r, table);
         return GetLensTable(r) == table;
     },
     Range(1742, 194)},
};

TEST(RecordBlocksTest, EachBlockWritesOnlyItsOwnBytes) {
    for (const BlockCase& block : kBlocks) {
        // Each case starts from a fresh copy of the pattern, so no case's writes can show up in
        // another's changed set.
        const ConfigRecord before = Distinct();
        ConfigRecord record = before;
        EXPECT_TRUE(block.writeAndReadBack(record)) << block.name;
        EXPECT_EQ(ChangedBytes(before, record), block.bytes) << block.name;
    }
}

TEST(RecordBlocksTest, FieldsAreLittleEndian) {
    // The record starts zeroed, so every byte checked below was set by these two puts.
    ConfigRecord record{};
    PutSensorSignal(record, 0, {0x1234, 0x56, 0x78});
    PutKeyRect(record, LeftKeys, 1, {-2, 0x01020304, 0, 0});
    EXPECT_EQ(record[4], 0x34);
    EXPECT_EQ(record[5], 0x12);
    EXPECT_EQ(record[6], 0x56);
    EXPECT_EQ(record[7], 0x78);
    // Left key 1 begins at 974 + 16 = 990; -2 is FE FF FF FF there, and 0x01020304 follows as 04
    // 03 02 01 at 994..997.
    EXPECT_EQ(record[990], 0xFE);  // -2 at 974 + 16
    EXPECT_EQ(record[993], 0xFF);
    EXPECT_EQ(record[994], 0x04);
    EXPECT_EQ(record[997], 0x01);
    EXPECT_EQ(GetKeyRect(record, LeftKeys, 1).left, -2);
}

}  // namespace

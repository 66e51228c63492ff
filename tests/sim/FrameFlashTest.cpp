/*
 * Tests the simulated flash. It must start as all 0xFF, programming must only clear bits, and
 * erase must work in whole 0x1000-byte units. Every range reaching past kSize must be refused with
 * nothing changed. The revision counter must move on program and erase but not on read, and save
 * and load must round-trip through a file. Most checks compare the whole flash with an expected
 * image through firstDifference, starting from an all-zero flash so that erased bytes stand out.
 */
#include "FrameFlash.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "TempFolder.h"

namespace framesim {
namespace {

constexpr std::uint32_t kSize = FrameFlash::kSize;

// Reads the whole flash. The EXPECT fires in whichever test called it, so a refused read is
// reported at once rather than as a misleading difference.
std::vector<std::uint8_t> contents(const FrameFlash& flash) {
    std::vector<std::uint8_t> bytes(kSize);
    EXPECT_EQ(flash.read(0, bytes.data(), bytes.size()), FlashStatus::Done);
    return bytes;
}

// Where the flash first differs from the expected bytes, or -1: a readable failure message
// instead of two dumps of 128 KiB.
long firstDifference(const FrameFlash& flash, const std::vector<std::uint8_t>& expected) {
    const std::vector<std::uint8_t> bytes = contents(flash);
    // The three-iterator form of mismatch needs expected to be at least kSize long; every caller
    // here passes a kSize vector.
    const auto where = std::mismatch(bytes.begin(), bytes.end(), expected.begin());
    return where.first == bytes.end() ? -1 : where.first - bytes.begin();
}

// Programming zeros over an erased flash clears every bit, because programming only clears bits.
// This gives a known all-zero baseline in which any 0xFF byte must come from an erase.
FrameFlash zeroedFlash() {
    FrameFlash flash;
    const std::vector<std::uint8_t> zeros(kSize, 0);
    flash.program(0, zeros.data(), zeros.size());
    return flash;
}

TEST(FrameFlash, StartsErased) {
    EXPECT_EQ(firstDifference(FrameFlash(), std::vector<std::uint8_t>(kSize, 0xFF)), -1);
}

TEST(FrameFlash, ProgrammingOnlyClearsBits) {
    FrameFlash flash;
    const std::uint8_t first[] = {0xF0, 0x12};
    const std::uint8_t second[] = {0x3C, 0xFF};
    flash.program(0x14000, first, 2);
    flash.program(0x14000, second, 2);
    std::uint8_t out[2] = {};
    flash.read(0x14000, out, 2);
    EXPECT_EQ(out[0], 0x30);  // 0xF0 & 0x3C: a write without an erase is visibly wrong
    EXPECT_EQ(out[1], 0x12);
}

TEST(FrameFlash, EraseSetsEveryTouchedUnitAndNothingElse) {
    struct Case {
        std::uint32_t address, length, firstErased, endErased;
    };
    // Worked case: 0x14FFF plus 2 touches 0x14FFF and 0x15000, which lie in two units, so 0x14000
    // up to 0x16000 turns 0xFF. Likewise 0x04010 + 0xCFF0 ends at 0x11000, and the start rounds
    // down to 0x04000. The empty case fills nothing because firstErased equals endErased.
    const Case cases[] = {
        {0x14000, 1, 0x14000, 0x15000},         // one byte erases its whole unit
        {0x14FFF, 2, 0x14000, 0x16000},         // two bytes across a unit boundary
        {0x13000, 0x2000, 0x13000, 0x15000},    // exactly two units
        {0x04010, 0xCFF0, 0x04000, 0x11000},    // a long range, unaligned start
        {kSize - 1, 1, kSize - 0x1000, kSize},  // last unit
        {0x14000, 0, 0, 0},                     // empty range: nothing
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.address << " +" << c.length);
        FrameFlash flash = zeroedFlash();
        ASSERT_EQ(flash.erase(c.address, c.length), FlashStatus::Done);
        std::vector<std::uint8_t> expected(kSize, 0);
        std::fill(expected.begin() + c.firstErased, expected.begin() + c.endErased, 0xFF);
        EXPECT_EQ(firstDifference(flash, expected), -1);
    }
}

TEST(FrameFlash, RefusesEveryRangeBeyondTheEndAndChangesNothing) {
    struct Case {
        std::uint32_t address;
        std::uint32_t count;
        bool fits;
    };
    // An empty range exactly at kSize fits. 0xFFFFFFFF + 2 wraps to 1 in 32-bit arithmetic, so a
    // check on the sum alone would let it through.
    const Case cases[] = {
        {kSize - 4, 4, true},  {kSize, 0, true},       {kSize - 4, 5, false},
        {kSize, 1, false},     {0xFFFFFFFF, 2, false},  // the sum would wrap around
        {0, kSize + 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.address << " +" << c.count);
        const FlashStatus expected = c.fits ? FlashStatus::Done : FlashStatus::OutOfRange;
        FrameFlash flash = zeroedFlash();
        // One spare byte means even a zero-length case has a buffer[0] to check, and after a
        // refused read it must still be 0xAB.
        std::vector<std::uint8_t> buffer(c.count + 1, 0xAB);
        EXPECT_EQ(flash.read(c.address, buffer.data(), c.count), expected);
        EXPECT_EQ(flash.erase(c.address, c.count), expected);
        if (!c.fits) {
            EXPECT_EQ(buffer[0], 0xAB);
            EXPECT_EQ(firstDifference(flash, std::vector<std::uint8_t>(kSize, 0)), -1);
        }
    }
    FrameFlash flash;
    const std::uint8_t data[2] = {};
    // The first of the two bytes is in range, yet the flash must stay all 0xFF: a refused program
    // writes no part of the range.
    EXPECT_EQ(flash.program(kSize - 1, data, 2), FlashStatus::OutOfRange);
    EXPECT_EQ(firstDifference(flash, std::vector<std::uint8_t>(kSize, 0xFF)), -1);
}

TEST(FrameFlash, RevisionMovesWithEveryChange) {
    FrameFlash flash;
    const std::uint64_t start = flash.revision();
    const std::uint8_t byte = 0;
    flash.program(0, &byte, 1);
    EXPECT_GT(flash.revision(), start);
    const std::uint64_t programmed = flash.revision();
    flash.erase(0, 1);
    EXPECT_GT(flash.revision(), programmed);
    const std::uint64_t erased = flash.revision();
    std::uint8_t out = 0;
    flash.read(0, &out, 1);
    EXPECT_EQ(flash.revision(), erased);
}

class FlashFile : public testing::Test {
protected:
    // The ASSERT in SetUp stops the test before any file work if the temporary folder could not be
    // made.
    void SetUp() override { ASSERT_TRUE(folder_.made()); }

    void writeFile(const std::vector<std::uint8_t>& bytes) {
        // The temporary stream truncates the file and closes at the end of the statement, so the
        // bytes are on disk before load reads them.
        std::ofstream(path_, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()),
                   static_cast<std::streamsize>(bytes.size()));
    }
    std::vector<std::uint8_t> readFile() {
        std::ifstream file(path_, std::ios::binary);
        return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    }

    TempFolder folder_;
    // Declared after folder_, so folder_ is built before file() is called on it; swapping the two
    // members would call file() on an unbuilt folder.
    const std::string path_ = folder_.file("flash.bin");
};

TEST_F(FlashFile, SavedFlashLoadsBackUnchanged) {
    FrameFlash flash;
    std::vector<std::uint8_t> pattern(300);
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        pattern[i] = static_cast<std::uint8_t>(i * 7);
    }
    flash.program(0x14000, pattern.data(), pattern.size());
    // The last three bytes of flash are written too, so a save or load that drops the tail is
    // caught; the pattern values wrap at 256.
    flash.program(kSize - 3, pattern.data(), 3);
    std::string error;
    ASSERT_TRUE(flash.save(path_, error)) << error;
    // After a successful save no .tmp file may remain next to the target.
    EXPECT_FALSE(std::filesystem::exists(path_ + ".tmp"));

    FrameFlash loaded;
    ASSERT_TRUE(loaded.load(path_, error)) << error;
    EXPECT_EQ(firstDifference(loaded, contents(flash)), -1);
}

TEST_F(FlashFile, BadFileGivesAReasonAndAnErasedFlash) {
    FrameFlash good;
    std::string error;
    ASSERT_TRUE(good.save(path_, error));
    // An erased flash saved by the code itself gives a valid file, which each case then damages in
    // one place.
    const std::vector<std::uint8_t> valid = readFile();

    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
        const char* reason;
    };
    std::vector<std::uint8_t> badMagic = valid;
    badMagic[0] = 'X';
    std::vector<std::uint8_t> otherSize = valid;
    otherSize[10] = 0x03;  // claims 0x30000 bytes
    std::vector<std::uint8_t> longer = valid;
    longer.push_back(0);
    const Case cases[] = {
        {"empty", {}, "not a framesim flash file"},
        {"header cut", {valid.begin(), valid.begin() + 6}, "not a framesim flash file"},
        {"bad magic", badMagic, "not a framesim flash file"},
        {"other flash size", otherSize, "expected"},
        {"truncated cells", {valid.begin(), valid.end() - 1}, "bytes long"},
        {"trailing byte", longer, "bytes long"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeFile(c.bytes);
        FrameFlash flash = zeroedFlash();
        error.clear();
        EXPECT_FALSE(flash.load(path_, error));
        EXPECT_NE(error.find(path_), std::string::npos) << error;
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
        // Every failed load must leave the flash erased, not holding the zeros it had before the
        // call, and must name the file in the error.
        EXPECT_EQ(firstDifference(flash, std::vector<std::uint8_t>(kSize, 0xFF)), -1);
    }
}

TEST_F(FlashFile, MissingFileOrFolderIsAnErrorNotACrash) {
    FrameFlash flash;
    std::string error;
    EXPECT_FALSE(flash.load(folder_.file("none.bin"), error));
    EXPECT_NE(error.find("cannot open"), std::string::npos) << error;
    error.clear();
    EXPECT_FALSE(flash.save(folder_.file("no/such/folder/flash.bin"), error));
    EXPECT_NE(error.find("cannot write"), std::string::npos) << error;
}

}  // namespace
}  // namespace framesim

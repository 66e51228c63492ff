/*
 * Reads the configuration record from the simulated frame's flash and checks how it is split into
 * memory reads, what a refused piece leaves in the caller's buffer, when the record counts as
 * valid and how the identity word becomes a text line.
 */
#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>

#include "DeviceConfig.h"
#include "FrameFixture.h"

namespace {

class ConfigRecordTest : public FrameFixture {
protected:
    ConfigRecord FlashRecord() const {
        ConfigRecord record{};
        frame.flash().read(kConfigRecordAddress, record.data(), record.size());
        return record;
    }

    // Byte i holds i*13+5 cut to 8 bits, so a piece read from the wrong place shows as wrong
    // bytes.
    static ConfigRecord Patterned() {
        ConfigRecord record;
        for (size_t i = 0; i < record.size(); ++i) {
            record[i] = std::uint8_t(i * 13 + 5);
        }
        return record;
    }

    // The 61 pieces of the record: 60 of 32 bytes and a last one of 16 at 0x14780.
    static void ExpectPieces(const std::vector<framesim::Report>& reports, size_t first, int code) {
        // The last piece starts at 0x14000 + 32*60 = 0x14780, so the record is 60*32 + 16 = 1936
        // bytes.
        ASSERT_GE(reports.size(), first + 61);
        for (size_t i = 0; i < 61; ++i) {
            const MemoryCommand command = DecodeMemoryCommand(reports[first + i]);
            EXPECT_EQ(command.code, code);
            EXPECT_EQ(command.address, 0x14000 + 32 * i);
            EXPECT_EQ(command.count, i < 60 ? 32u : 16u);
        }
    }
};

TEST_F(ConfigRecordTest, ReadsInSixtyOnePieces) {
    const ConfigRecord stored = Patterned();
    frame.flash().erase(kConfigRecordAddress, kFlashEraseUnit);
    frame.flash().program(kConfigRecordAddress, stored.data(), stored.size());
    // Clearing leaves only the reads ReadConfigRecord makes.
    frame.clearTraffic();

    ConfigRecord record{};
    ReadConfigRecord(record);

    ASSERT_EQ(reportsTo().size(), 61u);
    ExpectPieces(reportsTo(), 0, 10);
    EXPECT_EQ(DecodeMemoryCommand(reportsTo().back()).address, 0x14780u);
    EXPECT_EQ(record, stored);
}

TEST_F(ConfigRecordTest, FailedPieceKeepsWhatTheBufferHeld) {
    ConfigRecord record;
    record.fill(0x5A);
    // The hook runs after each reply is read; once two requests are out, the next one, the third
    // piece at bytes 64 to 95, is refused.
    framesim::InProcessBus::instance().setAfterRead([this] {
        // Refuse the third piece.
        if (reportsTo().size() == 2) {
            frame.faults().refusedCommands = 1;
        }
    });
    ReadConfigRecord(record);
    framesim::InProcessBus::instance().setAfterRead(nullptr);

    const ConfigRecord stored = FlashRecord();
    // Pieces after the refused one are still read, so only its 32 bytes keep the 0x5A fill.
    EXPECT_TRUE(std::equal(record.begin(), record.begin() + 64, stored.begin()));
    EXPECT_TRUE(std::all_of(record.begin() + 64, record.begin() + 96,
                            [](std::uint8_t b) { return b == 0x5A; }));
    EXPECT_TRUE(std::equal(record.begin() + 96, record.end(), stored.begin() + 96));
}

TEST_F(ConfigRecordTest, ReadReportsAPieceThatFailed) {
    ConfigRecord record{};
    EXPECT_TRUE(ReadConfigRecord(record));
    framesim::InProcessBus::instance().setAfterRead([this] {
        // The first call sent 61 requests, so this refuses the 31st piece of the second call,
        // which must then return false.
        if (reportsTo().size() == 61 + 30) {
            frame.faults().refusedCommands = 1;
        }
    });
    EXPECT_FALSE(ReadConfigRecord(record));
    framesim::InProcessBus::instance().setAfterRead(nullptr);
}

TEST_F(ConfigRecordTest, ErasedRecordIsNotValid) {
    frame.flash().erase(kConfigRecordAddress, kFlashEraseUnit);
    ConfigRecord record{};
    ReadConfigRecord(record);
    EXPECT_FALSE(IsConfigRecordValid(record));
    // An erased record fails the check, and writing FICA into its first four bytes is enough to
    // pass it.
    std::memcpy(record.data(), "FICA", 4);
    EXPECT_TRUE(IsConfigRecordValid(record));
}

TEST_F(ConfigRecordTest, IdentityLineOfTheFrame) {
    const std::uint8_t word[] = {0x0E, 0x00, 0x02, 0x01};
    frame.flash().erase(kIdentityWordAddress, kFlashEraseUnit);
    frame.flash().program(kIdentityWordAddress, word, 4);

    std::array<std::uint8_t, 4> read{};
    ASSERT_EQ(ReadIdentityWord(read), HidOk);
    // The firmware version is byte 3, byte 2, then bytes 0 and 1 read little-endian: {0x0E, 0x00,
    // 0x02, 0x01} gives 1.2.14 and {0x34, 0x12, 10, 2} gives 2.10.4660.
    EXPECT_EQ(IdentityLine(HidVendorId(), HidProductId(), read).toStdString(),
              "VID: 0483, PID: 2013, Tool Version: 1.0.13, FW Version: 1.2.14");
    EXPECT_EQ(IdentityLine(0x483, 0x2000, {0x34, 0x12, 10, 2}).toStdString(),
              "VID: 0483, PID: 2000, Tool Version: 1.0.13, FW Version: 2.10.4660");
}

}  // namespace

/*
 * Checks the system settings record and the window that edits it. The record checks build raw
 * bytes, with the mode at byte 9 and three little-endian words at 10, 14 and 18, then run
 * applyRangeRule or compare Fresh's layout. The window checks run against an in-process simulated
 * frame. The fixture programs a record into the frame's flash at Record::kAddress and opens
 * SystemSetWin. It then inspects the checked radio button, the commands the frame received, its
 * work mode and the sendData reports.
 */
#include <gtest/gtest.h>

#include <QRadioButton>
#include <QSignalSpy>

#include "DeviceConfig.h"
#include "FrameModel.h"
#include "HidCmd.h"
#include "InProcessBus.h"
#include "InProcessFrame.h"
#include "LanguageTexts.h"
#include "SystemSetWin.h"
#include "WorkingFolder.h"

namespace {

using Record = SystemSettingsRecord;

// Stores the value little-endian, low byte first: 240 at offset 14 gives bytes 14 to 17 as 240, 0,
// 0, 0.
void PutWord(Record::Bytes& bytes, int offset, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) {
        bytes[offset + i] = std::uint8_t(value >> (8 * i));
    }
}

// Each case either keeps the mode and all three words, or replaces them with mode 0 and 10, 240,
// 6. The kept cases put the words within 1 to 20, 30 to 600 and 1 to 20.
TEST(SystemSettingsRecord, RangeRuleKeepsOnlyValuesTheFrameAccepts) {
    struct Case {
        std::uint8_t mode;
        std::uint32_t first, second, third;
        std::uint8_t modeAfter;
        std::uint32_t firstAfter, secondAfter, thirdAfter;
    };
    const Case cases[] = {
        {0, 0, 0, 0, 0, 10, 240, 6},     // a cleared record gets the fixed values
        {1, 1, 30, 20, 1, 1, 30, 20},    // in range, kept
        {2, 21, 601, 0, 0, 10, 240, 6},  // just outside
        {1, 20, 600, 1, 1, 20, 600, 1},  // the other ends of the ranges
        {255, 0xFFFFFFFF, 29, 21, 0, 10, 240, 6},
    };
    for (const Case& c : cases) {
        Record::Bytes bytes{};
        bytes[9] = c.mode;
        PutWord(bytes, 10, c.first);
        PutWord(bytes, 14, c.second);
        PutWord(bytes, 18, c.third);
        Record record = Record::FromBytes(bytes);
        record.applyRangeRule();
        // Starting from a copy of the input means every byte outside the mode and the three words
        // must come through unchanged.
        Record::Bytes expected = bytes;
        expected[9] = c.modeAfter;
        PutWord(expected, 10, c.firstAfter);
        PutWord(expected, 14, c.secondAfter);
        PutWord(expected, 18, c.thirdAfter);
        EXPECT_EQ(record.bytes(), expected) << int(c.mode) << " " << c.first;
    }
}

TEST(SystemSettingsRecord, FreshRecordLayout) {
    // Bytes 9 to 21 hold mode 0 and the words 10, 240 and 6, the same values the range rule falls
    // back to.
    const Record::Bytes expected{'F', 'I', 'C', 'A', 0x05, 0x00, 0x01, 0x00, 4, 0, 10, 0, 0,
                                 0,   240, 0,   0,   0,    6,    0,    0,    0, 0, 0,  0, 0};
    EXPECT_EQ(Record::Fresh(Record::Mac).bytes(), expected);
    EXPECT_EQ(Record::Fresh(Record::Mac).host(), Record::Mac);
}

class SystemSetWinTest : public ::testing::Test {
protected:
    void SetUp() override {
        LanguageTexts::Load(toolSettings);
        toolSettings.m_subToolEnable = 12;
        ASSERT_TRUE(device.opened);
    }

    // The 4096-byte area is erased before programming so the record does not mix with what was
    // there. The traffic is then cleared so checks see only the window's own requests.
    void storeInFrame(const Record::Bytes& bytes) {
        frame.flash().erase(Record::kAddress, 4096);
        frame.flash().program(Record::kAddress, bytes.data(), bytes.size());
        frame.clearTraffic();
    }
    Record::Bytes recordInFrame() const {
        Record::Bytes bytes{};
        frame.flash().read(Record::kAddress, bytes.data(), bytes.size());
        return bytes;
    }
    // The texts of all checked buttons are joined, so an empty result means no button is checked.
    static QString checked(SystemSetWin& window) {
        QString names;
        for (auto* button : window.findChildren<QRadioButton*>()) {
            if (button->isChecked()) {
                names += button->text();
            }
        }
        return names;
    }
    static QRadioButton* choice(SystemSetWin& window, const QString& name) {
        for (auto* button : window.findChildren<QRadioButton*>()) {
            if (button->text() == name) {
                return button;
            }
        }
        return nullptr;
    }

    WorkingFolder folder;
    InProcessFrame device;
    // A reference into device, so device must stay declared above it to be constructed first.
    framesim::FrameModel& frame = device.frame;
};

TEST_F(SystemSetWinTest, OpensWithTheStoredChoice) {
    struct Case {
        Record::Bytes bytes;
        const char* checkedName;
    };
    const Case cases[] = {
        {Record::Fresh(Record::Mac).bytes(), "Mac"},
        {Record::Fresh(Record::XP).bytes(), "XP"},
        {Record::Fresh(Record::Android).bytes(), "Android"},
        {Record::Fresh(Record::None).bytes(), ""},  // tagged, but no host named
        {Record::Bytes{}, "windows"},               // untagged
    };
    for (const Case& c : cases) {
        storeInFrame(c.bytes);
        SystemSetWin window(nullptr);
        EXPECT_EQ(checked(window), c.checkedName);
        // The read is wrapped in the tool's work mode.
        ASSERT_GE(frame.traffic().size(), 2u);
        EXPECT_EQ(frame.traffic().front().bytes[1], 5);
        EXPECT_EQ(frame.traffic().front().bytes[2], 0x33);
        EXPECT_EQ(frame.workMode(), 0x11);
    }
}

TEST_F(SystemSetWinTest, OkStoresTheChoiceAndReportsTheClose) {
    storeInFrame(Record::Fresh(Record::Mac).bytes());
    SystemSetWin window(nullptr);
    QSignalSpy reports(&window, &SystemSetWin::sendData);
    choice(window, "Linux")->setChecked(true);
    // Drops the window's opening read so that only the store's requests are counted below.
    frame.clearTraffic();
    window.checkChange();
    // The store runs on a worker; the window closes once it is stored.
    ASSERT_TRUE(reports.wait(5000));

    EXPECT_EQ(recordInFrame(), Record::Fresh(Record::Linux).bytes());
    std::vector<int> commands;
    for (const auto& record : frame.traffic()) {
        if (record.direction == framesim::TrafficRecord::Direction::ToFrame) {
            commands.push_back(record.bytes[1]);
        }
    }
    // The record as it was, erase, write, read back.
    EXPECT_EQ(commands, (std::vector<int>{5, 10, 12, 11, 10, 5}));
    EXPECT_EQ(frame.workMode(), 0x11);
    // Closing alone gives one report, as the next case shows, so the first report, 20, comes from
    // the store.
    ASSERT_EQ(reports.count(), 2);
    EXPECT_EQ(reports.at(0).first().toInt(), 20) << "stored";
    EXPECT_EQ(reports.at(1).first().toInt(), 17);
    EXPECT_FALSE(window.isVisible());
}

TEST_F(SystemSetWinTest, ClosingWithoutOkStoresNothing) {
    storeInFrame(Record::Fresh(Record::Mac).bytes());
    SystemSetWin window(nullptr);
    QSignalSpy reports(&window, &SystemSetWin::sendData);
    choice(window, "XP")->setChecked(true);
    window.close();
    EXPECT_EQ(recordInFrame(), Record::Fresh(Record::Mac).bytes());
    EXPECT_EQ(reports.count(), 1);
}

}  // namespace

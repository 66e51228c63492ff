// The restore offer against the in-process frame: offered only for a torn record read whole
// with a backup of this very frame (the newest one), and the answer decides whether that
// backup's record goes back into the frame, byte for byte, through the store transaction.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "InProcessFrame.h"
#include "LanguageTexts.h"
#include "RecordRestore.h"
#include "RecordStore.h"
#include "RestoreOffer.h"
#include "StoreTexts.h"
#include "ToolCodes.h"
#include "ToolSettings.h"
#include "WorkingFolder.h"

namespace {

// Byte i is i*7+seed cut to 8 bits (seed 2, byte 10 gives 72), so each seed gives a different
// record; the first four bytes then carry the tag.
ConfigRecord Patterned(int seed) {
    ConfigRecord record;
    for (size_t i = 0; i < record.size(); ++i) {
        record[i] = std::uint8_t(i * 7 + seed);
    }
    std::memcpy(record.data(), "FICA", 4);
    return record;
}

// What a store cut after its erase leaves: pieces written, but not the first one with the tag.
ConfigRecord Torn() {
    ConfigRecord record = Patterned(40);
    // Only the first piece is overwritten with 0xFF, which takes the tag with it; every other byte
    // stays that of Patterned(40).
    std::memset(record.data(), 0xFF, kRecordPieceSize);
    return record;
}

class RestoreFixture : public ::testing::Test {
protected:
    void SetUp() override {
        // Loaded because the expected messages are compared with toolSettings texts.
        LanguageTexts::Load(toolSettings);
        ASSERT_TRUE(device.opened);
    }
    // Clears the read hook, which captures this fixture, so it cannot run during a later test.
    void TearDown() override { framesim::InProcessBus::instance().setAfterRead(nullptr); }

    void putInFlash(const ConfigRecord& record) {
        // The bus's lock is held while the test works on the frame, as in every other place here
        // where the frame is touched.
        auto lock = framesim::InProcessBus::instance().lock();
        frame.flash().erase(kConfigRecordAddress, kFlashEraseUnit);
        frame.flash().program(kConfigRecordAddress, record.data(), record.size());
    }
    ConfigRecord flashRecord() {
        auto lock = framesim::InProcessBus::instance().lock();
        ConfigRecord record{};
        frame.flash().read(kConfigRecordAddress, record.data(), record.size());
        return record;
    }
    // A backup of the open frame (or of another one) saved `minutesAgo` before now.
    RecordBackup backupOf(const ConfigRecord& record, int minutesAgo, bool otherFrame = false) {
        // The backup copies the open frame's identity. Flipping the low bit of identityWord[0]
        // makes it another frame's. savedAt goes back 60000 ms per minute, so 60 minutes gives
        // 3600000 ms.
        RecordBackup backup = *RecordStore::OpenFrame();
        if (otherFrame) {
            backup.identityWord[0] ^= 1;
        }
        backup.record = record;
        backup.savedAt = QDateTime::currentMSecsSinceEpoch() - minutesAgo * 60000;
        backups.save(backup);
        return backup;
    }

    // Message boxes are answered as they come up: a question with `answer`, any other accepted;
    // their texts noted.
    void answerMessages(QMessageBox::StandardButton answer) {
        // Parented to guard, so the timer is deleted with the fixture; it polls every 10 ms.
        auto* timer = new QTimer(&guard);
        QObject::connect(timer, &QTimer::timeout, [this, answer] {
            for (QWidget* widget : QApplication::topLevelWidgets()) {
                auto* box = qobject_cast<QMessageBox*>(widget);
                if (box == nullptr || !box->isVisible()) {
                    continue;
                }
                messages.push_back(box->text().toStdString());
                // A box without the answer's button gets its first button clicked.
                QAbstractButton* button = box->button(answer);
                (button != nullptr ? button : box->buttons().first())->click();
            }
        });
        timer->start(10);
    }

    WorkingFolder folder;
    InProcessFrame device;
    framesim::FrameModel& frame = device.frame;
    RecordBackups backups;
    std::vector<std::string> messages;
    QObject guard;
};

enum class Saved { None, ThisFrame, OtherFrame };

struct OfferCase {
    const char* name;
    bool torn;
    Saved saved;
    bool secondPieceRefused;
    bool offered;
};

class RestoreOfferDecision : public RestoreFixture,
                             public ::testing::WithParamInterface<OfferCase> {};

TEST_P(RestoreOfferDecision, OffersTheNewestBackupOfThisFrameForATornRecordOnly) {
    const OfferCase c = GetParam();
    putInFlash(c.torn ? Torn() : Patterned(1));
    const ConfigRecord older = Patterned(2);
    const ConfigRecord newer = Patterned(3);
    // The backups are saved 60, 5 and 120 minutes ago. The newest is neither first nor last, so
    // only a choice by savedAt picks newer.
    if (c.saved != Saved::None) {
        const bool other = c.saved == Saved::OtherFrame;
        backupOf(older, 60, other);
        backupOf(newer, 5, other);
        backupOf(Patterned(4), 120, other);
    }
    if (c.secondPieceRefused) {
        // One piece of the record is not read; the frame's identity still is.
        // (The bus calls a copy of the hook: the flag is shared.)
        auto armed = std::make_shared<bool>(true);
        framesim::InProcessBus::instance().setAfterRead([this, armed] {
            // The hook is armed once: after the first read it makes the frame refuse one command,
            // then it does nothing more.
            if (*armed) {
                frame.faults().refusedCommands = 1;
                *armed = false;
            }
        });
    }
    const std::optional<RecordBackup> offered = RestoreOffer::BackupForOpenFrame(backups);

    ASSERT_EQ(offered.has_value(), c.offered);
    if (offered) {
        // An offered backup must be the newest one, saved 5 minutes ago.
        EXPECT_EQ(offered->record, newer);
    }
}

// Only the first case has a torn record, read whole, with a backup of this frame; each other case
// takes away one of these.
const OfferCase kOfferCases[] = {
    {"TornWithABackupOfThisFrame", true, Saved::ThisFrame, false, true},
    {"ValidRecord", false, Saved::ThisFrame, false, false},
    {"TornWithoutABackup", true, Saved::None, false, false},
    {"TornWithBackupsOfAnotherFrameOnly", true, Saved::OtherFrame, false, false},
    {"TornButNotReadWhole", true, Saved::ThisFrame, true, false},
};

INSTANTIATE_TEST_SUITE_P(Cases, RestoreOfferDecision, ::testing::ValuesIn(kOfferCases),
                         [](const auto& info) { return std::string(info.param.name); });

struct AnswerCase {
    const char* name;
    QMessageBox::StandardButton answer;
    bool restored;
};

class RestoreOfferAnswer : public RestoreFixture,
                           public ::testing::WithParamInterface<AnswerCase> {};

TEST_P(RestoreOfferAnswer, YesStoresTheBackupByteForByteAndNoLeavesTheFrame) {
    const AnswerCase c = GetParam();
    putInFlash(Torn());
    const RecordBackup backup = backupOf(Patterned(9), 1);
    QWidget window;
    RestoreOffer offer(&window);
    QSignalSpy finished(&offer, &RestoreOffer::finished);
    answerMessages(c.answer);

    offer.ask(backup);
    ASSERT_TRUE(finished.wait(15000));

    // The finished signal's first argument tells whether the backup went into the frame.
    EXPECT_EQ(finished.first().first().toBool(), c.restored);
    ASSERT_FALSE(messages.empty());
    const std::string question = messages.front();
    // rfind from position 0 returns 0 only when the question starts with this text; the saving
    // time follows it.
    EXPECT_EQ(question.rfind("The frame's settings were not stored completely. Restore the "
                             "settings saved on ",
                             0),
              0u)
        << question;
    // Yes gives the question and then the Restored notice, with flash matching the backup. No
    // gives the question alone and leaves the torn bytes.
    if (c.restored) {
        EXPECT_EQ(flashRecord(), backup.record);
        EXPECT_EQ(messages.back(), toolSettings.text(Text::Restored).toStdString());
        EXPECT_EQ(messages.size(), 2u);
    } else {
        EXPECT_EQ(flashRecord(), Torn());
        EXPECT_EQ(messages.size(), 1u);
    }
    // A torn record is never kept as a backup: the one offered stays the newest.
    EXPECT_EQ(backups.ofFrame(backup).size(), 1);
}

INSTANTIATE_TEST_SUITE_P(Cases, RestoreOfferAnswer,
                         ::testing::Values(AnswerCase{"Yes", QMessageBox::Yes, true},
                                           AnswerCase{"No", QMessageBox::No, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(RestoreFixture, ARestoreTheFrameDoesNotTakeSaysSoAndKeepsTheFrame) {
    putInFlash(Torn());
    {
        auto lock = framesim::InProcessBus::instance().lock();
        // The frame is unplugged under the bus's lock before the restore starts, so the restore's
        // transfers cannot reach it.
        frame.unplug();
    }
    QWidget window;
    RecordRestore restore(&window);
    QSignalSpy finished(&restore, &RecordRestore::finished);
    answerMessages(QMessageBox::Ok);

    restore.start(Patterned(9));
    ASSERT_TRUE(finished.wait(15000));

    EXPECT_FALSE(finished.first().first().toBool());
    // A single notice is expected, the failure text for OldRecordKept, and no question comes
    // before it.
    EXPECT_EQ(messages, std::vector<std::string>{
                            StoreTexts::Failure(StoreOutcome::OldRecordKept, {}).toStdString()});
}

}  // namespace

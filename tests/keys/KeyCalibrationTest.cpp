/*
 * Tests key calibration. KeyCalibrationThread::PutKeyBlock turns simulated captures into key rects
 * inside the record's key block (offsets 526..1741) and leaves every other byte alone. The
 * worker's finish step reports success only when the frame stores the record. KeyCalibrationWin
 * refuses a hand-edited layout without sending anything to the frame and handles Backspace and
 * Escape. SetWin writes the ten-byte settings file on OK only for a layout that fits, and its edit
 * validators limit what can be typed. Captures and calPointIndex are shared globals that the
 * window and the worker read.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QValidator>
#include <cstdlib>

#include "CalibrationState.h"
#include "DeviceConfig.h"
#include "InProcessFrame.h"
#include "KeyCalibrationThread.h"
#include "KeyCalibrationWin.h"
#include "KeyPlan.h"
#include "LanguageTexts.h"
#include "RecordStore.h"
#include "SetWin.h"
#include "SolveCalibration.h"
#include "TouchGeometry.h"
#include "WorkingFolder.h"

namespace {

constexpr int kKeyBlockStart = 526;
// 1216 = 444 bytes of key model (526..969) + 4 of totals + two tables of 24 * 16 = 384, ending at
// 1741.
constexpr int kKeyBlockEnd = 526 + 1216;

// A record whose every byte differs from its neighbours, with the camera model of a known frame.
ConfigRecord DistinctRecord(const SensorModel& model) {
    ConfigRecord record;
    for (int i = 0; i < kConfigRecordSize; ++i) {
        // Without the % 255 the byte values wrap modulo 256, but neighbours still differ by 7.
        record[i] = std::uint8_t(i * 7 + 3);
    }
    // The camera model goes to offsets 78..521, outside the key block, so the check below that
    // these bytes are unchanged also covers it.
    RecordBlocks::PutModel(record, model.bytes());
    return record;
}

SensorModel SolvedModel(const FrameGeometry& frame) {
    const std::optional<CalibrationInput> input = CalibrationInputFor(frame);
    SensorModel model;
    // EXPECT rather than ASSERT, because gtest's ASSERT macros work only in functions returning
    // void.
    EXPECT_TRUE(input);
    EXPECT_EQ(SolveCalibration(model, input->leftCentres, input->rightCentres, input->gridTargets,
                               input->mirroredGridTargets),
              SolveOutcome::Solved);
    return model;
}

// What each camera reports while a finger is on each target; with a second, farther object on
// the Left sensor, which the computation must leave aside.
void TouchTargets(const FrameGeometry& frame, const KeyPlan& plan) {
    const CameraForwardModel left(frame.left, frame.scale);
    const CameraForwardModel right(frame.right, frame.scale);
    for (std::size_t i = 0; i < plan.targets.size(); ++i) {
        const TargetPoint at = plan.targets[i].point;
        leftKeyCaptures[i] = {};
        rightKeyCaptures[i] = {};
        leftKeyCaptures[i].count = 2;
        // A blob at 1279 on the left sensor stands apart from the target's own projected centre;
        // the computation must ignore it.
        leftKeyCaptures[i].blobs[0].centre = 1279;
        leftKeyCaptures[i].blobs[1].centre = *left.RoundedCentre(at.x, at.y);
        rightKeyCaptures[i].count = 1;
        rightKeyCaptures[i].blobs[0].centre = *right.RoundedCentre(at.x, at.y);
    }
}

TEST(KeyBlock, StoresEachKeyWhereItsBoxIsAndNothingElse) {
    const FrameGeometry frame = KnownFrame();
    const SensorModel model = SolvedModel(frame);
    KeyLayout layout;
    layout.groups = {2, 1};
    layout.keys[0] = {3, 1, 9};
    layout.keys[1] = {10, 0, 0};
    const KeyPlan plan = PlanKeys(layout, frame.width, frame.height);
    TouchTargets(frame, plan);
    const ConfigRecord before = DistinctRecord(model);
    ConfigRecord record = before;
    KeyCalibrationThread::PutKeyBlock(record, layout, frame.width, frame.height, leftKeyCaptures,
                                      rightKeyCaptures);

    const RecordBlocks::KeySide sides[] = {RecordBlocks::LeftKeys, RecordBlocks::RightKeys};
    for (int side = 0; side < 2; ++side) {
        const std::vector<KeyBox>& boxes = plan.boxes[side];
        // Each side's total must equal the number of boxes that PutKeys planned for that side.
        ASSERT_EQ(RecordBlocks::GetKeyTotal(record, sides[side]), boxes.size());
        for (std::size_t i = 0; i < boxes.size(); ++i) {
            const RecordBlocks::KeyRect rect = RecordBlocks::GetKeyRect(record, sides[side], i);
            const KeyBox& box = boxes[i];
            // Each edge may be up to 3 units from the planned box, allowing for captures rounded
            // to whole centres; right and bottom are the box's far edges.
            EXPECT_LE(std::abs(rect.left - box.x), 3) << side << " " << i;
            EXPECT_LE(std::abs(rect.top - box.y), 3) << side << " " << i;
            EXPECT_LE(std::abs(rect.right - (box.x + box.width)), 3) << side << " " << i;
            EXPECT_LE(std::abs(rect.bottom - (box.y + box.height)), 3) << side << " " << i;
        }
        // Entries beyond the keys keep what the record held.
        for (int i = boxes.size(); i < RecordBlocks::kKeyTableEntries; ++i) {
            EXPECT_EQ(RecordBlocks::GetKeyRect(record, sides[side], i),
                      RecordBlocks::GetKeyRect(before, sides[side], i));
        }
    }
    // The key model is a copy of the camera model already in the record.
    EXPECT_EQ(RecordBlocks::GetKeyModel(record), model.bytes());
    for (int i = 0; i < kConfigRecordSize; ++i) {
        if (i < kKeyBlockStart || i >= kKeyBlockEnd) {
            ASSERT_EQ(record[i], before[i]) << "offset " << i;
        }
    }
}

// The worker's finishing step, run on the test's thread.
class FinishHere : public KeyCalibrationThread {
public:
    // Gives access to the protected finish step, so it runs on the test's thread with no parent.
    explicit FinishHere(const KeyLayout& layout) : KeyCalibrationThread(nullptr, layout) {}
    bool runFinish() { return finish(); }
};

struct Frame : ::testing::Test {
    void SetUp() override {
        ASSERT_TRUE(f.opened);
        LanguageTexts::Load(toolSettings);
        layout.groups = {1, 0};
        layout.keys[0] = {5, 0, 0};
    }
    std::vector<std::uint8_t> stored() const { return f.frame.configRecord(); }

    WorkingFolder folder;
    InProcessFrame f;
    KeyLayout layout;
};

TEST_F(Frame, TheKeysAreStoredOnlyWhenTheFrameHoldsThem) {
    ConfigRecord record = DistinctRecord(SolvedModel(KnownFrame()));
    // The frame first holds a known record, so the effect of finish can be seen against it.
    ASSERT_TRUE(StoreConfigRecord(record).stored());
    FinishHere worker(layout);
    ASSERT_TRUE(worker.runFinish());
    const std::vector<std::uint8_t> after = stored();
    EXPECT_NE(
        std::vector<std::uint8_t>(after.begin() + kKeyBlockStart, after.begin() + kKeyBlockEnd),
        std::vector<std::uint8_t>(record.begin() + kKeyBlockStart, record.begin() + kKeyBlockEnd));
    EXPECT_EQ(std::vector<std::uint8_t>(after.begin(), after.begin() + kKeyBlockStart),
              std::vector<std::uint8_t>(record.begin(), record.begin() + kKeyBlockStart));

    // A frame that refuses the store from its erase on: no success, whatever the retry does.
    f.frame.armTrigger(12, 1, [this] { f.frame.faults().refusedCommands = 1000; });
    EXPECT_FALSE(worker.runFinish());
    // A read that fails for good stores nothing.
    f.frame.faults().refusedCommands = 0;
    const std::vector<std::uint8_t> before = stored();
    // 10 is the read code; refusals set by this trigger make finish fail, and the stored record
    // must stay unchanged.
    f.frame.armTrigger(10, 5, [this] { f.frame.faults().refusedCommands = 1000; });
    EXPECT_FALSE(worker.runFinish());
    EXPECT_EQ(stored(), before);
}

TEST_F(Frame, AHandEditedLayoutIsRefusedWithoutTouchingTheFrame) {
    // Compared with the valid file in the next test, the group counts here are 3 and 3, with 255
    // in every key count.
    folder.writeSettings({0, 0, 3, 3, 255, 255, 255, 255, 255, 255});
    f.frame.clearTraffic();
    auto* window = new KeyCalibrationWin(nullptr);
    QSignalSpy spy(window, &KeyCalibrationWin::sendData);
    // The signal comes after construction, so the spy waits up to 2000 ms for it.
    ASSERT_TRUE(spy.wait(2000));
    EXPECT_EQ(spy.size(), 1);
    EXPECT_EQ(spy.at(0).at(0).toInt(), 13);
    EXPECT_TRUE(f.frame.traffic().empty());
    delete window;
}

TEST_F(Frame, BackspaceOnTheFirstTargetStaysThereAndEscapeEndsTheRun) {
    folder.writeSettings({0, 0, 1, 0, 5, 0, 0, 0, 0, 0});
    auto* window = new KeyCalibrationWin(nullptr);
    QSignalSpy spy(window, &KeyCalibrationWin::sendData);
    QKeyEvent backspace(QEvent::KeyPress, Qt::Key_Backspace, Qt::NoModifier);
    QApplication::sendEvent(window, &backspace);
    // Backspace on the first target must not move the index below 0.
    EXPECT_EQ(calPointIndex.load(), 0);
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(window, &escape);
    ASSERT_EQ(spy.size(), 1);
    EXPECT_EQ(spy.at(0).at(0).toInt(), 15);
    // Escape emits a single sendData with 15 and ends the run.
    EXPECT_FALSE(window->testing());
    delete window;
}

struct KeySet : ::testing::Test {
    void SetUp() override { LanguageTexts::Load(toolSettings); }
    WorkingFolder folder;
};

TEST_F(KeySet, OkStoresTheLayoutAndCancelStoresNothing) {
    struct Case {
        const char* name;
        std::array<const char*, 8> typed;
        int button;  // 0 OK, 1 Cancel
        QByteArray file;
    };
    // The file the dialog starts from: one left group of 5 keys and no right groups.
    const QByteArray start("\x01\x02\x01\x00\x05\x00\x00\x00\x00\x00", 10);
    const Case cases[] = {
        {"left 2 groups of 3 and 4, the rest as typed",
         {"2", "3", "4", "9", "0", "7", "8", ""},
         0,
         QByteArray("\x01\x02\x02\x00\x03\x04\x09\x07\x08\x00", 10)},
        {"300 keys in a group not counted are kept as 44",
         {"1", "5", "300", "0", "0", "0", "0", "0"},
         0,
         QByteArray("\x01\x02\x01\x00\x05\x2c\x00\x00\x00\x00", 10)},
        {"Cancel", {"3", "1", "1", "1", "0", "0", "0", "0"}, 1, start},
        {"25 keys on a side", {"0", "0", "0", "0", "3", "8", "8", "9"}, 0, start},
        {"260 keys, not taken for 4", {"1", "260", "0", "0", "0", "0", "0", "0"}, 0, start},
        {"a counted group without keys", {"3", "2", "0", "3", "0", "0", "0", "0"}, 0, start},
    };
    for (const Case& c : cases) {
        folder.writeSettings({1, 2, 1, 0, 5, 0, 0, 0, 0, 0});
        SetWin dialog(nullptr);
        dialog.show();
        const QList<QLineEdit*> edits = dialog.findChildren<QLineEdit*>();
        ASSERT_EQ(edits.size(), 8);
        EXPECT_EQ(edits[0]->text(), "1");
        EXPECT_EQ(edits[1]->text(), "5");
        for (int i = 0; i < 8; ++i) {
            edits[i]->setText(c.typed[i]);
        }
        // Buttons are found in the order OK, then Cancel, matching the case's button index.
        dialog.findChildren<QPushButton*>().at(c.button)->click();
        EXPECT_EQ(folder.settings(), c.file) << c.name;
        // A refused layout keeps the dialog open to be corrected.
        EXPECT_EQ(dialog.isVisible(), c.file == start && c.button == 0) << c.name;
    }
}

TEST_F(KeySet, EditsTakeOnlyWhatTheLayoutCanHold) {
    SetWin dialog(nullptr);
    const QList<QLineEdit*> edits = dialog.findChildren<QLineEdit*>();
    ASSERT_EQ(edits.size(), 8);
    int pos = 0;
    struct Case {
        int edit;
        QString text;
        QValidator::State state;
    };
    for (const Case& c :
         {Case{0, "3", QValidator::Acceptable}, Case{0, "4", QValidator::Invalid},
          Case{0, "12", QValidator::Invalid}, Case{1, "300", QValidator::Acceptable},
          Case{1, "-1", QValidator::Invalid}, Case{5, "x", QValidator::Invalid}}) {
        QString text = c.text;
        // validate takes its text and position by reference, so copies are passed here.
        EXPECT_EQ(edits[c.edit]->validator()->validate(text, pos), c.state) << c.text.toStdString();
    }
}

}  // namespace

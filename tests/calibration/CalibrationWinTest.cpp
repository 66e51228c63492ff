#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QSignalSpy>
#include <vector>

#include "CalibrationState.h"
#include "CalibrationWin.h"
#include "InProcessFrame.h"
#include "LanguageTexts.h"
#include "ToolCodes.h"
#include "WorkingFolder.h"

namespace {

// A 16-point window over the in-process frame; nobody touches it, so its worker keeps sampling.
struct Window : ::testing::Test {
    void SetUp() override {
        ASSERT_TRUE(f.opened);
        LanguageTexts::Load(toolSettings);
        calPointCount = 16;
        window = new CalibrationWin(nullptr);
        spy = std::make_unique<QSignalSpy>(window, &CalibrationWin::sendData);
    }
    void TearDown() override { delete window; }

    void press(int key) {
        QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier);
        QApplication::sendEvent(window, &event);
    }
    std::vector<int> codes() const {
        std::vector<int> sent;
        for (const QList<QVariant>& arguments : *spy) {
            sent.push_back(arguments.at(0).toInt());
        }
        return sent;
    }
    int givenBack() const {
        int count = 0;
        for (const framesim::TrafficRecord& record : f.frame.traffic()) {
            count += record.direction == framesim::TrafficRecord::Direction::ToFrame &&
                     record.bytes[1] == 5 && record.bytes[2] == 0x11;
        }
        return count;
    }

    WorkingFolder folder;
    InProcessFrame f;
    CalibrationWin* window = nullptr;
    std::unique_ptr<QSignalSpy> spy;
};

TEST_F(Window, BackspaceTakesThePreviousTargetAgain) {
    struct Case {
        int before;
        int after;
    };
    // Not below the first target, and not once every target is captured (the save runs).
    for (const Case c : {Case{2, 1}, Case{1, 0}, Case{0, 0}, Case{16, 16}}) {
        calPointIndex = c.before;
        press(Qt::Key_Backspace);
        EXPECT_EQ(calPointIndex.load(), c.after) << c.before;
    }
    calPointIndex = 0;
}

TEST_F(Window, EscapeBeforeTheEndGivesTheFrameBackAndReportsOnlyTheEnd) {
    press(Qt::Key_Escape);
    EXPECT_EQ(codes(), std::vector<int>{15});
    EXPECT_EQ(givenBack(), 1);
    EXPECT_FALSE(window->isVisible());
    press(Qt::Key_Escape);  // once only
    EXPECT_EQ(codes(), std::vector<int>{15});
}

TEST_F(Window, ACompletedRunReportsDoneThenTheEnd) {
    calDone = 1;
    window->ReturnSlot();
    EXPECT_EQ(codes(), (std::vector<int>{9, 15}));
    EXPECT_EQ(givenBack(), 0);  // the opener gives the frame back on 9
    calDone = 0;
}

// Only the 16-point run stores a calibration; the other point counts end as a check.
TEST_F(Window, ACompletedCheckReportsItsOwnCodeThenTheEnd) {
    for (const int points : {4, 6, 25}) {
        calPointCount = std::uint8_t(points);
        CalibrationWin check(nullptr);
        QSignalSpy sent(&check, &CalibrationWin::sendData);
        calDone = 1;
        check.ReturnSlot();
        ASSERT_EQ(sent.size(), 2) << points;
        EXPECT_EQ(sent.at(0).at(0).toInt(), int(Code::CheckDone)) << points;
        EXPECT_EQ(sent.at(1).at(0).toInt(), int(Code::JobEnded)) << points;
        EXPECT_TRUE(check.checkResult().empty()) << points;  // stopped before its end
    }
    calDone = 0;
}

TEST_F(Window, AProgressSignalWithoutAFrameEndsTheRun) {
    deviceType = DeviceNone;
    window->recvSubData(0);
    // Ended by the frame, not by the user: the opener says so instead of "cancelled".
    EXPECT_EQ(codes(), (std::vector<int>{Code::JobFailed, Code::JobEnded}));
    EXPECT_FALSE(window->isVisible());
}

}  // namespace

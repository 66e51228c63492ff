// The launcher with its real monitor on the in-process frame: what each report of the monitor
// does to it (open the job once, end with the right warning, or wait while an update expects the
// frame to go), as a table of frames and jobs.

#include <gtest/gtest.h>

#include <QApplication>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "FrameModel.h"
#include "HidCmd.h"
#include "HidCommands.h"
#include "InProcessBus.h"
#include "LanguageTexts.h"
#include "SingleTool.h"
#include "SystemSetWin.h"
#include "ToolCodes.h"
#include "ToolSettings.h"
#include "WorkingFolder.h"

namespace {

using framesim::InProcessBus;

enum class FrameAt { Ready, UpdateOnly, Missing, ListedButLocked };

struct LauncherCase {
    const char* name;
    FrameAt frame;
    int job;
    bool updateExpectsLoss;
    // What happens once the launcher has settled: the frame taken away, plugged back ...
    std::function<void(framesim::FrameModel&)> then;
    int reportStateAfter;
    bool stillOpen;
    std::vector<std::string> messages;
    int jobWindowsOpened;
};

class LauncherTest : public ::testing::TestWithParam<LauncherCase> {
protected:
    void TearDown() override {
        CloseHidDevice();
        deviceType = DeviceNone;
        InProcessBus::instance().clear();
        toolSettings.m_subToolEnable = 0;
    }

    void place(FrameAt at) {
        if (at == FrameAt::ListedButLocked) {
            framesim::BusEntry entry;  // listed, but no way of opening reaches it
            entry.path = "frame";
            InProcessBus::instance().setEntries({entry});
        } else if (at != FrameAt::Missing) {
            InProcessBus::instance().attach(frame);
        }
    }

    // Settled: the launcher has ended, or the monitor made this many more passes (each search
    // and each watch asks the bus to enumerate).
    static bool waitUntilSettled(const SingleTool& launcher, int passes) {
        const int start = InProcessBus::instance().enumerations();
        return QTest::qWaitFor(
            [&] {
                return !launcher.isVisible() ||
                       InProcessBus::instance().enumerations() >= start + passes;
            },
            10000);
    }

    // Warning boxes are answered as a user would, their texts noted.
    void answerMessages() {
        auto* timer = new QTimer(&guard_);
        QObject::connect(timer, &QTimer::timeout, [this] {
            for (QWidget* widget : QApplication::topLevelWidgets()) {
                auto* box = qobject_cast<QMessageBox*>(widget);
                if (box != nullptr && box->isVisible()) {
                    messages_.push_back(box->text().toStdString());
                    box->accept();
                }
            }
        });
        timer->start(10);
    }

    framesim::FrameModel frame{framesim::defaultFrameDescription(),
                               GetParam().frame == FrameAt::UpdateOnly
                                   ? framesim::FrameModel::Start::UpdateOnly
                                   : framesim::FrameModel::Start::Ready};
    std::vector<std::string> messages_;
    WorkingFolder folder_;
    QObject guard_;
};

TEST_P(LauncherTest, ReactsToTheMonitorsReports) {
    const LauncherCase& c = GetParam();
    place(c.frame);
    toolSettings.m_subToolEnable = c.job;
    LanguageTexts::Load(toolSettings);
    answerMessages();

    SingleTool launcher;
    launcher.show();
    // Set before any report is handled: the reports reach the launcher through its event loop.
    updateExpectsLoss = c.updateExpectsLoss ? 1 : 0;
    ASSERT_TRUE(waitUntilSettled(launcher, 3));
    if (c.then) {
        c.then(frame);
        ASSERT_TRUE(waitUntilSettled(launcher, 4));
        // A job window that waits for the user is given a moment to end by itself first.
        if (!c.stillOpen) {
            ASSERT_TRUE(QTest::qWaitFor([&] { return !launcher.isVisible(); }, 5000));
        }
    }

    EXPECT_EQ(reportState, c.reportStateAfter);
    EXPECT_EQ(launcher.isVisible(), c.stillOpen);
    EXPECT_EQ(messages_, c.messages);
    EXPECT_EQ(int(launcher.findChildren<SystemSetWin*>().size()), c.jobWindowsOpened);
    if (launcher.isVisible() && reportState == 1) {
        launcher.recvData(Code::FrameReady);  // a repeated report opens nothing more
        EXPECT_EQ(int(launcher.findChildren<SystemSetWin*>().size()), c.jobWindowsOpened);
    }
}

// The monitor's thread uses the frame through the bus: it is pulled out under the bus's lock.
void Unplug(framesim::FrameModel& frame) {
    auto lock = InProcessBus::instance().lock();
    frame.unplug();
}

const LauncherCase kCases[] = {
    {"ReadyFrameOpensTheJobOnce", FrameAt::Ready, Job::SystemSet, false, nullptr, 1, true, {}, 1},
    {"NoFrameEndsWithItsWarning",
     FrameAt::Missing,
     Job::SystemSet,
     false,
     nullptr,
     0,
     false,
     {"No frame was found. Check that its USB cable is plugged in and that the frame's access "
      "rule is installed; the command frameprobe tells what it finds."},
     0},
    {"UpdateOnlyFrameEndsAnotherJob",
     FrameAt::UpdateOnly,
     Job::SystemSet,
     false,
     nullptr,
     2,
     false,
     {"Device is detected, please update the firmware."},
     0},
    // Code 3 comes on every pass; only the first one counts.
    {"RepeatedUpdateReportWhileAnUpdateExpectsIt",
     FrameAt::UpdateOnly,
     Job::SystemSet,
     true,
     nullptr,
     2,
     true,
     {},
     0},
    {"LossThatAnUpdateExpectsKeepsTheLauncher",
     FrameAt::Ready,
     Job::SystemSet,
     true,
     Unplug,
     0,
     true,
     {},
     1},
    {"LossEndsTheLauncherOtherwise",
     FrameAt::Ready,
     Job::SystemSet,
     false,
     Unplug,
     0,
     false,
     {"The frame was disconnected. Plug it in again and run the job again."},
     1},
    {"FrameThatCouldNotBeOpenedIsTakenUpOnceItCan",
     FrameAt::ListedButLocked,
     Job::SystemSet,
     true,
     [](framesim::FrameModel& frame) { InProcessBus::instance().attach(frame); },
     1,
     true,
     {},
     1},
};

INSTANTIATE_TEST_SUITE_P(Cases, LauncherTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// However the launcher ends, it gives back a frame that the tool still holds in its work mode
// (as a job that ended without giving it back leaves it), and sends nothing to a frame already
// given back. Closed before it handles the monitor's first report: no job window takes part.
TEST(LauncherClose, GivesBackAFrameTheToolStillHolds) {
    for (const std::uint8_t lastMode : {kWorkModeTool, kWorkModeNormal}) {
        SCOPED_TRACE(int(lastMode));
        framesim::FrameModel frame;
        InProcessBus::instance().attach(frame);
        // Off the bus before the frame goes, also when an assertion ends the test early.
        struct Detach {
            ~Detach() {
                CloseHidDevice();
                deviceType = DeviceNone;
                InProcessBus::instance().clear();
            }
        } detach;
        LanguageTexts::Load(toolSettings);
        {
            SingleTool launcher;
            launcher.show();
            for (int wait = 0; wait < 1000 && deviceType != DeviceReady; ++wait) {
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
            ASSERT_EQ(deviceType, DeviceReady);
            HidSetWorkMode(lastMode);
            {
                auto lock = InProcessBus::instance().lock();
                frame.clearTraffic();
            }
            EXPECT_TRUE(launcher.close());
        }
        std::vector<int> sent;
        for (const framesim::TrafficRecord& record : frame.traffic()) {
            if (record.direction == framesim::TrafficRecord::Direction::ToFrame) {
                sent.push_back(record.bytes[1] << 8 | record.bytes[2]);
            }
        }
        EXPECT_EQ(sent, lastMode == kWorkModeTool ? std::vector<int>{0x0511} : std::vector<int>{});
        EXPECT_EQ(frame.workMode(), kWorkModeNormal);
    }
}

}  // namespace

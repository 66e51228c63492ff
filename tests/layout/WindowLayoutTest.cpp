#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QPushButton>
#include <QTextEdit>
#include <QThread>
#include <QTimer>
#include <functional>

#include "AdjustBoundaryWin.h"
#include "AdjustSignal.h"
#include "AdjustSignalWin.h"
#include "CalibrationState.h"
#include "CalibrationWin.h"
#include "CheckResultWin.h"
#include "ControlWin.h"
#include "GetCalibrationNumWin.h"
#include "InProcessFrame.h"
#include "KeyCalibrationWin.h"
#include "KeyLayout.h"
#include "LanguageTexts.h"
#include "LayoutCheck.h"
#include "SetWin.h"
#include "SignalFlags.h"
#include "SingleTool.h"
#include "SystemSetWin.h"
#include "ToolCodes.h"
#include "UpdateWin.h"
#include "UserSettingsFile.h"
#include "WarningBox.h"
#include "WorkingFolder.h"

namespace {

bool WaitFor(const std::function<bool()>& done) {
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > 10000) {
            return false;
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(5);
    }
    return true;
}

struct Screen {
    int width, height;
    int language;  // 0 English, 1 Chinese in the shipped language file
};

std::string Name(const ::testing::TestParamInfo<Screen>& info) {
    return std::to_string(info.param.width) + "x" + std::to_string(info.param.height) +
           (info.param.language == 0 ? "_English" : "_Chinese");
}

// The tool as main() starts it, on a desktop of the given size (the offscreen platform's
// CORVANE_SCREEN), with the shipped language file and the chosen language.
class WindowLayoutTest : public ::testing::TestWithParam<Screen> {
protected:
    void SetUp() override {
        ASSERT_TRUE(device.opened);
        const Screen screen = GetParam();
        qputenv("CORVANE_SCREEN",
                QByteArray::number(screen.width) + "x" + QByteArray::number(screen.height));
        ASSERT_TRUE(QFile::copy(CORVANE_SOURCE_DIR "/tool/resources/language.lang",
                                LanguageTexts::kFileName));
        toolSettings.m_languageNum = screen.language;
        LanguageTexts::Load(toolSettings);
        QApplication::setFont(toolSettings.m_font);
    }
    void TearDown() override {
        for (auto* flag : {&imageRun, &adjustRun, &saveRequest, &backgroundRequest, &frameReady,
                           &adjustSucceeded, &displayOn}) {
            *flag = 0;
        }
        lockState = 1;
        toolSettings.m_languageNum = 0;
        qunsetenv("CORVANE_SCREEN");
    }

    // The window as the user sees it once its events are handled.
    static void ExpectFits(const char* what, QWidget* window) {
        QCoreApplication::processEvents();
        const QStringList problems = LayoutCheck::Problems(window);
        EXPECT_TRUE(problems.isEmpty()) << what << ":\n  " << problems.join("\n  ").toStdString();
    }
    // A window that covers the screen; the offscreen platform makes a full-screen window as
    // large as its own fixed screen, which a real screen of this size would not.
    static void CoverScreen(QWidget* window) {
        window->showNormal();
        window->setGeometry(0, 0, GetParam().width, GetParam().height);
    }

    WorkingFolder folder;
    InProcessFrame device;
};

TEST_P(WindowLayoutTest, FullToolInBothLayouts) {
    AdjustSignal window;
    window.show();
    auto* log = window.findChild<QTextEdit*>();
    ASSERT_TRUE(WaitFor([&] { return log->toPlainText().contains(toolSettings.text(17)); }));
    ExpectFits("user layout", &window);
    window.recvData(Code::Unlocked);
    ExpectFits("service layout", &window);
    QPushButton* connect = window.jobButton(AdjustSignal::ConnectButton);
    connect->click();
    ASSERT_TRUE(WaitFor([&] { return connect->text() == toolSettings.text(Text::Disconnect); }));
    ExpectFits("service layout, connected", &window);
}

TEST_P(WindowLayoutTest, SignalWindowInBothLayouts) {
    AdjustSignalWin window(nullptr);
    CoverScreen(&window);
    window.recvData(Code::FirstAdjustedImage);
    ExpectFits("user layout", &window);
    window.recvData(Code::Unlocked);
    ExpectFits("service layout", &window);
}

TEST_P(WindowLayoutTest, SmallWindows) {
    {
        ControlWin unlock(1, nullptr);
        unlock.OKSlot();  // nothing entered: the error text shows
        ExpectFits("unlock prompt", &unlock);
        ControlWin lock(0, nullptr);
        lock.OKSlot();
        ExpectFits("lock prompt", &lock);
    }
    {
        SystemSetWin window(nullptr);
        ExpectFits("system settings", &window);
    }
    {
        UpdateWin window(nullptr);
        window.UpdateSlot();  // no file chosen: the longest status text
        ExpectFits("update", &window);
    }
    {
        WarningBox box(Text::NoValidRecord);
        box.show();
        ExpectFits("warning box", &box);
    }
    {
        // Checked before its monitor's first report opens a job.
        SingleTool launcher;
        launcher.show();
        ExpectFits("launcher", &launcher);
    }
}

TEST_P(WindowLayoutTest, CalibrationWindows) {
    {
        // The point dialog runs modally from its constructor: checked, then closed, from there.
        bool checked = false;
        QTimer::singleShot(0, [&checked] {
            QWidget* dialog = QApplication::activeModalWidget();
            if (qobject_cast<GetCalibrationNumWin*>(dialog) != nullptr) {
                ExpectFits("point dialog", dialog);
                checked = true;
                dialog->close();
            }
        });
        GetCalibrationNumWin dialog(nullptr);
        EXPECT_TRUE(checked);
    }
    {
        calPointCount = 16;
        CalibrationWin window(nullptr);
        CoverScreen(&window);
        ExpectFits("16-point calibration", &window);
    }
    {
        AdjustBoundaryWin window(nullptr);
        CoverScreen(&window);
        ExpectFits("boundary", &window);
    }
    // A check's result with its longest texts: the advice, and a target of each kind.
    for (const bool good : {true, false}) {
        const float off = good ? 1.5f : 30.5f;
        CheckResultWin window({{{100, 100}, CheckPoint::Measured, {100 + off, 100}},
                               {{700, 500}, CheckPoint::NotSeen, {0, 0}},
                               {{900, 600}, CheckPoint::Measured, {900, 600 - off}}});
        window.show();
        ExpectFits(good ? "check result, good" : "check result, advice", &window);
        window.close();
    }
}

TEST_P(WindowLayoutTest, KeyWindows) {
    // Two groups of 6 and 2 keys on the left, one of 8 on the right.
    KeyLayout layout;
    layout.groups = {2, 1};
    layout.keys = {{{6, 2, 0}, {8, 0, 0}}};
    PutKeyLayout(UserSettingsFile::block(), layout);
    ASSERT_TRUE(UserSettingsFile::Rewrite());
    {
        SetWin dialog(nullptr);
        dialog.show();
        ExpectFits("key set", &dialog);
    }
    {
        KeyCalibrationWin window(nullptr);
        CoverScreen(&window);
        ExpectFits("key calibration", &window);
    }
}

const Screen kScreens[] = {
    {1024, 768, 0}, {1280, 800, 0}, {1366, 768, 0}, {1920, 1080, 0}, {3840, 2160, 0},
    {1024, 768, 1}, {1280, 800, 1}, {1366, 768, 1}, {1920, 1080, 1}, {3840, 2160, 1},
};
INSTANTIATE_TEST_SUITE_P(Screens, WindowLayoutTest, ::testing::ValuesIn(kScreens), Name);

}  // namespace

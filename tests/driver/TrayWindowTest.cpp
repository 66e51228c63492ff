// The tray window: its popup menu as built from the language file, and the commands of the menu,
// of the key thread and of other programs, with the device I/O on fakes.
#include <QFile>
#include <QIcon>
#include <QMenu>
#include <QPointer>
#include <QTest>

#include "CNotifyDlg.h"
#include "DriverFixture.h"
#include "TrayMenu.h"

namespace {

class TrayWindowTest : public DriverFixture {
protected:
    // The shipped language file with the given language in use; device I/O on the fakes.
    void startWithShippedFile(int language) {
        // Relies on the shipped file holding "LanguageSelect=0" exactly; if it does not, the
        // selection stays as shipped.
        QFile shipped(DRIVER_SOURCE_DIR "/resources/ZarnicDriver_language.ini");
        ASSERT_TRUE(shipped.open(QIODevice::ReadOnly));
        writeLanguageFile(shipped.readAll().replace(
            "LanguageSelect=0", "LanguageSelect=" + QByteArray::number(language)));
        app_.LoadLanguage(-1);
        // Makes the fake library accept the bind, so BindAndStartDeviceIo brings up the device
        // I/O.
        library_.bindable = true;
        app_.BindAndStartDeviceIo();
        // The start-up load passes the language to the tool; clearing here keeps that start out of
        // each test's expectations.
        programs_.started.clear();
    }

    static QByteArray ReadFile(const QString& path) {
        QFile in(path);
        // A missing file reads as empty, so comparisons before and after still work.
        return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
    }

    // Each item as "<command> <text> [icon]", submenus indented below their entry.
    static QStringList Lines(const QMenu& menu, const QString& indent = {}) {
        QStringList lines;
        for (const QAction* action : menu.actions()) {
            if (action->isSeparator()) {
                lines << indent + "-";
                continue;
            }
            // trimmed() drops the trailing space when an item has no icon; the banner, with
            // neither text nor icon, becomes its command alone.
            lines << indent + QStringLiteral("%1 %2 %3")
                                  .arg(TrayMenu::CommandOf(action))
                                  .arg(action->text(), IconName(action->icon()))
                                  .trimmed();
            if (action->menu() != nullptr) {
                lines << Lines(*action->menu(), indent + "  ");
            }
        }
        return lines;
    }

    // Resource icons carry no name, so each icon is rendered at 15 pixels and compared with the
    // known pictures; an icon that matches none shows as "[?]".
    static QString IconName(const QIcon& icon) {
        if (icon.isNull()) {
            return {};
        }
        for (const char* name : {"adjust", "settings", "info", "exit", "check"}) {
            const QIcon known(QStringLiteral(":/driver/icons/%1.png").arg(name));
            if (known.pixmap(15).toImage() == icon.pixmap(15).toImage()) {
                return QStringLiteral("[%1]").arg(name);
            }
        }
        return QStringLiteral("[?]");
    }

    MenuItemStyle style_{QString()};
};

// Language items are numbered from 20165, and the selected one carries the check icon. Submenu
// entries show command 0.
TEST_F(TrayWindowTest, MenuOfTheIoDriverInEachLanguage) {
    const struct {
        int language;
        QStringList lines;
    } cases[] = {
        {1,
         {"20160", "0 Signal [adjust]", "  20901 Adjust signal", "  20902 Adjust optical axis",
          "0 Calibration [adjust]", "  20301 4-point calibration", "  20302 16-point calibration",
          "  20303 Edge key calibration", "0 Language [settings]", "  20165 中文",
          "  20166 English [check]", "0 Settings [settings]", "  20961 Firmware update",
          "  20962 System settings", "-", "20800 Read me [info]", "20161 About [info]", "-",
          "20162 Exit [exit]"}},
        {0,
         {"20160", "0 图像调节 [adjust]", "  20901 调节信号", "  20902 调节光轴", "0 校准 [adjust]",
          "  20301 4点定位", "  20302 16点定位", "  20303 按键定位", "0 语言 [settings]",
          "  20165 中文 [check]", "  20166 English", "0 参数设置 [settings]", "  20961 固件升级",
          "  20962 系统设置", "-", "20800 说明 [info]", "20161 关于 [info]", "-",
          "20162 退出 [exit]"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.language);
        startWithShippedFile(c.language);
        TrayMenu menu(app_, BannerImages::BuiltIn(), &style_);
        EXPECT_EQ(Lines(menu), c.lines);
        EXPECT_FALSE(menu.actions().first()->isEnabled()) << "the banner is grayed";
        // Ends the device I/O between cases, so the next startWithShippedFile binds anew.
        app_.ExitInstance();
    }
}

// A rebuilt menu shows the texts and check mark of the moment, in the same menu windows and with
// the same icon objects (new ones would pile up in Qt's picture cache at every click).
TEST_F(TrayWindowTest, RebuiltMenuFollowsTheLanguageAndKeepsItsWindowsAndIcons) {
    startWithShippedFile(0);
    TrayMenu menu(app_, BannerImages::BuiltIn(), &style_);
    // cacheKey() is the same only for the same icon object, so equal keys show the icons were
    // reused, not recreated.
    const auto iconKeys = [&menu] {
        QList<qint64> keys;
        for (const QAction* action : menu.actions()) {
            keys << action->icon().cacheKey();
        }
        return keys;
    };
    const QList<qint64> before = iconKeys();
    // Index 3 is the language submenu, after the banner, the signal entry and the calibration
    // entry.
    const QMenu* languageMenu = menu.actions().at(3)->menu();
    app_.LoadLanguage(1);
    menu.rebuild(BannerImages::BuiltIn());
    EXPECT_EQ(iconKeys(), before);
    EXPECT_EQ(menu.actions().at(3)->menu(), languageMenu);
    const QStringList lines = Lines(menu);
    for (const char* line : {"0 Language [settings]", "  20165 中文", "  20166 English [check]"}) {
        EXPECT_TRUE(lines.contains(QString::fromUtf8(line))) << line;
    }
    app_.ExitInstance();
}

TEST_F(TrayWindowTest, ALanguageNumberAsLargeAsAnIntChecksNoItem) {
    // The largest int as the selection; the test expects no language item to carry the check mark.
    startWithShippedFile(2147483647);
    TrayMenu menu(app_, BannerImages::BuiltIn(), &style_);
    EXPECT_FALSE(Lines(menu).join('\n').contains("[check]"));
    app_.ExitInstance();
}

TEST_F(TrayWindowTest, MenuWithoutALanguageFile) {
    app_.LoadLanguage(-1);
    TrayMenu menu(app_, BannerImages::BuiltIn(), &style_);
    // Without a file the signal and settings submenus have no items, but their entries remain; one
    // language and the two default tools are shown.
    EXPECT_EQ(Lines(menu),
              (QStringList{"20160", "0 图像调节 [adjust]", "0 校准 [adjust]", "  20301 软按键定位",
                           "  20302 标准定位", "0 语言 [settings]", "  20165 中文 [check]",
                           "0 参数设置 [settings]", "-", "20800 说明 [info]", "20161 关于 [info]",
                           "-", "20162 退出 [exit]"}));
}

TEST_F(TrayWindowTest, CommandsReachTheDeviceDriverAndTheTool) {
    const struct {
        const char* name;
        int command;
        QStringList started;
        QStringList touch;
        QStringList iniWrites;
    } cases[] = {
        {"16-point calibration", 20302, {"corvane -16adjust"}, {"close"}, {}},
        {"the language in use: nothing reloaded, the tool still told",
         20166,
         {"corvane -a"},
         {"close"},
         {}},
        {"another language: stored, then the tool told",
         20165,
         {"corvane -b"},
         {"close"},
         {"LanguageSelect=0"}},
        {"the seventh language: the device closed, no tool",
         20171,
         {},
         {"close"},
         {"LanguageSelect=6"}},
        {"firmware update", 20961, {"corvane -update"}, {"close"}, {}},
        {"infrared", 20163, {"corvane -ir"}, {"close"}, {}},
        {"point mode variant 2: closes, starts nothing", 20703, {}, {"close"}, {}},
        {"banner 1 does not exist: ignored", 20402, {}, {}, {}},
        {"restart: a new device driver", 20501, {}, {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        startWithShippedFile(1);
        CNotifyDlg window(app_);
        // Only the device calls made by this command are compared; open, check and keys are
        // removed because the device thread may issue them at any time.
        const int touchCallsBefore = touch_.calls().size();
        const QByteArray fileBefore = ReadFile(app_.languageFile());
        const QPointer<CZarnicDriver> driverBefore = app_.driver();
        window.OnCommand(c.command);
        EXPECT_EQ(programs_.started, c.started);
        QStringList touch = touch_.calls().mid(touchCallsBefore);
        touch.removeAll("open");
        touch.removeAll("check");
        touch.removeAll("keys");
        EXPECT_EQ(touch, c.touch);
        const QByteArray fileAfter = ReadFile(app_.languageFile());
        for (const QString& write : c.iniWrites) {
            EXPECT_TRUE(fileAfter.contains(write.toUtf8())) << write.toStdString();
        }
        // With no writes expected, the file must stay byte for byte the same.
        if (c.iniWrites.isEmpty()) {
            EXPECT_EQ(fileAfter, fileBefore);
        }
        ASSERT_NE(app_.driver(), nullptr);
        // The QPointer becomes null when the old driver object is destroyed, which must happen
        // only on restart (20501).
        EXPECT_EQ(driverBefore.isNull(), c.command == 20501) << "a new driver on restart";
        app_.ExitInstance();
    }
}

TEST_F(TrayWindowTest, ToolWatchRunsWhenTheWatchCanAnswerAnewAndSoonAfterACommandOrAStart) {
    using std::chrono::milliseconds;
    startWithShippedFile(1);
    CNotifyDlg window(app_);
    const struct {
        milliseconds answerStands;
        milliseconds interval;
    } cases[] = {
        {milliseconds(2500), milliseconds(2500)},
        {std::chrono::seconds(60), CNotifyDlg::kToolWatchLongest},
        {milliseconds(10), CNotifyDlg::kToolWatchShortest},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answerStands.count());
        tools_.nextLook = c.answerStands;
        // Command 20402 is ignored, yet any command sets the shortest interval, because it may
        // have started the tool.
        window.OnCommand(20402);  // any command: it may have started the tool
        EXPECT_EQ(window.toolWatchInterval(), CNotifyDlg::kToolWatchShortest);
        const int asked = tools_.asked;
        // Waits for the watch to be asked again, after which the interval reflects the new answer.
        ASSERT_TRUE(QTest::qWaitFor([&] { return tools_.asked > asked; }, 60000));
        EXPECT_EQ(window.toolWatchInterval(), c.interval);
    }
    ASSERT_TRUE(tools_.startListener);
    tools_.nextLook = std::chrono::seconds(60);
    window.OnCommand(20402);
    const int asked = tools_.asked;
    ASSERT_TRUE(QTest::qWaitFor([&] { return tools_.asked > asked; }, 60000));
    EXPECT_EQ(window.toolWatchInterval(), CNotifyDlg::kToolWatchLongest);
    // The start listener that the window registered drops the interval to the shortest right away.
    tools_.startListener();
    EXPECT_EQ(window.toolWatchInterval(), CNotifyDlg::kToolWatchShortest) << "the tool may run";
}

TEST_F(TrayWindowTest, TheWatchsStartListenerEndsWithTheWindow) {
    startWithShippedFile(1);
    { CNotifyDlg window(app_); }
    // Destroying the window clears the listener it registered, so the watch is left with no call
    // into a window that is gone.
    EXPECT_FALSE(tools_.startListener);
}

TEST_F(TrayWindowTest, DeviceStateFromAnotherProgram) {
    startWithShippedFile(1);
    CNotifyDlg window(app_);
    const struct {
        int wParam;
        int lParam;
        bool present;
        QList<int> states;
    } cases[] = {
        {1006, 1, true, {159}}, {1006, 0, false, {0}}, {1006, 2, true, {159}},
        {1006, 3, true, {}},    {1005, 0, true, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 %2").arg(c.wParam).arg(c.lParam).toStdString());
        const int statesBefore = library_.states().size();
        // Stands for a message from another program arriving on the bus.
        bus_.command(c.wParam, c.lParam);
        EXPECT_EQ(window.devicePresentShown(), c.present);
        EXPECT_EQ(window.trayIcon().toolTip(), c.present
                                                   ? "Whiteboard driver - frame connected"
                                                   : "Whiteboard driver - no frame connected");
        // The device thread reports too; the first state after the command is the one told.
        const QList<int> told = library_.states().mid(statesBefore);
        if (!c.states.isEmpty()) {
            ASSERT_FALSE(told.isEmpty());
            // Only the first state after the command is compared, because the device thread may
            // report more afterwards.
            EXPECT_EQ(told.first(), c.states.first());
        }
    }
    EXPECT_TRUE(programs_.started.isEmpty());
}

TEST_F(TrayWindowTest, ExitTellsTheOtherProgramsAndEndsTheDeviceIo) {
    startWithShippedFile(1);
    CNotifyDlg window(app_);
    window.OnCommand(20162);
    // Exit sends command 1005 0 to the other programs and exactly one infrared line; ExitInstance
    // then drops the driver.
    EXPECT_TRUE(bus_.lines().contains("command 1005 0"));
    EXPECT_EQ(bus_.lines().filter("infrared").size(), 1);
    app_.ExitInstance();
    EXPECT_EQ(app_.driver(), nullptr);
}

}  // namespace

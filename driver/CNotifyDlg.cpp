/*
 * Drives the tray icon and its menu. The constructor shows the icon, connects driver signals as
 * queued calls, listens for desktop-bus commands and starts a single-shot timer that polls the
 * driver's tool watch. Menu choices and driver-posted commands both reach OnCommand, which
 * dispatches by command range. Calls go through WithDriver and are skipped when there is no
 * driver. The icon and tip follow the device presence last shown.
 */
#include "CNotifyDlg.h"

#include <QApplication>
#include <QCursor>
#include <QDebug>
#include <algorithm>

#include "CAboutDlg.h"
#include "CReadMeDlg.h"
#include "CZarnicDriverApp.h"
#include "MenuCommands.h"
#include "TrayMenu.h"
#include "platform/AdjustLibrary.h"
#include "platform/DesktopBus.h"
#include "platform/Dialogs.h"
#include "platform/ProcessWatch.h"

namespace {

bool InRange(int command, int first, int last) {
    return command >= first && command <= last;
}

}  // namespace

// menuStyle_ is empty for the IO driver type and holds the settings caption otherwise, including
// when there is no driver.
CNotifyDlg::CNotifyDlg(CZarnicDriverApp& app)
    : app_(app),
      menuStyle_(app.driver() != nullptr &&
                         app.driver()->GetDriverType() == CZarnicDriverApp::kIoDriverType
                     ? QString()
                     : app.texts()[DriverTexts::kSettingsCaption]) {
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/driver/icon.png")));
    tray_.setIcon(absentIcon_);
    RefreshTip();
    // A left click and a context click open the same menu; other activation reasons are ignored.
    connect(&tray_, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason r) {
        if (r == QSystemTrayIcon::Trigger || r == QSystemTrayIcon::Context) {
            ShowMenu();
        }
    });
    if (!QSystemTrayIcon::isSystemTrayAvailable()) {
        qDebug("no system tray is available: the driver runs without its icon and menu");
    }
    tray_.show();
    ConnectDriver();
    app_.deviceIo().bus.listenForCommands(
        [this](int wParam, int lParam) { OnWhiteboardCommand(wParam, lParam); });
    // The timer is single-shot so that each expiry picks the next interval. It starts at the
    // shortest interval, and a tool start resets it to the shortest.
    toolWatch_.setSingleShot(true);
    connect(&toolWatch_, &QTimer::timeout, this, &CNotifyDlg::WatchTool);
    toolWatch_.start(kToolWatchShortest);
    app_.deviceIo().tools.setStartListener([this] { toolWatch_.start(kToolWatchShortest); });
}

CNotifyDlg::~CNotifyDlg() {
    app_.deviceIo().tools.setStartListener(nullptr);
    tray_.hide();
}

// Queued connections run these handlers in this object's event loop after the driver emits. The
// method returns without connecting anything when there is no driver.
void CNotifyDlg::ConnectDriver() {
    CZarnicDriver* driver = app_.driver();
    if (driver == nullptr) {
        return;
    }
    connect(driver, &CZarnicDriver::devicePresenceChanged, this, &CNotifyDlg::ShowDevicePresent,
            Qt::QueuedConnection);
    connect(driver, &CZarnicDriver::commandPosted, this, &CNotifyDlg::OnCommand,
            Qt::QueuedConnection);
    connect(
        driver, &CZarnicDriver::shutdownPromptPosted, this,
        [this] { app_.deviceIo().bus.promptShutdown(); }, Qt::QueuedConnection);
}

// Without a driver, the next check comes at the longest interval. The driver's suggestion is
// clamped, so for example 0 ms becomes kToolWatchShortest.
void CNotifyDlg::WatchTool() {
    std::chrono::milliseconds next = kToolWatchLongest;
    WithDriver([&next](CZarnicDriver& d) { next = d.WatchTool(); });
    toolWatch_.start(std::clamp(next, kToolWatchShortest, kToolWatchLongest));
}

template <typename Call>
void CNotifyDlg::WithDriver(Call call) {
    if (CZarnicDriver* driver = app_.driver()) {
        call(*driver);
    }
}

// The menu is created on first use and rebuilt with the current banner on later opens.
void CNotifyDlg::ShowMenu() {
    const QPoint at = QCursor::pos();
    const QImage& banner = app_.banners().at(currentBanner_);
    if (menu_ == nullptr) {
        menu_ = std::make_unique<TrayMenu>(app_, banner, &menuStyle_);
    } else if (menu_->isVisible()) {
        return;  // a click on the icon while its menu is open
    } else {
        menu_->rebuild(banner);
    }
    // A command of 0 means nothing was chosen.
    const int command = TrayMenu::CommandOf(menu_->exec(at));
    if (command != 0) {
        OnCommand(command);
    }
}

void CNotifyDlg::OnCommand(int command) {
    using namespace MenuCommands;
    if (command == kAbout) {
        CAboutDlg about(app_.texts());
        app_.dialogs().run(about);
    } else if (command == kExit) {
        OnExit();
    } else if (command == kInfrared) {
        WithDriver([](CZarnicDriver& d) {
            if (d.GetDriverType() == CZarnicDriverApp::kIoDriverType) {
                d.OnInfraredCommand();
            }
        });
    } else if (InRange(command, kFirstLanguage, kLastLanguage)) {
        OnLanguageCommand(command);
    } else if (InRange(command, kFirstCalibration, kLastCalibration)) {
        WithDriver([command](CZarnicDriver& d) { d.OnCalibrationCommand(command); });
    } else if (InRange(command, kFirstBannerImage, kLastBannerImage)) {
        // The index is kept only when the app accepts it, so a refused choice leaves the previous
        // banner current; kFirstBannerImage + 2 selects index 2.
        if (app_.SelectBanner(command - kFirstBannerImage)) {
            currentBanner_ = command - kFirstBannerImage;
        }
    } else if (InRange(command, kFirstRestart, kLastRestart)) {
        // The driver is looked up again after the restart and its signals are connected.
        app_.RestartDeviceIo();
        ConnectDriver();
    } else if (InRange(command, kFirstPointMode, kLastPointMode)) {
        // Choosing the mode already selected does nothing. A variant, below, is applied even when
        // the mode matches, and it also passes kPointModeVariantCalibration plus the mode to an IO
        // driver.
        if (command - kFirstPointMode != app_.settings().pointModeSelect) {
            app_.SelectPointMode(command - kFirstPointMode);
            RefreshTip();
        }
    } else if (InRange(command, kFirstPointModeVariant, kLastPointModeVariant)) {
        const int mode = command - kFirstPointModeVariant;
        app_.SelectPointMode(mode);
        RefreshTip();
        WithDriver([mode](CZarnicDriver& d) {
            if (d.GetDriverType() == CZarnicDriverApp::kIoDriverType) {
                d.OnCalibrationCommand(kPointModeVariantCalibration + mode);
            }
        });
    } else if (command == kReadMe) {
        CReadMeDlg readMe(app_.texts());
        app_.dialogs().run(readMe);
    } else if (InRange(command, kFirstSignal, kLastSignal)) {
        WithDriver([command](CZarnicDriver& d) { d.OnSignalCommand(command); });
    } else if (InRange(command, kFirstSettings, kLastSettings)) {
        WithDriver([command](CZarnicDriver& d) { d.OnSettingsCommand(command); });
    }
    // The command may have started the tool: the watch follows it from now on.
    toolWatch_.start(kToolWatchShortest);
}

// The language reload and list rebuild run only when the language changes, but the driver receives
// every language command.
void CNotifyDlg::OnLanguageCommand(int command) {
    const int language = command - MenuCommands::kFirstLanguage;
    if (language != app_.settings().languageSelect) {
        app_.LoadLanguage(language);
        app_.RebuildFunctionLists();
        RefreshTip();
    }
    WithDriver([command](CZarnicDriver& d) { d.OnLanguageCommand(command); });
}

// The stop flag is raised before the end broadcast, and the application then leaves its event loop
// with 0.
void CNotifyDlg::OnExit() {
    WithDriver([](CZarnicDriver& d) { d.RaiseStopFlag(); });
    DesktopBus& bus = app_.deviceIo().bus;
    bus.broadcastCommand(DesktopBus::kCommandDriverEnds, 0);
    bus.notifyInfraredHelper();
    QApplication::exit(0);
}

// Only kCommandDeviceState with lParam 0, 1 or 2 is handled: 0 means absent, and 1 or 2 means
// present. The driver, the tray and the adjust library are all updated from it.
void CNotifyDlg::OnWhiteboardCommand(int wParam, int lParam) {
    if (wParam != DesktopBus::kCommandDeviceState || lParam < 0 || lParam > 2) {
        return;
    }
    const bool present = lParam != 0;
    WithDriver([present](CZarnicDriver& d) {
        d.OnCalibrationCommand(present ? MenuCommands::kDeviceStatePresent
                                       : MenuCommands::kDeviceStateAbsent);
        // The device thread's next pass sets the icon to what it finds.
        d.OnTrayIconSwitched();
    });
    ShowDevicePresent(present);
    app_.deviceIo().library.setDeviceState(present ? AdjustLibrary::kDevicePresent
                                                   : AdjustLibrary::kDeviceAbsent);
}

// The first report always sets the icon, even when it says absent like the icon set in the
// constructor.
void CNotifyDlg::ShowDevicePresent(bool present) {
    // The device thread reports every 500 ms; the icon changes only with the state.
    if (present != presentShown_ || !presenceKnown_) {
        presentShown_ = present;
        presenceKnown_ = true;
        tray_.setIcon(present ? presentIcon_ : absentIcon_);
        RefreshTip();
    }
}

// The tip names the frame's state once the device I/O has told it.
void CNotifyDlg::RefreshTip() {
    const DriverTexts& texts = app_.texts();
    QString tip = texts[DriverTexts::kTip];
    if (presenceKnown_) {
        tip += QStringLiteral(" - ") +
               texts[presentShown_ ? DriverTexts::kFramePresentTip : DriverTexts::kFrameAbsentTip];
    }
    // The tip is cut to kMaxTipLength characters, so a long translated tip loses its tail.
    tray_.setToolTip(tip.left(kMaxTipLength));
}

#pragma once

#include <QObject>
#include <QSystemTrayIcon>
#include <QTimer>
#include <chrono>
#include <memory>

#include "MenuItemStyle.h"

class TrayMenu;

class CZarnicDriverApp;

// The driver's hidden main window: the tray icon with its popup menu, the commands of the menu
// and of the other parts of the driver, whiteboard commands from other programs, and the timer of
// the tool watch. Without a system tray the driver runs on without its icon and says so once on
// the debug channel.
class CNotifyDlg : public QObject {
    Q_OBJECT
public:
    // The tool watch runs every 100 ms while there is something to follow (a tool starting or
    // running). Otherwise it runs when the watch can answer anew or says the tool may have
    // started, at the latest every 4 s: an idle driver does not wake ten times a second to learn
    // nothing.
    static constexpr std::chrono::milliseconds kToolWatchShortest{100};
    static constexpr std::chrono::milliseconds kToolWatchLongest{4000};
    // The longest tool tip the tray takes.
    static constexpr int kMaxTipLength = 127;

    explicit CNotifyDlg(CZarnicDriverApp& app);
    ~CNotifyDlg() override;

    bool devicePresentShown() const { return presentShown_; }
    const QSystemTrayIcon& trayIcon() const { return tray_; }
    int currentBanner() const { return currentBanner_; }
    std::chrono::milliseconds toolWatchInterval() const { return toolWatch_.intervalAsDuration(); }

public slots:
    // A command of the table: from the menu, from an edge key, or from a test.
    void OnCommand(int command);
    // The popup menu at the cursor, as a click on the tray icon opens it.
    void ShowMenu();
    // A whiteboard command from another program.
    void OnWhiteboardCommand(int wParam, int lParam);

private:
    void ConnectDriver();
    // Runs the watch and sets the timer for its next run.
    void WatchTool();
    void ShowDevicePresent(bool present);
    void RefreshTip();
    void OnLanguageCommand(int command);
    void OnExit();
    // Passes the command on to the device driver object, if there is one.
    template <typename Call>
    void WithDriver(Call call);

    CZarnicDriverApp& app_;
    // Loaded once: every new icon object would take new entries in Qt's picture cache.
    const QIcon presentIcon_{QStringLiteral(":/driver/icons/present.png")};
    const QIcon absentIcon_{QStringLiteral(":/driver/icons/absent.png")};
    QSystemTrayIcon tray_;
    QTimer toolWatch_;
    MenuItemStyle menuStyle_;
    std::unique_ptr<TrayMenu> menu_;  // made at the first click, after the style
    int currentBanner_ = 0;
    bool presentShown_ = false;
    // The device I/O has told the frame's state at least once.
    bool presenceKnown_ = false;
};

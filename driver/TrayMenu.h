#pragma once

#include <QIcon>
#include <QMenu>
#include <map>
#include <string>

class CZarnicDriverApp;
class QStyle;

// The tray icon's popup menu: the banner, the signal, calibration, language and settings submenus
// with the items of the driver's lists, then read-me, about and exit. Every item carries its
// command identifier. Its items are built anew for every click (rebuild), in the same menu
// windows and with icons loaded once: each new menu window leaves a little memory behind in the
// window system's GL layer, and each new icon object new entries in Qt's picture cache, which a
// driver that runs for weeks cannot afford.
class TrayMenu : public QMenu {
    Q_OBJECT
public:
    // style: the item painting of the menu and its submenus; it must outlive the menu.
    TrayMenu(const CZarnicDriverApp& app, const QImage& banner, QStyle* style);
    // Every item anew from the driver's lists and texts, with this banner.
    void rebuild(const QImage& banner);
    // The command identifier of a chosen item; 0 for none.
    static int CommandOf(const QAction* action);

private:
    void addSubmenu(QMenu& submenu, const QString& caption, const QStringList& items,
                    int firstCommand);
    QAction* addCommand(QMenu& menu, const QString& text, int command);
    // The icon the item shows: by its text, or the check mark for the language in use.
    QIcon iconFor(const QString& text, int command) const;

    const CZarnicDriverApp& app_;
    QStyle* style_;
    QMenu signal_;
    QMenu calibration_;
    QMenu language_;
    QMenu settings_;
    std::map<std::string, QIcon> icons_;
};

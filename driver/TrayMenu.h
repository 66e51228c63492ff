#pragma once

#include <QIcon>
#include <QMenu>

class CZarnicDriverApp;
class QStyle;

// The tray icon's popup menu, built anew for every click: the banner, the signal, calibration,
// language and settings submenus with the items of the driver's lists, then read-me, about and
// exit. Every item carries its command identifier.
class TrayMenu : public QMenu {
    Q_OBJECT
public:
    // style: the item painting of the menu and its submenus; it must outlive the menu.
    TrayMenu(const CZarnicDriverApp& app, const QImage& banner, QStyle* style);
    // The command identifier of a chosen item; 0 for none.
    static int CommandOf(const QAction* action);

private:
    void addSubmenu(const QString& caption, const QStringList& items, int firstCommand);
    QAction* addCommand(QMenu& menu, const QString& text, int command);
    // The icon the item shows: by its text, or the check mark for the language in use.
    QIcon iconFor(const QString& text, int command) const;

    const CZarnicDriverApp& app_;
    QStyle* style_;
};

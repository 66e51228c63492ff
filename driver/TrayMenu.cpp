/*
 * Builds the tray popup: a disabled banner item, four submenus filled from the app's lists, then
 * read-me, about and exit. Each action stores its command identifier as its data, which CommandOf
 * reads back, and iconFor picks icons by matching captions against the current texts. rebuild
 * clears and refills everything, so it can run again after texts or lists change.
 */
#include "TrayMenu.h"

#include <QWidgetAction>

#include "BannerItem.h"
#include "CZarnicDriverApp.h"
#include "MenuCommands.h"

TrayMenu::TrayMenu(const CZarnicDriverApp& app, const QImage& banner, QStyle* style)
    : app_(app),
      style_(style),
      signal_(this),
      calibration_(this),
      language_(this),
      settings_(this) {
    // iconFor looks icons up with at(), so every name it asks for must be loaded here.
    for (const char* name : {"adjust", "settings", "info", "exit", "check"}) {
        icons_.emplace(
            name, QIcon(QStringLiteral(":/driver/icons/%1.png").arg(QString::fromLatin1(name))));
    }
    setStyle(style_);
    for (QMenu* submenu : {&signal_, &calibration_, &language_, &settings_}) {
        submenu->setStyle(style_);
    }
    rebuild(banner);
}

void TrayMenu::rebuild(const QImage& banner) {
    clear();
    auto* bannerAction = new QWidgetAction(this);
    bannerAction->setDefaultWidget(new BannerItem(banner));
    bannerAction->setData(MenuCommands::kBanner);
    bannerAction->setEnabled(false);
    addAction(bannerAction);

    const DriverTexts& texts = app_.texts();
    // Signal and settings items start one past their first identifiers, calibration and language
    // items at them, so the first language item is kFirstLanguage, language 0.
    addSubmenu(signal_, texts[DriverTexts::kSignalCaption], app_.signalItems(),
               MenuCommands::kFirstSignal + 1);
    addSubmenu(calibration_, texts[DriverTexts::kCalibrationCaption], app_.calibrationTools(),
               MenuCommands::kFirstCalibration);
    addSubmenu(language_, texts[DriverTexts::kLanguageCaption], app_.languageNames(),
               MenuCommands::kFirstLanguage);
    addSubmenu(settings_, texts[DriverTexts::kSettingsCaption], app_.settingsItems(),
               MenuCommands::kFirstSettings + 1);
    addSeparator();
    addCommand(*this, texts[DriverTexts::kReadMeCaption], MenuCommands::kReadMe);
    addCommand(*this, texts[DriverTexts::kAboutCaption], MenuCommands::kAbout);
    addSeparator();
    addCommand(*this, texts[DriverTexts::kExitCaption], MenuCommands::kExit);
}

int TrayMenu::CommandOf(const QAction* action) {
    // A null action or one without data gives 0, and so does a submenu's own action, which gets no
    // data.
    return action == nullptr ? 0 : action->data().toInt();
}

void TrayMenu::addSubmenu(QMenu& submenu, const QString& caption, const QStringList& items,
                          int firstCommand) {
    // Clearing first keeps a second rebuild from adding the items twice.
    submenu.clear();
    submenu.setTitle(caption);
    submenu.menuAction()->setIcon(iconFor(caption, 0));
    for (int i = 0; i < items.size(); ++i) {
        addCommand(submenu, items[i], firstCommand + i);
    }
    addMenu(&submenu);
}

QAction* TrayMenu::addCommand(QMenu& menu, const QString& text, int command) {
    QAction* action = menu.addAction(iconFor(text, command), text);
    action->setData(command);
    return action;
}

QIcon TrayMenu::iconFor(const QString& text, int command) const {
    const DriverTexts& texts = app_.texts();
    const struct {
        DriverTexts::Text first;
        DriverTexts::Text second;
        const char* icon;
    } byCaption[] = {
        {DriverTexts::kSignalCaption, DriverTexts::kCalibrationCaption, "adjust"},
        {DriverTexts::kLanguageCaption, DriverTexts::kSettingsCaption, "settings"},
        {DriverTexts::kReadMeCaption, DriverTexts::kAboutCaption, "info"},
        {DriverTexts::kExitCaption, DriverTexts::kExitCaption, "exit"},
    };
    for (const auto& rule : byCaption) {
        // Any text equal to one of the pair's current texts gets that icon, whether it is a
        // submenu title or an item.
        if (text == texts[rule.first] || text == texts[rule.second]) {
            return icons_.at(rule.icon);
        }
    }
    // Compared as an offset: a language number from the file may be as large as an int gets.
    if (command - MenuCommands::kFirstLanguage == app_.settings().languageSelect) {
        return icons_.at("check");
    }
    return {};
}

/*
 * Runs the driver from start-up to exit. The data folder is made and entered, and the shipped
 * language file is copied there on the first start. The banners are loaded, the stored language is
 * loaded, a second start is refused, the device I/O is started, and the tray window's event loop
 * runs. All settings, texts and menu lists come from the INI language file: counts and selections
 * from section "Language", item texts from that language's own section. The device driver object
 * gets hooks that call back into this object, so ExitInstance releases it while the app still
 * exists.
 */
#include "CZarnicDriverApp.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <algorithm>
#include <cstdio>

#include "CDlgTiaoPingPw.h"
#include "CMYDialogAbout.h"
#include "CNotifyDlg.h"
#include "CZarnicDriver_IO.h"
#include "LanguageIdentity.h"
#include "ShippedFiles.h"
#include "ToolLanguages.h"
#include "platform/AdjustLibrary.h"
#include "platform/DesktopBus.h"
#include "platform/Dialogs.h"
#include "platform/Folders.h"
#include "platform/ImageDecoder.h"
#include "platform/IniFile.h"
#include "platform/ProgramStarter.h"
#include "platform/SingleInstance.h"

namespace {

// Holds the counts, the selections and the name of each language; the item texts live in the
// per-language sections.
const QString kSettingsSection = QStringLiteral("Language");
// The tool's number of the language the driver last passed on; missing before the first.
constexpr const char* kToolLanguagePassedKey = "ToolLanguagePassed";

// Serves twice: as a key in "Language" holding that language's name, and as the section holding
// its texts; for example, 3 gives "Language_3".
QString LanguageSection(int language) {
    return QStringLiteral("Language_%1").arg(language);
}

// The setting tool's language options for languages 0 to 4.
constexpr const char* kToolLanguageOptions[] = {"-a", "-b", "-c", "-d", "-e"};

}  // namespace

// Members start in their declared order, so dataFolder_ is ready for languageFile_, and texts_ is
// ready for title_ before any language is loaded.
CZarnicDriverApp::CZarnicDriverApp(DriverPlatform platform, DeviceIoPlatform io)
    : platform_(platform),
      io_(io),
      dataFolder_(platform_.folders.localDataFolder() + '/' + kDataFolderName),
      programFolder_(platform_.folders.programFolder()),
      languageFile_(dataFolder_ + '/' + kLanguageFileName),
      title_(texts_[DriverTexts::kTip]) {}

CZarnicDriverApp::~CZarnicDriverApp() = default;

bool CZarnicDriverApp::InitInstance() {
    // The data folder comes first, because the language file is copied into it and then read from
    // it.
    EnterDataFolder();
    CopyShippedLanguageFile();
    banners_.load(platform_.images,
                  ShippedFiles::Locate(programFolder_, kProgramName, QStringLiteral("bk")));
    LoadLanguage(-1);
    // The title is taken anew from the loaded language; boxes shown before this line, such as the
    // missing-file box, still use the earlier title.
    title_ = texts_[DriverTexts::kTip];
    // A signal during the language box ended only the box.
    if (EndRequested() || RefuseSecondInstance()) {
        return false;
    }
    // Comes after the instance check, so a refused second start never binds the library or touches
    // the frame.
    BindAndStartDeviceIo();
    RunMainWindow();
    return false;
}

int CZarnicDriverApp::ExitInstance() {
    banners_.clear();
    // Ends the device and key threads.
    driver_.reset();
    // Zero matches "no device driver object", as SetDriverType documents.
    driverType_ = 0;
    return 0;
}

void CZarnicDriverApp::BindAndStartDeviceIo() {
    // When binding fails, no device driver object is made and driver() stays null.
    if (io_.library.bind()) {
        RestartDeviceIo();
    }
}

void CZarnicDriverApp::RestartDeviceIo() {
    // The old object is destroyed before the new one is built, so two sets of threads never work
    // on the frame at once.
    driver_.reset();
    driver_ = std::make_unique<CZarnicDriver_IO>(
        io_, CZarnicDriver_IO::Hooks{
                 [this] { RebuildFunctionLists(); }, [this] { return PassLevelingLock(); },
                 [this](int language) { return ToolLanguageOf(language); },
                 [this](int toolLanguage) { NoteToolLanguagePassed(toolLanguage); },
                 [this] { io_.bus.notifyUser(title_, texts_[DriverTexts::kStopPipeMessage]); }});
    // Must be set before Start, because Start calls the rebuildLists hook and RebuildFunctionLists
    // chooses its branch by driverType_.
    driverType_ = driver_->GetDriverType();
    driver_->Start();
}

bool CZarnicDriverApp::PassLevelingLock() {
    const QString passwordFile =
        ShippedFiles::Locate(programFolder_, kProgramName, CDlgTiaoPingPw::kPasswordFileName);
    CDlgTiaoPingPw lock(texts_, platform_.ini, platform_.dialogs, passwordFile, title_);
    // Both are needed: a dialog that was accepted with a wrong password still gives false.
    return platform_.dialogs.run(lock) == QDialog::Accepted && lock.passwordResult() == 1;
}

bool CZarnicDriverApp::SelectBanner(int index) {
    // With three banners and a stored choice of 1: index 1 or 3 gives false and writes nothing,
    // while index 2 is stored and gives true.
    if (index == settings_.interfaceSelect || index < 0 || index >= banners_.count()) {
        return false;
    }
    settings_.interfaceSelect = index;
    // Writes to the same key that LoadLanguage reads back at the next start.
    platform_.ini.write(languageFile_, kSettingsSection, QStringLiteral("InterfaceSelect"),
                        QString::number(index));
    return true;
}

void CZarnicDriverApp::EnterDataFolder() {
    QDir().mkpath(dataFolder_);
    // A failed change is only printed; start-up goes on in the old working folder.
    if (!QDir::setCurrent(dataFolder_)) {
        std::fprintf(stderr, "SetCurrentDirectory failed %s\n", qPrintable(dataFolder_));
    }
}

void CZarnicDriverApp::CopyShippedLanguageFile() {
    const QString shipped = ShippedFiles::Locate(programFolder_, kProgramName, kLanguageFileName);
    // Copies only when the file is missing and the shipped one exists, so the user's own file is
    // never replaced.
    if (!QFile::exists(languageFile_) && QFile::exists(shipped) &&
        QFile::copy(shipped, languageFile_)) {
        // Runs only after a successful copy, so a language the user picked earlier is never
        // overridden.
        SelectDesktopLanguage();
    }
}

void CZarnicDriverApp::SelectDesktopLanguage() {
    const int count = std::clamp(ReadLanguageInt("LanguageCount", 0), 0, kMaxLanguages);
    QStringList names;
    for (int language = 0; language < count; ++language) {
        // Missing names are kept as empty entries, so a position in names stays equal to the
        // language number that IndexIn returns.
        names << platform_.ini.readString(languageFile_, kSettingsSection,
                                          LanguageSection(language), {});
    }
    const int desktop = LanguageIdentity::IndexIn(names, LanguageIdentity::OfDesktop());
    // A negative index leaves the shipped LanguageSelect as it is.
    if (desktop >= 0) {
        platform_.ini.write(languageFile_, kSettingsSection, QStringLiteral("LanguageSelect"),
                            QString::number(desktop));
    }
}

void CZarnicDriverApp::LoadLanguage(int selection) {
    // Without the file, built-in one-language lists are used and the message box is shown, but
    // nothing is read from the file and texts_ is not reloaded.
    if (!QFile::exists(languageFile_)) {
        calibrationTools_ = QStringList{QStringLiteral("软按键定位"), QStringLiteral("标准定位")};
        languageNames_ = QStringList{QStringLiteral("中文")};
        settings_.languageSelect = 0;
        platform_.dialogs.showMessage(title_, texts_[DriverTexts::kIniMissingMessage],
                                      Dialogs::Icon::kNone);
        return;
    }
    settings_.languageCount = std::clamp(ReadLanguageInt("LanguageCount", 0), 0, kMaxLanguages);
    // Only the start-up load passes the language to the setting tool; a switch from the menu does
    // not.
    if (selection == -1) {
        settings_.languageSelect = ReadLanguageInt("LanguageSelect", 0);
        PassLanguageToTool();
    } else {
        // The stored value is written before anything is cleared, so a failed switch returns with
        // the old selection and the old menu lists intact.
        if (!platform_.ini.write(languageFile_, kSettingsSection, QStringLiteral("LanguageSelect"),
                                 QString::number(selection))) {
            platform_.dialogs.showMessage(title_, texts_[DriverTexts::kLanguageFailedMessage],
                                          Dialogs::Icon::kNone);
            return;
        }
        settings_.languageSelect = selection;
    }
    settings_.interfaceSelect = ReadLanguageInt("InterfaceSelect", 0);
    languageNames_.clear();
    calibrationTools_.clear();
    signalItems_.clear();
    settingsItems_.clear();
    settings_.adjustToolCount =
        std::clamp(ReadLanguageInt("AdjustToolCount", 0), 0, kMaxAdjustTools);

    // Texts and lists are loaded only for an in-range selection that has a non-empty name; for
    // example, LanguageCount 2 with LanguageSelect 5 leaves every list empty.
    const int select = settings_.languageSelect;
    if (select >= 0 && select < settings_.languageCount &&
        !platform_.ini.readString(languageFile_, kSettingsSection, LanguageSection(select), {})
             .isEmpty()) {
        LoadLanguageSection(LanguageSection(select));
    }
    // The driver is told only after the lists are rebuilt.
    if (driver_) {
        driver_->OnLanguageLoaded();
    }
}

void CZarnicDriverApp::LoadLanguageSection(const QString& section) {
    texts_.load(platform_.ini, languageFile_, section);
    AppendSignalAndSettingsItems(section);
    for (int tool = 1; tool <= settings_.adjustToolCount; ++tool) {
        // A missing key gives the fallback text, so every tool up to AdjustToolCount gets an item.
        AppendItem(calibrationTools_, section, QStringLiteral("adjust_0_%1").arg(tool), "定位");
    }
    // Read from section "Language", not from the language's own section.
    settings_.pointModeSelect = ReadLanguageInt("PointModeSelect", 0);
    for (int language = 0; language < settings_.languageCount; ++language) {
        // Empty or missing names are skipped, so a position in languageNames_ equals a language
        // number only when every name is present.
        AppendItem(languageNames_, section, QStringLiteral("sLanguage_%1").arg(language), "");
    }
}

// Leaves languageNames_ alone. Any other driver type gets only the adjust_ tools, and its signal
// and settings lists stay empty.
void CZarnicDriverApp::RebuildFunctionLists() {
    calibrationTools_.clear();
    settingsItems_.clear();
    signalItems_.clear();
    settings_.adjustToolCount =
        std::clamp(ReadLanguageInt("AdjustToolCount", 0), 0, kMaxAdjustTools);
    const QString section = LanguageSection(settings_.languageSelect);
    if (driverType_ == kIoDriverType) {
        AppendSignalAndSettingsItems(section);
        // The positions decide the menu command of each item: 4 points, 16 points, keys.
        for (const int tool : {1, 5, 8}) {
            AppendItem(calibrationTools_, section, QStringLiteral("adjust_0_%1").arg(tool), "定位");
        }
        return;
    }
    for (int tool = 0; tool < settings_.adjustToolCount; ++tool) {
        AppendItem(calibrationTools_, section, QStringLiteral("adjust_%1").arg(tool), "定位");
    }
}

int CZarnicDriverApp::ToolLanguageOf(int language) {
    const QString name =
        platform_.ini.readString(languageFile_, kSettingsSection, LanguageSection(language), {});
    // ToolLanguages is built anew on each call from the data and program folders.
    return ToolLanguages(platform_.folders.localDataFolder(), programFolder_)
        .numberOf(name, language);
}

void CZarnicDriverApp::NoteToolLanguagePassed(int toolLanguage) {
    // Skips the write when the stored value is already this number.
    if (toolLanguage == ReadLanguageInt(kToolLanguagePassedKey, -1)) {
        return;
    }
    platform_.ini.write(languageFile_, kSettingsSection,
                        QString::fromLatin1(kToolLanguagePassedKey), QString::number(toolLanguage));
}

void CZarnicDriverApp::PassLanguageToTool() {
    const int toolLanguage = ToolLanguageOf(settings_.languageSelect);
    // The range is the five entries of kToolLanguageOptions. A missing key reads as -1, so the
    // first valid number is always passed.
    if (toolLanguage < 0 || toolLanguage >= static_cast<int>(std::size(kToolLanguageOptions)) ||
        toolLanguage == ReadLanguageInt(kToolLanguagePassedKey, -1)) {
        return;
    }
    if (platform_.programs.start(QString::fromLatin1(kToolProgram),
                                 {QString::fromLatin1(kToolLanguageOptions[toolLanguage])})) {
        // Recorded only when the tool started, so a failed start is tried again at the next
        // start-up.
        NoteToolLanguagePassed(toolLanguage);
    }
}

bool CZarnicDriverApp::RefuseSecondInstance() {
    if (platform_.instance.claim()) {
        return false;
    }
    // When another instance has marked its window, the About dialog is shown; without a marked
    // window, a warning box is shown.
    if (platform_.instance.markedWindowExists()) {
        CMYDialogAbout notice(texts_);
        platform_.dialogs.run(notice);
    } else {
        platform_.dialogs.showMessage(title_, texts_[DriverTexts::kRunningMessage],
                                      Dialogs::Icon::kExclamation);
    }
    return true;
}

void CZarnicDriverApp::RunMainWindow() {
    // A signal that came while no loop ran would not end the one about to start; one that comes
    // after this look ends it.
    if (EndRequested()) {
        return;
    }
    // The window lives on the stack for the whole loop. It is marked only once built and unmarked
    // once the loop has returned.
    CNotifyDlg window(*this);
    platform_.instance.markMainWindow();
    QApplication::exec();
    platform_.instance.unmarkMainWindow();
}

bool CZarnicDriverApp::EndRequested() const {
    // An empty end function counts as no request.
    return platform_.endRequested && platform_.endRequested();
}

int CZarnicDriverApp::ReadLanguageInt(const char* key, int fallback) {
    return platform_.ini.readInt(languageFile_, kSettingsSection, QString::fromLatin1(key),
                                 fallback);
}

void CZarnicDriverApp::AppendItem(QStringList& list, const QString& section, const QString& key,
                                  const char* fallback) {
    const QString item =
        platform_.ini.readString(languageFile_, section, key, QString::fromUtf8(fallback));
    // An empty value from the file drops the item, even when a fallback exists.
    if (!item.isEmpty()) {
        list << item;
    }
}

void CZarnicDriverApp::AppendSignalAndSettingsItems(const QString& section) {
    AppendItem(signalItems_, section, QStringLiteral("image_adjust_0"), "调节信号");
    AppendItem(signalItems_, section, QStringLiteral("image_adjust_1"), "调节光轴");
    AppendItem(settingsItems_, section, QStringLiteral("sysSetting_0"), "固件升级");
    AppendItem(settingsItems_, section, QStringLiteral("sysSetting_1"), "系统设置");
}

#pragma once

#include <QString>
#include <QStringList>
#include <memory>

#include "BannerImages.h"
#include "CZarnicDriver.h"
#include "DeviceIoPlatform.h"
#include "DriverTexts.h"
#include "platform/DriverPlatform.h"

// The driver's settings from section "Language" of the language file.
struct DriverSettings {
    int languageCount = 0;
    int languageSelect = 0;
    int interfaceSelect = 0;
    int adjustToolCount = 0;
    int pointModeSelect = 0;
};

// The driver as a whole: start-up, the language file with the texts and menu lists it gives, the
// banner pictures, one driver per session, and the orderly end.
class CZarnicDriverApp {
public:
    static constexpr const char* kDataFolderName = "Lodrin";
    static constexpr const char* kLanguageFileName = "ZarnicDriver_language.ini";
    static constexpr const char* kToolProgram = "corvane";
    // The driver's own program name: installed, its shipped files are in ../share/zarnicdriver/.
    static constexpr const char* kProgramName = "zarnicdriver";
    // Type of the device driver object that talks to the frame; it gets the fixed menu lists.
    static constexpr int kIoDriverType = 4446;
    // Counts from the language file are kept to what the menu's identifier ranges can hold, so
    // that a damaged file cannot keep the driver reading for minutes.
    static constexpr int kMaxLanguages = 100;
    static constexpr int kMaxAdjustTools = 100;

    CZarnicDriverApp(DriverPlatform platform, DeviceIoPlatform io);
    ~CZarnicDriverApp();
    CZarnicDriverApp(const CZarnicDriverApp&) = delete;
    CZarnicDriverApp& operator=(const CZarnicDriverApp&) = delete;

    // Start-up, then the main window until the driver is asked to end. Always false: there is
    // nothing left to run afterwards, whether the driver ran or ended early as a second start.
    bool InitInstance();
    int ExitInstance();
    // selection -1: the start-up load, with the language stored in the file, which is also
    // passed on to the setting tool when it is not the one last passed. Any other value: switch
    // to that language and store it.
    void LoadLanguage(int selection);
    // The setting tool's number for the driver's language (its option is "-a" for 0 ...); -1
    // when the tool lacks that language.
    int ToolLanguageOf(int language);
    // Keeps the tool language last passed on, so that a later start leaves the user's own choice
    // in the tool alone unless the driver's language has changed since.
    void NoteToolLanguagePassed(int toolLanguage);
    // Rebuilds the calibration, signal and settings items for the device driver in use.
    void RebuildFunctionLists();

    // Type of the running device driver object; 0 while there is none.
    void SetDriverType(int type) { driverType_ = type; }
    // Binds the adjustment library; only with all of it does the device I/O start.
    void BindAndStartDeviceIo();
    // A new device driver object in place of the old one, whether or not the library is bound.
    void RestartDeviceIo();
    // The device driver object; null while device I/O never started.
    CZarnicDriver* driver() const { return driver_.get(); }
    const DeviceIoPlatform& deviceIo() const { return io_; }
    Dialogs& dialogs() const { return platform_.dialogs; }
    // Stores banner picture n as the user's choice; false when it is the stored choice already
    // or there is no such picture.
    bool SelectBanner(int index);
    void SelectPointMode(int mode) { settings_.pointModeSelect = mode; }

    const DriverTexts& texts() const { return texts_; }
    const DriverSettings& settings() const { return settings_; }
    const QStringList& languageNames() const { return languageNames_; }
    const QStringList& calibrationTools() const { return calibrationTools_; }
    const QStringList& signalItems() const { return signalItems_; }
    const QStringList& settingsItems() const { return settingsItems_; }
    const BannerImages& banners() const { return banners_; }
    const QString& languageFile() const { return languageFile_; }
    const QString& programFolder() const { return programFolder_; }
    // The title of the driver's message boxes.
    const QString& title() const { return title_; }

private:
    void EnterDataFolder();
    // The first start takes the language file shipped beside the program.
    void CopyShippedLanguageFile();
    // A language file new to the data folder starts in the desktop's language when it has it.
    void SelectDesktopLanguage();
    // At start-up: passes the driver's language to the tool unless it was the last one passed.
    void PassLanguageToTool();
    void LoadLanguageSection(const QString& section);
    // True when another driver runs; the user is told so.
    bool RefuseSecondInstance();
    void RunMainWindow();
    bool EndRequested() const;
    // The leveling lock in front of the signal adjustment; true for the right password.
    bool PassLevelingLock();
    int ReadLanguageInt(const char* key, int fallback);
    // Appends the value (or the fallback for a missing key) unless it is empty.
    void AppendItem(QStringList& list, const QString& section, const QString& key,
                    const char* fallback);
    void AppendSignalAndSettingsItems(const QString& section);

    DriverPlatform platform_;
    DeviceIoPlatform io_;
    std::unique_ptr<CZarnicDriver> driver_;
    DriverTexts texts_;
    DriverSettings settings_;
    QStringList languageNames_;
    QStringList calibrationTools_;
    QStringList signalItems_;
    QStringList settingsItems_;
    BannerImages banners_;
    QString dataFolder_;
    QString programFolder_;
    QString languageFile_;
    QString title_;
    int driverType_ = 0;
};

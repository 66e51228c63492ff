// corvane: the touch frame's setting tool. Without an option it opens the full tool; with one
// job option it opens only that job through the launcher; with nothing but a language argument it
// stores the language and ends.

#include <QApplication>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextCodec>
#include <memory>

#include "AdjustSignal.h"
#include "GetLanguage.h"
#include "LanguageTexts.h"
#include "ShippedFiles.h"
#include "SingleTool.h"
#include "ToolSettings.h"
#include "UiScript.h"
#include "UserSettingsFile.h"

namespace {

// The per-user data folder is the working folder: the language file and Corvane.bat live there.
// When it cannot be made or entered the tool says so and works in a private temporary folder
// with the built-in texts, rather than writing its files into whatever folder it was started
// from. False in that case.
bool EnterDataFolder(std::unique_ptr<QTemporaryDir>& fallback) {
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    if (!folder.isEmpty() && QDir().mkpath(folder) && QDir::setCurrent(folder)) {
        qDebug() << folder;
        return true;
    }
    qWarning().noquote() << "cannot use the data folder" << folder
                         << "(it cannot be created or entered); settings and the language "
                            "choice will not be kept this time";
    fallback = std::make_unique<QTemporaryDir>();
    if (!fallback->isValid() || !QDir::setCurrent(fallback->path())) {
        qWarning().noquote() << "no temporary folder either; files go to" << QDir::currentPath();
    }
    return false;
}

// The first start takes the language file shipped with the program (beside it, or installed in
// ../share/corvane/); a copy the data folder already has is never overwritten.
void CopyLanguageFile() {
    const QString name = QString::fromLatin1(LanguageTexts::kFileName);
    const QString shipped = ShippedFiles::Locate(QCoreApplication::applicationDirPath(),
                                                 QStringLiteral("corvane"), name);
    if (!QFile::exists(name) && QFile::exists(shipped) && QFile::copy(shipped, name)) {
        qDebug() << "copied:" << shipped;
    }
}

// A start with only a language argument: byte 0 of Corvane.bat takes the language, the other
// nine bytes keep their values.
int StoreLanguage(int languageCount) {
    UserSettingsFile::Read();
    UserSettingsFile::block()[0] =
        toolSettings.m_languageNum < languageCount ? toolSettings.m_languageNum : 0;
    UserSettingsFile::Rewrite();
    return 0;
}

int RunFullTool() {
    AdjustSignal window;
    window.show();
    UiScript::StartFromEnvironment();
    return QApplication::exec();
}

// A start with a language argument and no job option only stores the language: it needs no
// display, so it also works where no desktop session is up yet.
bool IsLanguageOnlyStart(int argc, char** argv) {
    bool language = false;
    for (int i = 1; i < argc; ++i) {
        if (JobOfOption(argv[i]) != 0) {
            return false;
        }
        language = language || LanguageOfArgument(argv[i]) >= 0;
    }
    return language;
}

int Start(int argc, char** argv) {
    QCoreApplication::setApplicationName(QStringLiteral("Corvane"));
    std::unique_ptr<QTemporaryDir> fallbackFolder;
    const bool dataFolderUsable = EnterDataFolder(fallbackFolder);
    CopyLanguageFile();
    QTextCodec::setCodecForLocale(QTextCodec::codecForName("UTF8"));

    const int languageCount = GetLanguage(argc, argv);
    if (LanguageFound() && !OptionFound()) {
        // Without the data folder the choice could not be kept: that is no success.
        return dataFolderUsable ? StoreLanguage(languageCount) : 1;
    }
    QApplication::setFont(toolSettings.m_font);
    qDebug("m_subToolEnable = %d, m_languageNum = %d", toolSettings.m_subToolEnable,
           toolSettings.m_languageNum);
    if (toolSettings.m_subToolEnable == 0) {
        return RunFullTool();
    }
    SingleTool launcher;
    launcher.show();
    UiScript::StartFromEnvironment();
    const int status = QApplication::exec();
    return status != 0 ? status : launcher.exitStatus();
}

}  // namespace

int main(int argc, char** argv) {
    if (IsLanguageOnlyStart(argc, argv)) {
        QCoreApplication app(argc, argv);
        return Start(argc, argv);
    }
    QApplication app(argc, argv);
    return Start(argc, argv);
}

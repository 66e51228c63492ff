// The driver's language reaching the setting tool as the same language: both programs' shipped
// language files list their languages in their own orders, and the real tool reads the number
// the driver passes as a position in its own file.
#include <QProcess>
#include <QSet>

#include "CNotifyDlg.h"
#include "DriverFixture.h"
#include "LanguageFile.h"
#include "LanguageIdentity.h"
#include "MenuCommands.h"
#include "ToolLanguages.h"

namespace {

const QString kShippedDriverFile = DRIVER_SOURCE_DIR "/resources/ZarnicDriver_language.ini";
const QString kShippedToolFile = TOOL_SOURCE_DIR "/resources/language.lang";

bool HasHan(const QString& text) {
    for (const QChar c : text) {
        if (c.unicode() >= 0x4E00 && c.unicode() <= 0x9FFF) {
            return true;
        }
    }
    return false;
}

class ToolLanguageTest : public DriverFixture {
protected:
    // The tool as the user has it: its copy of the shipped language file in its data folder.
    ToolLanguageTest() {
        QDir().mkpath(toolDataFolder());
        QFile::copy(kShippedToolFile, toolDataFolder() + "/language.lang");
    }

    QString toolDataFolder() const { return dir_.filePath(QStringLiteral("data/Corvane")); }

    void writeDriverFile(int language, const QByteArray& extra = {}) {
        QFile shipped(kShippedDriverFile);
        ASSERT_TRUE(shipped.open(QIODevice::ReadOnly));
        writeLanguageFile(shipped.readAll().replace(
            "LanguageSelect=0", "LanguageSelect=" + QByteArray::number(language) + extra));
    }

    // Runs the real tool with each recorded start's arguments, as the driver would have.
    void runRecordedStarts() {
        for (const QString& start : programs_.started) {
            QProcess tool;
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert("XDG_DATA_HOME", dir_.filePath("data"));
            env.insert("QT_QPA_PLATFORM", "offscreen");
            tool.setProcessEnvironment(env);
            tool.start(CORVANE_PROGRAM, start.split(' ').mid(1));
            ASSERT_TRUE(tool.waitForFinished(30000)) << start.toStdString();
            EXPECT_EQ(tool.exitCode(), 0) << start.toStdString();
        }
        programs_.started.clear();
    }

    // What the tool will open in: the language named by byte 0 of its settings file.
    QString toolLanguage() const {
        QFile settings(toolDataFolder() + "/Corvane.bat");
        if (!settings.open(QIODevice::ReadOnly)) {
            return QStringLiteral("(no settings file)");
        }
        const QByteArray first = settings.read(1);
        const int number = first.isEmpty() ? 0 : static_cast<unsigned char>(first[0]);
        return LanguageIdentity::OfName(
            LanguageFile(toolDataFolder() + "/language.lang").languageNames().value(number));
    }

    void storeToolLanguage(char number) {
        QFile settings(toolDataFolder() + "/Corvane.bat");
        ASSERT_TRUE(settings.open(QIODevice::WriteOnly));
        settings.write(QByteArray(1, number) + QByteArray(9, '\x07'));
    }
};

// Every language of the driver's shipped file names a language of the tool's shipped file whose
// texts are written in the same script.
TEST_F(ToolLanguageTest, ShippedFilesAgreeOnEveryLanguage) {
    const LanguageFile toolFile(kShippedToolFile);
    const ToolLanguages tool(dir_.filePath("data"), programFolder());
    const int count = ini_.readInt(kShippedDriverFile, "Language", "LanguageCount", 0);
    ASSERT_EQ(count, 2);
    QSet<int> numbers;
    for (int language = 0; language < count; ++language) {
        const QString section = QStringLiteral("Language_%1").arg(language);
        const QString name = ini_.readString(kShippedDriverFile, "Language", section, {});
        const int number = tool.numberOf(name, language);
        SCOPED_TRACE(name.toStdString());
        ASSERT_GE(number, 0);
        numbers.insert(number);
        const QString driverText = ini_.readString(kShippedDriverFile, section, "0", {});
        const QString toolText = toolFile.value(LanguageFile::GroupName(number), "3", {});
        EXPECT_EQ(HasHan(driverText), HasHan(toolText))
            << driverText.toStdString() << " / " << toolText.toStdString();
    }
    EXPECT_EQ(numbers.size(), count) << "two driver languages on one tool language";
}

// The driver's language k opens the real tool in the same language: at start-up, after a pick in
// the tray, and not again at a start while the driver's choice has not changed.
TEST_F(ToolLanguageTest, ToolOpensInTheDriversLanguage) {
    const struct {
        const char* name;
        int language;  // the driver's, 0 Chinese, 1 English in its shipped file
        const char* expected;
    } cases[] = {{"Chinese", 0, "zh"}, {"English", 1, "en"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(toolDataFolder() + "/Corvane.bat");
        programs_.started.clear();

        writeDriverFile(c.language);
        app_.LoadLanguage(-1);
        ASSERT_EQ(programs_.started.size(), 1) << "first start passes the language on";
        runRecordedStarts();
        EXPECT_EQ(toolLanguage(), c.expected) << "at start-up";

        // The user picks the other language in the tool; the next start leaves it alone.
        const char other = toolLanguage() == "zh" ? 0 : 1;
        storeToolLanguage(other);
        const QString usersChoice = toolLanguage();
        app_.LoadLanguage(-1);
        EXPECT_TRUE(programs_.started.isEmpty());
        EXPECT_EQ(toolLanguage(), usersChoice) << "a start kept the user's choice";

        // A pick in the tray always passes the language, the one in use as well.
        library_.bindable = true;
        app_.BindAndStartDeviceIo();
        {
            CNotifyDlg window(app_);
            window.OnCommand(MenuCommands::kFirstLanguage + c.language);
        }
        runRecordedStarts();
        EXPECT_EQ(toolLanguage(), c.expected) << "after the pick in the tray";

        // The driver's choice changed behind it (another language, then back): passed again.
        const int otherLanguage = 1 - c.language;
        writeDriverFile(otherLanguage, "\nToolLanguagePassed=" +
                                           QByteArray::number(app_.ToolLanguageOf(c.language)));
        app_.LoadLanguage(-1);
        runRecordedStarts();
        EXPECT_NE(toolLanguage(), c.expected) << "the driver's new language reached the tool";
        app_.ExitInstance();
    }
}

TEST_F(ToolLanguageTest, AToolLanguageTheToolLacksStartsNothing) {
    writeDriverFile(0);
    QFile lang(toolDataFolder() + "/language.lang");
    ASSERT_TRUE(lang.open(QIODevice::WriteOnly | QIODevice::Truncate));
    lang.write("[LanguageType_0]\nname=English\n[LanguageType_1]\nname=Deutsch\n");
    lang.close();
    app_.LoadLanguage(-1);
    EXPECT_TRUE(programs_.started.isEmpty());
}

}  // namespace

// What the driver takes from its language file: texts, the four menu lists, the settings, and
// the language passed on to the setting tool.
#include <QFileInfo>
#include <type_traits>

#include "DriverFixture.h"
#include "fakes/RecordingIniFile.h"

namespace {

// Two languages with LanguageSelect=1 picking English; only [Language_1] has a section, so
// language 0 falls back to key defaults. Each case below derives its file from this one through
// Replaced.
const QByteArray kTwoLanguages =
    "[Language]\n"
    "LanguageCount=2\n"
    "LanguageSelect=1\n"
    "InterfaceSelect=3\n"
    "AdjustToolCount=2\n"
    "PointModeSelect=4\n"
    "Language_0=中文\n"
    "Language_1=English\n"
    "[Language_1]\n"
    "szTip=Tip one\n"
    "aboutTip=About one\n"
    "image_adjust_0=S0\n"
    "image_adjust_1=S1\n"
    "adjust_0_1=T1\n"
    "adjust_0_2=T2\n"
    "sysSetting_0=F0\n"
    "sysSetting_1=F1\n"
    "sLanguage_0=Chinese\n"
    "sLanguage_1=English\n";

// Returns count copies of text; a count of zero or less gives an empty list, because the loop
// condition fails at once.
QStringList Repeated(int count, const char* text) {
    QStringList list;
    while (list.size() < count) {
        list << QString::fromUtf8(text);
    }
    return list;
}

// content is taken by value, so replace edits a copy and kTwoLanguages stays the same for every
// case; QByteArray::replace swaps every occurrence, and each pattern used here occurs once.
QByteArray Replaced(QByteArray content, const char* from, const char* to) {
    return content.replace(from, to);
}

// What a load leaves in the texts and the four lists.
struct Loaded {
    QString tip;
    QString aboutText;
    // The four menu lists are compared whole, order included, against the accessors of the same
    // names.
    QStringList languageNames;
    QStringList calibrationTools;
    QStringList signalItems;
    QStringList settingsItems;
};

// What a load leaves when nothing is read from the file: the built-in tip and about text and four
// empty lists. The cases that stop early expect this: LanguageSelect equal to the count, an empty
// name entry, LanguageSelect 5 and a negative count.
const Loaded kBuiltIn{"白板驱动", "交互式电子白板驱动V_KM_3.0.6", {}, {}, {}, {}};
// Everything read from [Language_1] of kTwoLanguages: names from sLanguage_0 and sLanguage_1,
// tools from adjust_0_1 and adjust_0_2 under AdjustToolCount=2, signal items from image_adjust_*,
// settings items from sysSetting_*.
const Loaded kLanguageOne{"Tip one",    "About one",  {"Chinese", "English"},
                          {"T1", "T2"}, {"S0", "S1"}, {"F0", "F1"}};

// The outcome with one field changed.
template <typename T>
Loaded With(Loaded loaded, T Loaded::*field, const std::common_type_t<T>& value) {
    // loaded is a copy, so the shared constants are never changed. std::common_type_t keeps value
    // out of deduction, so T comes only from the member pointer, and a braced list or a string
    // literal then converts to QStringList or QString.
    loaded.*field = value;
    return loaded;
}

// One start-up load: the file to write, the texts and lists expected, the tool commands the fake
// starter records, the message boxes as "caption|text|", and the counts settings() holds
// afterwards.
struct LanguageCase {
    const char* name;
    QByteArray file;  // empty: no language file
    Loaded loaded;
    QStringList started;
    QStringList messages;
    int languageCount;
    int languageSelect;
};

class LanguageFileTest : public DriverFixture {};

TEST_F(LanguageFileTest, StartUpLoadFollowsTheFile) {
    // With no file, the texts stay built-in, but the name list and the calibration tools still get
    // one and two default entries.
    const Loaded missingFile = With(With(kBuiltIn, &Loaded::languageNames, {"中文"}),
                                    &Loaded::calibrationTools, {"软按键定位", "标准定位"});
    // Language 0 has no section: every key takes its default.
    const Loaded language0Defaults{
        "白板驱动",       "交互式电子白板驱动V_KM_2.5.1", {},
        {"定位", "定位"}, {"调节信号", "调节光轴"},       {"固件升级", "系统设置"}};
    // The tool option is not the plain position. With Language_1=English, select 1 gives -a, but
    // with that entry empty the same select gives -b, as in ToolLanguageOptionPerSelection.
    // LanguageCount is kept between 0 and 100: 2000000000 becomes 100 and -2000000000 becomes 0.
    const LanguageCase cases[] = {
        {"missing file: built-in texts, default lists, the message box",
         {},
         missingFile,
         {},
         {"白板驱动|没有找到多语言配置文件，使用默认语言！|"},
         0,
         0},
        {"the selected language loads", kTwoLanguages, kLanguageOne, {"corvane -a"}, {}, 2, 1},
        {"LanguageSelect equal to the count loads nothing",
         Replaced(kTwoLanguages, "LanguageSelect=1", "LanguageSelect=2"),
         kBuiltIn,
         {"corvane -c"},
         {},
         2,
         2},
        {"an empty language entry loads nothing",
         Replaced(kTwoLanguages, "Language_1=English", "Language_1="),
         kBuiltIn,
         {"corvane -b"},
         {},
         2,
         1},
        {"a missing tip keeps the tip",
         Replaced(kTwoLanguages, "szTip=Tip one\n", ""),
         With(kLanguageOne, &Loaded::tip, "白板驱动"),
         {"corvane -a"},
         {},
         2,
         1},
        {"LanguageSelect 5 starts no tool",
         Replaced(kTwoLanguages, "LanguageSelect=1", "LanguageSelect=5"),
         kBuiltIn,
         {},
         {},
         2,
         5},
        {"a missing LanguageSelect is language 0",
         Replaced(kTwoLanguages, "LanguageSelect=1\n", ""),
         language0Defaults,
         {"corvane -b"},
         {},
         2,
         0},
        {"a huge LanguageCount is kept to the menu's 100 languages",
         Replaced(kTwoLanguages, "LanguageCount=2", "LanguageCount=2000000000"),
         kLanguageOne,
         {"corvane -a"},
         {},
         100,
         1},
        {"a negative LanguageCount loads nothing",
         Replaced(kTwoLanguages, "LanguageCount=2", "LanguageCount=-2000000000"),
         kBuiltIn,
         {"corvane -a"},
         {},
         0,
         1},
        {"a huge AdjustToolCount ends at the menu's 100 tools",
         Replaced(kTwoLanguages, "AdjustToolCount=2", "AdjustToolCount=2000000000"),
         With(kLanguageOne, &Loaded::calibrationTools,
              QStringList{"T1", "T2"} + Repeated(98, "定位")),
         {"corvane -a"},
         {},
         2,
         1},
    };
    for (const LanguageCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The file is removed first, so a case with empty content really meets a missing file
        // rather than the file of the case before.
        QFile::remove(app_.languageFile());
        if (!c.file.isEmpty()) {
            writeLanguageFile(c.file);
        }
        // The fakes are shared with the fixture and keep their records, so they are cleared before
        // each case.
        programs_.started.clear();
        dialogs_.messages.clear();
        // A fresh app for each case, so nothing loaded by an earlier case is left in its texts or
        // lists.
        CZarnicDriverApp app({ini_, folders_, instance_, dialogs_, images_, programs_, {}}, io_);
        // -1 is the start-up load: it reads the stored LanguageSelect and is the only load that
        // passes the language to the tool.
        app.LoadLanguage(-1);
        EXPECT_EQ(app.texts()[DriverTexts::kTip], c.loaded.tip);
        EXPECT_EQ(app.texts()[DriverTexts::kAboutText], c.loaded.aboutText);
        EXPECT_EQ(app.languageNames(), c.loaded.languageNames);
        EXPECT_EQ(app.calibrationTools(), c.loaded.calibrationTools);
        EXPECT_EQ(app.signalItems(), c.loaded.signalItems);
        EXPECT_EQ(app.settingsItems(), c.loaded.settingsItems);
        EXPECT_EQ(programs_.started, c.started);
        EXPECT_EQ(dialogs_.messages, c.messages);
        EXPECT_EQ(app.settings().languageCount, c.languageCount);
        EXPECT_EQ(app.settings().languageSelect, c.languageSelect);
    }
}

TEST_F(LanguageFileTest, EachTextTakesItsDefaultWhenItsKeyIsMissing) {
    // The section exists but holds only an empty readMe, so every other text key is missing.
    writeLanguageFile("[Language]\nLanguageCount=1\nLanguage_0=x\n[Language_0]\nreadMe=\n");
    app_.LoadLanguage(-1);
    // The keys whose default differs from the built-in value, and the tip, which has none.
    const std::map<DriverTexts::Text, const char*> differing = {
        {DriverTexts::kSettingsCaption, "固件升级"},
        {DriverTexts::kAboutText, "交互式电子白板驱动V_KM_2.5.1"},
        {DriverTexts::kLanguageFailedMessage, "多语言设置失败！"},
    };
    for (int t = 0; t < DriverTexts::kTextCount; ++t) {
        const auto text = static_cast<DriverTexts::Text>(t);
        const auto found = differing.find(text);
        // Each expected value is the listed default, or else the built-in text; the key name is
        // added to each failure.
        const QString expected = found != differing.end() ? QString::fromUtf8(found->second)
                                                          : DriverTexts::BuiltIn(text);
        EXPECT_EQ(app_.texts()[text], expected) << DriverTexts::Key(text);
    }
    EXPECT_EQ(app_.texts()[DriverTexts::kTip], "白板驱动");
    EXPECT_EQ(app_.texts()[DriverTexts::kReadMeCaption], "说明") << "an empty value keeps the text";
}

TEST_F(LanguageFileTest, EveryTextIsReadFromItsKey) {
    QByteArray section = "[Language]\nLanguageCount=1\nLanguage_0=x\n[Language_0]\n";
    for (int t = 0; t < DriverTexts::kTextCount; ++t) {
        // Each key gets its own value "text <t>", so reading back the same number proves each text
        // reads its own key and not a neighbour's.
        section += QByteArray(DriverTexts::Key(static_cast<DriverTexts::Text>(t))) + "=text " +
                   QByteArray::number(t) + "\n";
    }
    writeLanguageFile(section);
    app_.LoadLanguage(-1);
    for (int t = 0; t < DriverTexts::kTextCount; ++t) {
        EXPECT_EQ(app_.texts()[static_cast<DriverTexts::Text>(t)],
                  QStringLiteral("text %1").arg(t));
    }
}

TEST_F(LanguageFileTest, ToolLanguageOptionPerSelection) {
    // Selections 0 to 4 map to options -a to -e; 5 and -1 start no tool. The file has no names and
    // no count here.
    const std::pair<int, const char*> cases[] = {
        {0, "corvane -a"}, {1, "corvane -b"}, {2, "corvane -c"}, {3, "corvane -d"},
        {4, "corvane -e"}, {5, nullptr},      {-1, nullptr}};
    for (const auto& [select, started] : cases) {
        // The file is rewritten on each pass with only LanguageSelect, so no language name affects
        // the option.
        writeLanguageFile("[Language]\nLanguageSelect=" + QByteArray::number(select) + "\n");
        programs_.started.clear();
        app_.LoadLanguage(-1);
        EXPECT_EQ(programs_.started, started ? QStringList{started} : QStringList{}) << select;
    }
}

TEST_F(LanguageFileTest, SwitchingStoresTheSelectionAndReloads) {
    // Adds a [Language_0] section with a tip and a single name, so the switch has something of its
    // own to load.
    writeLanguageFile(kTwoLanguages + "[Language_0]\nszTip=Tip zero\nsLanguage_0=中文\n");
    app_.LoadLanguage(-1);
    // Clears the start-up load's tool start, so only what LoadLanguage(0) starts is checked.
    programs_.started.clear();
    app_.LoadLanguage(0);
    EXPECT_EQ(app_.settings().languageSelect, 0);
    EXPECT_EQ(ini_.readInt(app_.languageFile(), "Language", "LanguageSelect", -1), 0);
    EXPECT_EQ(app_.texts()[DriverTexts::kTip], "Tip zero");
    // One name although LanguageCount is 2: the section has no sLanguage_1, and the list holds
    // only what was found.
    EXPECT_EQ(app_.languageNames(), QStringList{"中文"});
    EXPECT_TRUE(programs_.started.isEmpty()) << "only the start-up load passes the language on";
}

TEST_F(LanguageFileTest, AFailedSwitchKeepsTheLanguageAndSaysSo) {
    // A recording INI file stands in for the fixture's ini_, so writes can be listed and made to
    // fail.
    RecordingIniFile ini;
    const QString file = app_.languageFile();
    writeLanguageFile("");  // the file must exist
    ini.set(file, "Language", "LanguageCount", "2");
    ini.set(file, "Language", "LanguageSelect", "1");
    ini.set(file, "Language", "Language_1", "English");
    ini.set(file, "Language_1", "szTip", "Tip one");
    ini.set(file, "Language_1", "sLanguage_0", "Chinese");
    ini.set(file, "Language_0", "szTip", "Tip zero");
    CZarnicDriverApp app({ini, folders_, instance_, dialogs_, images_, programs_, {}}, io_);
    app.LoadLanguage(-1);
    // Forgets the writes of the first load, so only the switch's write is compared.
    ini.writes.clear();
    ini.failWrites = true;
    app.LoadLanguage(0);
    EXPECT_EQ(ini.writes, QStringList{file + " [Language] LanguageSelect=0"});
    EXPECT_EQ(dialogs_.messages, QStringList{"白板驱动|多语言设置失败！|"})
        << "the section lacks the key: its default";
    // After the failed write the app still shows language 1: its selection, tip and names stay as
    // the first load left them.
    EXPECT_EQ(app.settings().languageSelect, 1);
    EXPECT_EQ(app.texts()[DriverTexts::kTip], "Tip one");
    EXPECT_EQ(app.languageNames(), QStringList{"Chinese"});
}

TEST_F(LanguageFileTest, FunctionListsFollowTheDeviceDriver) {
    writeLanguageFile(
        "[Language]\nLanguageCount=1\nAdjustToolCount=3\nLanguage_0=x\n[Language_0]\n"
        "adjust_0_1=P4\nadjust_0_5=P16\nadjust_0_8=Keys\nadjust_0=A0\nadjust_2=A2\n"
        "image_adjust_1=\nsysSetting_0=Update\n");
    app_.LoadLanguage(-1);

    app_.SetDriverType(CZarnicDriverApp::kIoDriverType);
    // The lists are rebuilt explicitly after each change of driver type.
    app_.RebuildFunctionLists();
    EXPECT_EQ(app_.calibrationTools(), (QStringList{"P4", "P16", "Keys"}));
    EXPECT_EQ(app_.signalItems(), QStringList{"调节信号"}) << "an empty item is left out";
    // sysSetting_0 is read, and the missing sysSetting_1 takes its default.
    EXPECT_EQ(app_.settingsItems(), (QStringList{"Update", "系统设置"}));

    app_.SetDriverType(0);
    app_.RebuildFunctionLists();
    EXPECT_EQ(app_.calibrationTools(), (QStringList{"A0", "定位", "A2"}));
    // With driver type 0 the signal and settings lists stay empty, although the file has entries
    // for them.
    EXPECT_TRUE(app_.signalItems().isEmpty());
    EXPECT_TRUE(app_.settingsItems().isEmpty());
}

}  // namespace

#include <gtest/gtest.h>

#include <set>

#include "LanguageTexts.h"
#include "WorkingFolder.h"

namespace {

ToolSettings LoadLanguage(int language) {
    ToolSettings settings;
    settings.m_languageNum = language;
    LanguageTexts::Load(settings);
    return settings;
}

TEST(LanguageTexts, MissingFileGivesTheEnglishDefaults) {
    WorkingFolder folder;
    const ToolSettings settings = LoadLanguage(0);
    ASSERT_EQ(settings.m_texts.size(), LanguageTexts::kTextCount);
    EXPECT_EQ(settings.text(0), "Shadow");
    EXPECT_EQ(settings.text(23), "Press ESC to exit(L:%1  R:%2)");
    EXPECT_EQ(settings.text(51), settings.text(44));
    EXPECT_EQ(settings.text(60), "20 point");
}

TEST(LanguageTexts, PartialGroupKeepsPositionsAndUtf8Survives) {
    WorkingFolder folder;
    folder.writeLanguages({"English", "中文"}, {{16, "未检测到设备。"}, {44, "Tap, then wait"}});
    const ToolSettings settings = LoadLanguage(1);
    ASSERT_EQ(settings.m_texts.size(), LanguageTexts::kTextCount);
    EXPECT_EQ(settings.text(16), QString::fromUtf8("未检测到设备。"));
    // A quoted value keeps its comma.
    EXPECT_EQ(settings.text(44), "Tap, then wait");
    EXPECT_EQ(settings.text(15), "Welcome to use Corvane!");
    EXPECT_EQ(settings.text(17), "Device is detected.");
    EXPECT_EQ(LanguageTexts::LanguageNames(), QStringList({"English", QString::fromUtf8("中文")}));
}

// Each value as it stands in the file, and the text the tool must show for it.
TEST(LanguageTexts, ValuesAreKeptExactlyAsStored) {
    const std::pair<const char*, const char*> cases[] = {
        {"Tap, then wait", "Tap, then wait"},      // an unquoted comma is no list
        {"@Rect(1 2 3 4)", "@Rect(1 2 3 4)"},      // nor is a leading @ a typed value
        {"\"@Rect(1 2 3 4)\"", "@Rect(1 2 3 4)"},  // quotes are taken off
        {"\"a \\\"b\\\" c\"", "a \"b\" c"},        // escaped quotes inside quotes
        {"  padded  ", "padded"},
        {"", ""},
    };
    for (const auto& [stored, shown] : cases) {
        WorkingFolder folder;
        folder.write("language.lang",
                     QByteArray("; comment\n[LanguageType_0]\nname=English\n0=") + stored + "\n");
        EXPECT_EQ(LoadLanguage(0).text(0), QString::fromUtf8(shown)) << stored;
    }
}

TEST(LanguageTexts, MissingGroupGivesTheDefaults) {
    WorkingFolder folder;
    folder.writeLanguages({"English"}, {{0, "Schatten"}});
    EXPECT_EQ(LoadLanguage(0).text(0), "Schatten");
    EXPECT_EQ(LoadLanguage(5).text(0), "Shadow");
}

TEST(LanguageTexts, ShippedFileHasBothLanguagesComplete) {
    WorkingFolder folder;
    QFile::copy(QString(CORVANE_SOURCE_DIR) + "/tool/resources/language.lang", "language.lang");
    EXPECT_EQ(LanguageTexts::CountLanguages(), 2);
    const ToolSettings english = LoadLanguage(0);
    const ToolSettings chinese = LoadLanguage(1);
    // The shipped English mends the built-in texts' spelling; the rest is the same.
    const std::set<int> mended = {14, 15, 22, 25, 26, 32, 33, 36, 40, 44, 51};
    for (int number = 0; number < LanguageTexts::kTextCount; ++number) {
        EXPECT_EQ(english.text(number) == LanguageTexts::DefaultText(number),
                  mended.count(number) == 0)
            << number;
        if (number != 13) {  // "LED" reads the same in both
            EXPECT_NE(chinese.text(number), english.text(number)) << number;
        }
    }
    // The placeholders the windows fill in must survive translation.
    EXPECT_TRUE(chinese.text(23).contains("%1") && chinese.text(23).contains("%2"));
    EXPECT_TRUE(chinese.text(50).contains("%1"));
}

TEST(LanguageTexts, PointSizeFollowsTheScreenWidth) {
    const std::pair<int, int> cases[] = {{1024, 9},  {1279, 11}, {1280, 13}, {1599, 13},
                                         {1600, 16}, {3840, 16}, {0, 1}};
    for (const auto& [width, size] : cases) {
        EXPECT_EQ(LanguageTexts::PointSizeForWidth(width), size) << width;
    }
}

// The offscreen platform's own screen is 800 x 600; CORVANE_SCREEN replaces it only when it names
// a whole size.
TEST(LanguageTexts, OffscreenDesktopSizeComesFromTheEnvironment) {
    struct Case {
        const char* value;
        int width, height, pointSize;
    };
    const Case cases[] = {
        {"1280x800", 1280, 800, 13}, {"3840x2160", 3840, 2160, 16}, {"1024", 800, 600, 7},
        {"0x768", 800, 600, 7},      {"axb", 800, 600, 7},          {"1024x768x24", 800, 600, 7},
    };
    for (const Case& c : cases) {
        qputenv("CORVANE_SCREEN", c.value);
        ToolSettings settings;
        EXPECT_EQ(LanguageTexts::ScreenWidth(settings), c.width) << c.value;
        EXPECT_EQ(LanguageTexts::ScreenHeight(), c.height) << c.value;
        EXPECT_EQ(settings.m_font.pointSize(), c.pointSize) << c.value;
    }
    qunsetenv("CORVANE_SCREEN");
}

}  // namespace

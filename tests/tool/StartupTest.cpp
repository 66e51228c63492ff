/*
 * Runs GetLanguage on a made-up command line in a working folder that holds a language file with a
 * chosen number of names and, if the case asks, a stored settings file. It then checks the count
 * returned, the job and language left in the global toolSettings, whether the start counted as
 * language-only, whether texts were loaded, and what the settings file holds afterwards. The
 * parameterised cases cover argument order and the stored index; a separate case covers a settings
 * file of a single byte.
 */
#include <gtest/gtest.h>

#include <optional>

#include "GetLanguage.h"
#include "LanguageTexts.h"
#include "ToolSettings.h"
#include "WorkingFolder.h"

namespace {

using Bytes = std::array<std::uint8_t, 10>;
// The first byte is the stored language index, the only byte the cases vary through WithFirst; 7
// lies past every language count used, so a reset to 0 shows.
constexpr Bytes kStored{7, 0x42, 3, 4, 5, 6, 7, 8, 9, 10};

struct StartupCase {
    const char* name;
    std::vector<const char*> arguments;
    int languages;  // -1: no language file at all
    std::optional<Bytes> stored;
    // Expected m_subToolEnable, with m_languageNum on the next line; for example -sysset gives job
    // 12, and -c, the third letter, gives language 2.
    int job;
    int language;
    bool languageOnly;
    std::optional<Bytes> storedAfter;  // nullopt: no Corvane.bat afterwards
};

// Failure messages name the case instead of dumping its bytes.
void PrintTo(const StartupCase& c, std::ostream* os) {
    *os << c.name;
}

Bytes WithFirst(Bytes bytes, std::uint8_t first) {
    bytes[0] = first;
    return bytes;
}

class StartupTest : public ::testing::TestWithParam<StartupCase> {};

TEST_P(StartupTest, ParsesTheCommandLine) {
    const StartupCase& start = GetParam();
    WorkingFolder folder;
    if (start.languages >= 0) {
        std::vector<std::string> names(start.languages, "Lang");
        folder.writeLanguages(names);
    }
    if (start.stored) {
        folder.writeSettings(*start.stored);
    }
    // toolSettings is global, so it is reset before each run to keep one case's job, language or
    // texts from showing in the next.
    toolSettings = ToolSettings{};
    std::vector<char*> argv{const_cast<char*>("corvane")};
    for (const char* argument : start.arguments) {
        argv.push_back(const_cast<char*>(argument));
    }

    const int count = GetLanguage(int(argv.size()), argv.data());

    // The count is the number of names in the language file; max turns the -1 of the no-file case
    // into the expected 0.
    EXPECT_EQ(count, std::max(start.languages, 0));
    EXPECT_EQ(toolSettings.m_subToolEnable, start.job);
    EXPECT_EQ(toolSettings.m_languageNum, start.language);
    EXPECT_EQ(LanguageFound() && !OptionFound(), start.languageOnly);
    // Texts are loaded on every path but the language-only start.
    EXPECT_EQ(toolSettings.m_texts.size(), start.languageOnly ? 0 : LanguageTexts::kTextCount);
    if (start.storedAfter) {
        const QByteArray after = folder.settings();
        EXPECT_EQ(after, QByteArray(reinterpret_cast<const char*>(start.storedAfter->data()),
                                    int(start.storedAfter->size())));
    } else {
        EXPECT_FALSE(folder.hasSettings());
    }
}

// In OnlyTheFirstOptionCounts -key sets job 10 and -update is passed over. In
// LetterBeyondTheLanguages -z lies past the three languages, so the language stays 0 and no
// settings file appears.
INSTANTIATE_TEST_SUITE_P(
    Cases, StartupTest,
    ::testing::Values(
        // The language argument wins over the stored one, which is then never read.
        StartupCase{"OptionAndLanguage", {"-16adjust", "-c"}, 3, kStored, 7, 2, false, kStored},
        StartupCase{"LanguageThenOption", {"-b", "-sysset"}, 3, kStored, 12, 1, false, kStored},
        StartupCase{"LanguageAlone", {"-c"}, 3, kStored, 0, 2, true, kStored},
        StartupCase{"LetterBeyondTheLanguages", {"-z"}, 3, std::nullopt, 0, 0, true, std::nullopt},
        StartupCase{"OnlyTheFirstOptionCounts",
                    {"-key", "-update"},
                    3,
                    std::nullopt,
                    10,
                    0,
                    false,
                    std::nullopt},
        StartupCase{"UnknownArgumentsAreIgnored",
                    {"-x1", "foo", "-A"},
                    2,
                    std::nullopt,
                    0,
                    0,
                    false,
                    std::nullopt},
        StartupCase{"StoredIndexBeyondTheLanguagesIsReset",
                    {},
                    2,
                    kStored,
                    0,
                    0,
                    false,
                    WithFirst(kStored, 0)},
        StartupCase{"StoredIndexInRange",
                    {"-setaxis"},
                    3,
                    WithFirst(kStored, 2),
                    2,
                    2,
                    false,
                    WithFirst(kStored, 2)},
        StartupCase{"NoLanguageFileResetsTheStoredIndex",
                    {},
                    -1,
                    WithFirst(kStored, 1),
                    0,
                    0,
                    false,
                    WithFirst(kStored, 0)},
        StartupCase{"NoSettingsFileIsNotCreated",
                    {"-sysset"},
                    2,
                    std::nullopt,
                    12,
                    0,
                    false,
                    std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

// The settings file holds only the byte 1, and that single byte still selects the second of two
// languages.
TEST(StartupFile, ShortSettingsFileReadsZerosPastItsEnd) {
    WorkingFolder folder;
    folder.writeLanguages({"A", "B"});
    folder.writeSettings({1}, 1);
    toolSettings = ToolSettings{};
    char program[] = "corvane";
    char* argv[] = {program};
    GetLanguage(1, argv);
    EXPECT_EQ(toolSettings.m_languageNum, 1);
}

}  // namespace

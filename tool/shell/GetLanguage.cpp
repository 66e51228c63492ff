#include "GetLanguage.h"

#include <QDebug>
#include <algorithm>
#include <cstring>
#include <iterator>

#include "LanguageIdentity.h"
#include "LanguageTexts.h"
#include "ToolSettings.h"
#include "UserSettingsFile.h"

namespace {

// The position in this list plus one is the job value.
constexpr const char* kOptions[] = {
    "-setsingle", "-setaxis",  "-4adjust",  "-6adjust", "-9adjust", "-12adjust",
    "-16adjust",  "-20adjust", "-25adjust", "-key",     "-update",  "-sysset",
};

bool optionFound = false;
bool languageFound = false;

// Before any language was chosen (no settings file) the tool speaks the desktop's language when
// the language file has it, else language 0.
int DesktopLanguage() {
    return std::max(
        LanguageIdentity::IndexIn(LanguageTexts::LanguageNames(), LanguageIdentity::OfDesktop()),
        0);
}

// Takes the stored language; an index beyond the languages present falls back to 0 and is
// written back so the file no longer names it.
void UseStoredLanguage(int languageCount) {
    const bool opened = UserSettingsFile::Read();
    toolSettings.m_languageNum = opened ? UserSettingsFile::block()[0] : DesktopLanguage();
    if (toolSettings.m_languageNum >= languageCount) {
        toolSettings.m_languageNum = 0;
        UserSettingsFile::block()[0] = 0;
        if (opened) {
            UserSettingsFile::WriteOver();
        }
    }
}

}  // namespace

int JobOfOption(const char* argument) {
    for (int i = 0; i < int(std::size(kOptions)); ++i) {
        if (std::strcmp(argument, kOptions[i]) == 0) {
            return i + 1;
        }
    }
    return 0;
}

int LanguageOfArgument(const char* argument) {
    if (std::strlen(argument) != 2 || argument[1] < 'a' || argument[1] > 'z') {
        return -1;
    }
    return argument[1] - 'a';
}

bool OptionFound() {
    return optionFound;
}
bool LanguageFound() {
    return languageFound;
}

int GetLanguage(int argc, char** argv) {
    const int languageCount = LanguageTexts::CountLanguages();
    toolSettings.m_subToolEnable = 0;
    optionFound = false;
    languageFound = false;
    if (argc > 1) {
        qDebug("argc = %d", argc);
        for (int i = 1; i < argc && !(optionFound && languageFound); ++i) {
            qDebug("argv[%d] = %s", i, argv[i]);
            if (!optionFound) {
                const int job = JobOfOption(argv[i]);
                if (job != 0) {
                    toolSettings.m_subToolEnable = job;
                    optionFound = true;
                }
            }
            const int language = LanguageOfArgument(argv[i]);
            if (!languageFound && language >= 0) {
                if (language < languageCount) {
                    toolSettings.m_languageNum = language;
                }
                languageFound = true;
            }
        }
    }
    if (languageFound && !optionFound) {
        return languageCount;
    }
    if (!languageFound) {
        UseStoredLanguage(languageCount);
    }
    LanguageTexts::Load(toolSettings);
    return languageCount;
}

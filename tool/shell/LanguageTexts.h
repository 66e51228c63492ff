#pragma once

#include <QString>

#include "LanguageFile.h"
#include "ToolSettings.h"

// The language file, the 101 texts with their English defaults, and the font that follows the
// width of the screen.
namespace LanguageTexts {

constexpr int kTextCount = 101;
constexpr int kMaxLanguages = LanguageFile::kMaxLanguages;
constexpr const char* kFileName = "language.lang";
constexpr const char* kFontFamily = "Microsoft JhengHei";

// Group of language n in the language file: "LanguageType_n".
QString GroupName(int language);
const char* DefaultText(int number);
// Point size for a desktop this wide: below 1280 width / 100 - 1, then 13, from 1600 on 16.
int PointSizeForWidth(int width);

// Sets m_font from the screen width, then replaces m_texts with the texts of m_languageNum.
void Load(ToolSettings& settings);
// Sets m_font from the screen width and returns that width.
int ScreenWidth(ToolSettings& settings);
int ScreenHeight();

// Number of languages in the language file of the current folder: groups with a "name" key,
// counted from group 0 until the first without one, at most 10.
int CountLanguages();
// The display names of those languages.
QStringList LanguageNames();

}  // namespace LanguageTexts

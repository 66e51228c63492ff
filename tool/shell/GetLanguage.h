#pragma once

// The command line: at most one job option and one language argument ("-a" gives language 0,
// "-b" language 1 ...). Sets m_subToolEnable and m_languageNum of toolSettings, loads the texts
// and the font unless only a language was given, and returns the number of languages in the
// language file (0 to 10).
int GetLanguage(int argc, char** argv);

// Whether the last GetLanguage call found a job option and a language argument.
bool OptionFound();
bool LanguageFound();

// The job value of an option (1 to 12), or 0 when the text is no option.
int JobOfOption(const char* argument);
// The language index of a language argument (0 to 25), or -1 when the text is none.
int LanguageOfArgument(const char* argument);

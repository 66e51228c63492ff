#pragma once

#include <QFont>
#include <QStringList>

// What every window of the tool shares: the job chosen on the command line, the language in
// use, the application font and the 78 texts of that language.
struct ToolSettings {
    int m_subToolEnable = 0;  // 0 full tool, 1 to 12 the single job of the option
    int m_languageNum = 0;    // index of the language group in "language.lang"
    QFont m_font;
    QStringList m_texts;  // text k of the language table is m_texts[k]

    const QString& text(int number) const { return m_texts.at(number); }
};

extern ToolSettings toolSettings;

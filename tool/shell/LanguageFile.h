#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

// The language file read as plain INI text in UTF-8: "[group]" lines and "key=value" lines,
// ";" or "#" starting a comment line. A value is kept exactly as stored: commas and a leading
// "@" are part of the text, not a list or a typed value. A value in double quotes loses the
// quotes, and the escapes \" \\ \n and \t stand for their characters, as files written by the
// settings classes have them.
class LanguageFile {
public:
    static constexpr int kMaxLanguages = 10;

    // Group of language n: "LanguageType_n".
    static QString GroupName(int language);

    // Reads the file; a file that is missing or cannot be read holds no values.
    explicit LanguageFile(const QString& path);

    // The value of key in group, or fallback when either is missing.
    QString value(const QString& group, const QString& key, const QString& fallback) const;
    // The display names ("name") of the languages, from group 0 until the first group without
    // one, at most kMaxLanguages; the position in the list is the language's number.
    QStringList languageNames() const;

private:
    QHash<QString, QString> values_;  // "group/key" -> value
};

/*
 * Parses a UTF-8 INI-style text file once into a flat hash keyed "group/key", so later lookups
 * never touch the file again. Each value has its surrounding quotes stripped and is unescaped as
 * it is read. The language names are found by probing the numbered groups in order.
 */
#include "LanguageFile.h"

#include <QFile>
#include <QTextStream>

namespace {

QString Unescape(const QString& text) {
    QString result;
    result.reserve(text.size());
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        // A backslash as the last character has nothing to escape and is kept as it is.
        if (c != '\\' || i + 1 == text.size()) {
            result += c;
            continue;
        }
        const QChar next = text[++i];
        if (next == 'n') {
            result += '\n';
        } else if (next == 't') {
            result += '\t';
        } else if (next == '"' || next == '\\') {
            result += next;
        } else {
            result += c;
            result += next;
        }
    }
    return result;
}

QString StoredValue(const QString& raw) {
    const QString value = raw.trimmed();
    // Only a value that both opens and closes with a quote loses the quotes; an unquoted value is
    // still unescaped.
    if (value.size() >= 2 && value.startsWith('"') && value.endsWith('"')) {
        return Unescape(value.mid(1, value.size() - 2));
    }
    return Unescape(value);
}

}  // namespace

LanguageFile::LanguageFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        return;
    }
    QTextStream stream(&file);
    stream.setCodec("UTF-8");
    QString group;
    while (!stream.atEnd()) {
        const QString line = stream.readLine().trimmed();
        if (line.isEmpty() || line.startsWith(';') || line.startsWith('#')) {
            continue;
        }
        if (line.startsWith('[') && line.endsWith(']')) {
            group = line.mid(1, line.size() - 2).trimmed();
            continue;
        }
        const int equals = line.indexOf('=');
        // A line with no '=' or with nothing before it is skipped. Splitting at the first '=' lets
        // a value hold further '=' signs.
        if (equals <= 0) {
            continue;
        }
        // Keys before any group line land in group "", for example "/name". A repeated key
        // replaces the earlier one, so the last line wins.
        values_.insert(group + '/' + line.left(equals).trimmed(),
                       StoredValue(line.mid(equals + 1)));
    }
}

QString LanguageFile::value(const QString& group, const QString& key,
                            const QString& fallback) const {
    return values_.value(group + '/' + key, fallback);
}

QString LanguageFile::GroupName(int language) {
    return QStringLiteral("LanguageType_%1").arg(language);
}

QStringList LanguageFile::languageNames() const {
    QStringList names;
    for (int language = 0; language < kMaxLanguages; ++language) {
        const QString name = value(GroupName(language), "name", QStringLiteral("NULL"));
        // A name stored literally as NULL ends the list, just as a missing one does.
        if (name == QLatin1String("NULL")) {
            break;
        }
        names.append(name);
    }
    return names;
}

/*
 * Parses an INI file into classified lines that keep their raw text, finds the first matching
 * section and key in them, and for a write edits only the one affected line before writing every
 * line back. Read, FindSection and FindKey serve both lookup and write, so the two always agree on
 * which key is meant. The byte-order mark and the newline style found on reading are reproduced on
 * writing.
 */
#include "LinuxIniFile.h"

#include <QFile>
#include <QSaveFile>
#include <QStringList>

namespace {

// The UTF-8 byte-order mark, stripped before parsing and written back when the file had it.
const QByteArray kByteOrderMark("\xEF\xBB\xBF");

// One line of the file as it stands, with what it means.
struct Line {
    enum Kind { kOther, kSection, kEntry };
    explicit Line(QString text) : raw(std::move(text)) {}
    QString raw;
    Kind kind = kOther;
    QString name;  // section or key name
    QString value;
};

// Quotes are removed only when both ends carry the same kind and at least two characters remain to
// check; a lone quote or a mixed pair such as 'a" stays as it is.
QString Unquote(const QString& value) {
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
        value.back() == value.front()) {
        return value.mid(1, value.size() - 2);
    }
    return value;
}

// A line that starts with '[' is a section only when a ']' follows; text after the ']' is ignored,
// and such a line never counts as an entry even without a ']'. An entry needs a '=' that is not
// the first character, so "=x" is neither.
Line Classify(const QString& raw) {
    Line line(raw);
    const QString text = raw.trimmed();
    if (text.startsWith('[')) {
        const int end = text.indexOf(']');
        if (end > 0) {
            line.kind = Line::kSection;
            line.name = text.mid(1, end - 1).trimmed();
        }
        return line;
    }
    const int equals = text.indexOf('=');
    if (!text.startsWith(';') && equals > 0) {
        line.kind = Line::kEntry;
        line.name = text.left(equals).trimmed();
        line.value = Unquote(text.mid(equals + 1).trimmed());
    }
    return line;
}

struct Content {
    bool byteOrderMark = false;
    // Becomes "\r\n" when any line of the file ends that way; the whole file is then written back
    // with that one style.
    QString newline = QStringLiteral("\n");
    std::vector<Line> lines;
};

Content Read(const QString& path) {
    Content content;
    QFile file(path);
    // A missing or unreadable file yields no lines: lookup then finds nothing, and write creates
    // the file from scratch.
    if (!file.open(QIODevice::ReadOnly)) {
        return content;
    }
    QByteArray bytes = file.readAll();
    if (bytes.startsWith(kByteOrderMark)) {
        content.byteOrderMark = true;
        bytes.remove(0, kByteOrderMark.size());
    }
    if (bytes.contains("\r\n")) {
        content.newline = QStringLiteral("\r\n");
    }
    QStringList raws = QString::fromUtf8(bytes).split('\n');
    // Drops the empty piece after a final newline, so that a write does not add a blank line each
    // time.
    if (!raws.isEmpty() && raws.back().isEmpty()) {
        raws.removeLast();
    }
    for (QString& raw : raws) {
        if (raw.endsWith('\r')) {
            raw.chop(1);
        }
        content.lines.push_back(Classify(raw));
    }
    return content;
}

bool SameName(const QString& a, const QString& b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// Lines [begin, end) of the first section of that name; begin is the section line itself.
// Both are lines.size() when the section is missing.
std::pair<size_t, size_t> FindSection(const std::vector<Line>& lines, const QString& section) {
    size_t begin = 0;
    while (begin < lines.size() &&
           !(lines[begin].kind == Line::kSection && SameName(lines[begin].name, section))) {
        ++begin;
    }
    // Example: with no such section both values are lines.size(), which FindKey turns into an
    // empty range.
    size_t end = begin == lines.size() ? begin : begin + 1;
    while (end < lines.size() && lines[end].kind != Line::kSection) {
        ++end;
    }
    return {begin, end};
}

size_t FindKey(const std::vector<Line>& lines, std::pair<size_t, size_t> range,
               const QString& key) {
    for (size_t i = range.first; i < range.second; ++i) {
        if (lines[i].kind == Line::kEntry && SameName(lines[i].name, key)) {
            return i;
        }
    }
    // lines.size() is the not-found result; the range never reaches that index.
    return lines.size();
}

}  // namespace

std::optional<QString> LinuxIniFile::lookup(const QString& path, const QString& section,
                                            const QString& key) {
    const Content content = Read(path);
    const size_t at = FindKey(content.lines, FindSection(content.lines, section), key);
    if (at == content.lines.size()) {
        return std::nullopt;
    }
    return content.lines[at].value;
}

bool LinuxIniFile::write(const QString& path, const QString& section, const QString& key,
                         const QString& value) {
    Content content = Read(path);
    std::vector<Line>& lines = content.lines;
    auto range = FindSection(lines, section);
    if (range.first == lines.size()) {
        lines.push_back(Line{'[' + section + ']'});
        range = {lines.size() - 1, lines.size()};
    }
    const size_t at = FindKey(lines, range, key);
    if (at != lines.size()) {
        // Keeps the name as the file spells it; the value is written without quotes, and any
        // blanks around the old line are dropped.
        lines[at].raw = lines[at].name + '=' + value;
    } else {
        // After the section's last entry, so that blank lines before the next section stay.
        size_t insert = range.second;
        // Example: a header at 3, entries at 4 and 5, a blank line at 6 and the next section at 7
        // give the range (3, 7); the insert moves back to 6. For a newly added section the range
        // is (n-1, n) and the entry goes straight after the header.
        while (insert > range.first + 1 && lines[insert - 1].raw.trimmed().isEmpty()) {
            --insert;
        }
        lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(insert), Line{key + '=' + value});
    }

    QByteArray bytes = content.byteOrderMark ? kByteOrderMark : QByteArray();
    for (const Line& line : lines) {
        // Every line, the last included, ends with the newline.
        bytes += (line.raw + content.newline).toUtf8();
    }
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // open, short write or commit leaves the old file untouched.
    QSaveFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit();
}

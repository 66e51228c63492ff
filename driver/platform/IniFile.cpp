/*
 * Builds the string and number reads on top of each implementation's lookup, so every settings
 * file answers alike. A string read returns the looked-up value, or the fallback when the key is
 * missing, cut to the result buffer. A number read parses the start of that same cut text, so it
 * sees only what a string read would return.
 */
#include "IniFile.h"

#include <algorithm>
#include <climits>

namespace {

QString CutToResultBuffer(QString text) {
    // The longest result is kResultBufferSize - 1 units, leaving room for the terminator: 259 of
    // 260.
    int length = IniFile::kResultBufferSize - 1;
    if (text.size() <= length) {
        return text;
    }
    // Never leave half of a surrogate pair at the end.
    if (text.at(length - 1).isHighSurrogate()) {
        --length;
    }
    text.truncate(length);
    return text;
}

// Value of one ASCII digit in the base, or -1.
int DigitValue(QChar c, int base) {
    // toLatin1 gives 0 for characters outside Latin-1, so they count as no digit.
    const char ascii = c.toLatin1();
    int value = -1;
    if (ascii >= '0' && ascii <= '9') {
        value = ascii - '0';
    } else if (ascii >= 'a' && ascii <= 'f') {
        value = ascii - 'a' + 10;
    } else if (ascii >= 'A' && ascii <= 'F') {
        value = ascii - 'A' + 10;
    }
    // Letters beyond the base fail too: 'a' gives 10, which is rejected in base 10.
    return value < base ? value : -1;
}

int ParseLeadingNumber(const QString& text) {
    int pos = 0;
    bool negative = false;
    if (pos < text.size() && (text[pos] == '-' || text[pos] == '+')) {
        negative = text[pos] == '-';
        ++pos;
    }
    int base = 10;
    // "0x" with no digits after it reads as 0. Examples: "0x1F" gives 31, "12abc" gives 12.
    if (text.mid(pos, 2).compare(QLatin1String("0x"), Qt::CaseInsensitive) == 0) {
        base = 16;
        pos += 2;
    }
    // Saturates one past INT_MAX so that INT_MIN stays reachable.
    constexpr long long kLimit = static_cast<long long>(INT_MAX) + 1;
    long long magnitude = 0;
    for (int digit; pos < text.size() && (digit = DigitValue(text[pos], base)) >= 0; ++pos) {
        magnitude = std::min(magnitude * base + digit, kLimit);
    }
    // Example: "-2147483648" saturates at INT_MAX + 1 and negates to INT_MIN; "99999999999" also
    // saturates but is clamped to INT_MAX.
    return static_cast<int>(std::min(negative ? -magnitude : magnitude, kLimit - 1));
}

}  // namespace

QString IniFile::readString(const QString& path, const QString& section, const QString& key,
                            const QString& fallback) {
    return CutToResultBuffer(lookup(path, section, key).value_or(fallback));
}

int IniFile::readInt(const QString& path, const QString& section, const QString& key,
                     int fallback) {
    const std::optional<QString> value = lookup(path, section, key);
    return value ? ParseLeadingNumber(CutToResultBuffer(*value)) : fallback;
}

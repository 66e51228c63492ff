#pragma once

#include <QString>
#include <optional>

// Settings files in the INI layout: "[section]" lines, then "key=value" lines. Section and key
// names compare without regard to letter case; the first section and the first key of a name
// count. Implementations supply the raw look-up and the write; the reads that callers use are
// built on the look-up here, so every implementation answers alike.
class IniFile {
public:
    // A read result holds at most this many UTF-16 units, a terminator included: values are
    // cut to one less.
    static constexpr int kResultBufferSize = 260;

    virtual ~IniFile() = default;

    // The value of the key, without surrounding blanks or one pair of matching quotes; nothing
    // when the file, the section or the key is missing.
    virtual std::optional<QString> lookup(const QString& path, const QString& section,
                                          const QString& key) = 0;
    // Sets the key to the value, adding the section, the key or the whole file as needed; other
    // lines stay as they were. False when the file could not be written.
    virtual bool write(const QString& path, const QString& section, const QString& key,
                       const QString& value) = 0;

    // The value, or the fallback when the key is missing; either cut to the result buffer. A key
    // that is present with an empty value reads as empty, not as the fallback.
    QString readString(const QString& path, const QString& section, const QString& key,
                       const QString& fallback);
    // The decimal (or "0x" hexadecimal) number at the start of the value, 0 when it starts with
    // none, kept within the int range; the fallback when the key is missing.
    int readInt(const QString& path, const QString& section, const QString& key, int fallback);
};

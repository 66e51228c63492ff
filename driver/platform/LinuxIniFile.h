#pragma once

#include "IniFile.h"

// INI files on disk in UTF-8 (a leading byte-order mark is skipped and kept). Every call reads
// the file anew, so edits by other programs count at once. Lines starting with ';' are comments.
// A write replaces the file as a whole only once the new content is complete.
class LinuxIniFile : public IniFile {
public:
    std::optional<QString> lookup(const QString& path, const QString& section,
                                  const QString& key) override;
    bool write(const QString& path, const QString& section, const QString& key,
               const QString& value) override;
};

#pragma once

#include <QMap>
#include <QPair>
#include <QStringList>

#include "platform/IniFile.h"

// INI files in memory, keyed by path, section and key (compared without letter case, as on
// disk). Records every write; writes can be made to fail.
class RecordingIniFile : public IniFile {
public:
    std::optional<QString> lookup(const QString& path, const QString& section,
                                  const QString& key) override {
        const auto found = values.find(Name(path, section, key));
        if (found == values.end()) {
            return std::nullopt;
        }
        return *found;
    }
    bool write(const QString& path, const QString& section, const QString& key,
               const QString& value) override {
        writes << QStringLiteral("%1 [%2] %3=%4").arg(path, section, key, value);
        if (failWrites) {
            return false;
        }
        values[Name(path, section, key)] = value;
        return true;
    }

    void set(const QString& path, const QString& section, const QString& key,
             const QString& value) {
        values[Name(path, section, key)] = value;
    }

    QMap<QString, QString> values;
    QStringList writes;
    bool failWrites = false;

private:
    static QString Name(const QString& path, const QString& section, const QString& key) {
        return path + '\n' + section.toLower() + '\n' + key.toLower();
    }
};

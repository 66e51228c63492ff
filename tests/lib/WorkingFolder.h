/*
 * Gives a test its own empty current folder: the constructor switches the process into a fresh
 * temporary directory and the destructor switches back. Files named without a path, such as the
 * settings and language files written and read here, therefore land inside it and vanish with it.
 */
#pragma once

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <array>
#include <cstdint>
#include <string>
#include <vector>

// A temporary working folder for the duration of a test, as the tool's data folder would be.
class WorkingFolder {
public:
    WorkingFolder() : previous_(QDir::currentPath()) { QDir::setCurrent(dir_.path()); }
    // The destructor body runs before dir_ is destroyed, so the old folder is current again before
    // the temporary one is removed.
    ~WorkingFolder() { QDir::setCurrent(previous_); }

    // A language file with the given language names; each group may carry texts.
    void writeLanguages(const std::vector<std::string>& names,
                        const std::vector<std::pair<int, std::string>>& texts = {}) {
        std::string ini;
        for (size_t n = 0; n < names.size(); ++n) {
            // Every section gets the same texts, one key=value line each.
            ini += "[LanguageType_" + std::to_string(n) + "]\nname=\"" + names[n] + "\"\n";
            for (const auto& [number, text] : texts) {
                ini += std::to_string(number) + "=\"" + text + "\"\n";
            }
        }
        write("language.lang", QByteArray::fromStdString(ini));
    }

    // A length below 10 writes only the first bytes, e.g. 4 gives a four-byte settings file.
    void writeSettings(const std::array<std::uint8_t, 10>& bytes, int length = 10) {
        write("Corvane.bat", QByteArray(reinterpret_cast<const char*>(bytes.data()), length));
    }

    QByteArray settings() const { return read("Corvane.bat"); }
    bool hasSettings() const { return QFile::exists("Corvane.bat"); }

    static void write(const QString& name, const QByteArray& content) {
        QFile file(name);
        file.open(QIODevice::WriteOnly | QIODevice::Truncate);
        file.write(content);
    }
    static QByteArray read(const QString& name) {
        QFile file(name);
        file.open(QIODevice::ReadOnly);
        return file.readAll();
    }
    QString path() const { return dir_.path(); }

private:
    QTemporaryDir dir_;
    QString previous_;
};

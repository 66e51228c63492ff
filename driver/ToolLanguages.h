#pragma once

#include <QString>
#include <QStringList>

// The setting tool's languages, read from the language file the tool itself will use: its copy
// in the tool's data folder, or else the one shipped with the tool beside the driver (which the
// tool copies there at its first start). The tool numbers its languages in its own order; this
// gives the tool's number for one of the driver's languages.
class ToolLanguages {
public:
    // The tool's data folder: what the tool's per-user application data location is.
    static constexpr const char* kToolDataFolder = "Corvane";
    static constexpr const char* kToolProgram = "corvane";
    static constexpr const char* kFileName = "language.lang";

    ToolLanguages(const QString& localDataFolder, const QString& driverFolder);

    // The tool's number for the driver's language of this display name (at this position in
    // the driver's list); -1 when the tool's file lacks that language. Without a tool language
    // file: the number in the tool's own order (English, then Chinese), or for another language
    // the driver's position, as a number the tool takes as it stands.
    int numberOf(const QString& name, int position) const;

private:
    QString file_;  // empty when none was found
};

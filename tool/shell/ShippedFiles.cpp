/*
 * Resolves a shipped file's path by checking the program's own folder first, then the installed
 * share folder, falling back to the former.
 */
#include "ShippedFiles.h"

#include <QDir>
#include <QFileInfo>

QString ShippedFiles::Locate(const QString& programFolder, const QString& program,
                             const QString& name) {
    const QString beside = programFolder + '/' + name;
    if (QFileInfo::exists(beside)) {
        return beside;
    }
    const QString shared = QDir::cleanPath(programFolder + "/../share/" + program + '/' + name);
    return QFileInfo::exists(shared) ? shared : beside;
}

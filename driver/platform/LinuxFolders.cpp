/*
 * Answers the Folders questions from the XDG environment and Qt's notion of the program's
 * location.
 */
#include "LinuxFolders.h"

#include <QCoreApplication>
#include <QDir>

QString LinuxFolders::localDataFolder() {
    const QString configured = qEnvironmentVariable("XDG_DATA_HOME");
    // An empty or relative value is ignored.
    if (QDir::isAbsolutePath(configured)) {
        return configured;
    }
    return QDir::homePath() + QStringLiteral("/.local/share");
}

QString LinuxFolders::programFolder() {
    const QString folder = QCoreApplication::applicationDirPath();
    return folder.isEmpty() ? QDir::currentPath() : folder;
}

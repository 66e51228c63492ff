/*
 * Resolves a program name to executables and starts the first one found. files gives the
 * candidates in preference order, the program folder before PATH, and start runs only the first of
 * them, detached and without a shell.
 */
#include "LinuxProgramStarter.h"

#include <QDebug>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

LinuxProgramStarter::LinuxProgramStarter(QString programFolder)
    : programFolder_(std::move(programFolder)) {}

QStringList LinuxProgramStarter::files(const QString& program) const {
    QStringList found;
    // Passing a path list restricts the first search to the program folder; the second searches
    // PATH alone.
    for (const QString& path : {QStandardPaths::findExecutable(program, {programFolder_}),
                                QStandardPaths::findExecutable(program)}) {
        // When the program folder is itself on PATH, both searches give the same path, which is
        // listed once.
        if (!path.isEmpty() && !found.contains(path)) {
            found << path;
        }
    }
    return found;
}

bool LinuxProgramStarter::start(const QString& program, const QStringList& arguments) {
    const QStringList candidates = files(program);
    if (candidates.isEmpty()) {
        qDebug() << "program not found:" << program;
        return false;
    }
    // The copy in the program folder wins over the one on PATH.
    const QString& path = candidates.first();
    if (!QProcess::startDetached(path, arguments)) {
        qDebug() << "cannot start" << path << arguments;
        return false;
    }
    return true;
}

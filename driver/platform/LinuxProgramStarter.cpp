#include "LinuxProgramStarter.h"

#include <QDebug>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

LinuxProgramStarter::LinuxProgramStarter(QString programFolder)
    : programFolder_(std::move(programFolder)) {}

bool LinuxProgramStarter::start(const QString& program, const QStringList& arguments) {
    QString path = QStandardPaths::findExecutable(program, {programFolder_});
    if (path.isEmpty()) {
        path = QStandardPaths::findExecutable(program);
    }
    if (path.isEmpty()) {
        qDebug() << "program not found:" << program;
        return false;
    }
    if (!QProcess::startDetached(path, arguments)) {
        qDebug() << "cannot start" << path << arguments;
        return false;
    }
    return true;
}

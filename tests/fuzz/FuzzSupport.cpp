/*
 * Sets up the Qt application and the scratch folder that the file fuzz targets share, and writes
 * each input there as a file. Start must run before WriteFile, because WriteFile resolves names
 * against the current folder that Start enters.
 */
#include "FuzzSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>

namespace {

// Drops every message except fatal ones, which are printed and then abort, so a fatal Qt error
// still ends the run as a crash.
void DropMessages(QtMsgType type, const QMessageLogContext&, const QString& message) {
    if (type == QtFatalMsg) {
        std::fprintf(stderr, "%s\n", qPrintable(message));
        std::abort();
    }
}

}  // namespace

namespace FuzzSupport {

void Start(bool gui) {
    // Static because a QCoreApplication needs argc and argv to stay valid for its whole life.
    static int argc = 1;
    static char name[] = "fuzz";
    static char* argv[] = {name, nullptr};
    qInstallMessageHandler(DropMessages);
    if (gui) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        new QGuiApplication(argc, argv);
    } else {
        new QCoreApplication(argc, argv);
    }
    // Files are written for every input: in memory where there is a file system for it, for on
    // a disk each write may wait for the disk.
    const QString shared = QStringLiteral("/dev/shm");
    // Static so the folder outlives Start; a QTemporaryDir deletes its folder when destroyed, here
    // at exit.
    static QTemporaryDir folder(QFileInfo(shared).isWritable()
                                    ? shared + QStringLiteral("/corvane-fuzz-XXXXXX")
                                    : QDir::tempPath() + QStringLiteral("/corvane-fuzz-XXXXXX"));
    if (!folder.isValid() || !QDir::setCurrent(folder.path())) {
        std::fprintf(stderr, "cannot make a working folder\n");
        std::abort();
    }
}

QString WriteFile(const char* name, const std::uint8_t* data, std::size_t size) {
    const QString path = QDir::current().absoluteFilePath(QString::fromLatin1(name));
    QFile file(path);
    // A failed open or a short write aborts, since the target cannot go on without its file.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        file.write(reinterpret_cast<const char*>(data), qint64(size)) != qint64(size)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        std::abort();
    }
    return path;
}

}  // namespace FuzzSupport

#include "RuntimeFolder.h"

#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>

namespace {

// A folder of this user's that nobody else may enter; the path itself is not a link.
bool IsPrivateFolder(const QByteArray& path) {
    struct stat info = {};
    return lstat(path.constData(), &info) == 0 && S_ISDIR(info.st_mode) &&
           info.st_uid == getuid() && (info.st_mode & 077) == 0;
}

}  // namespace

QString PrivateRuntimeFolder() {
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (QDir::isAbsolutePath(runtime) && IsPrivateFolder(QFile::encodeName(runtime))) {
        return runtime;
    }
    const QString fallback = QStringLiteral("/tmp/zarnicdriver-%1").arg(getuid());
    const QByteArray path = QFile::encodeName(fallback);
    mkdir(path.constData(), 0700);
    struct stat info = {};
    // A folder of ours left with a wider mode is narrowed; one of anybody else's is never used.
    if (lstat(path.constData(), &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == getuid() &&
        (info.st_mode & 077) != 0) {
        chmod(path.constData(), 0700);
    }
    return IsPrivateFolder(path) ? fallback : QString();
}

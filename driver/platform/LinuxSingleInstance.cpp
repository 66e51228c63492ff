#include "LinuxSingleInstance.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstring>

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDebug>
#include <QDir>
#include <QFile>

namespace {

QString LockPath() {
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (QDir::isAbsolutePath(runtime)) {
        return runtime + QStringLiteral("/zarnicdriver.lock");
    }
    return QStringLiteral("/tmp/zarnicdriver-%1.lock").arg(getuid());
}

}  // namespace

LinuxSingleInstance::~LinuxSingleInstance() {
    if (lockFile_ >= 0) {
        close(lockFile_);
    }
}

bool LinuxSingleInstance::claim() {
    const QByteArray path = QFile::encodeName(LockPath());
    const int fd = open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) {
        qDebug("cannot open %s: %s", path.constData(), strerror(errno));
        return true;
    }
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const bool heldElsewhere = errno == EWOULDBLOCK;
        if (!heldElsewhere) {
            qDebug("cannot lock %s: %s", path.constData(), strerror(errno));
        }
        close(fd);
        return !heldElsewhere;
    }
    lockFile_ = fd;
    return true;
}

bool LinuxSingleInstance::markedWindowExists() {
    const QDBusConnectionInterface* bus = QDBusConnection::sessionBus().interface();
    return bus != nullptr && bus->isServiceRegistered(QString::fromLatin1(kBusName)).value();
}

void LinuxSingleInstance::markMainWindow() {
    QDBusConnectionInterface* bus = QDBusConnection::sessionBus().interface();
    // Queued: a driver that was killed may still own the name for a moment; the bus hands it
    // over as soon as it notices.
    if (bus == nullptr ||
        !bus->registerService(QString::fromLatin1(kBusName), QDBusConnectionInterface::QueueService,
                              QDBusConnectionInterface::DontAllowReplacement)
             .isValid()) {
        qDebug("cannot mark the main window on the session bus");
    }
}

void LinuxSingleInstance::unmarkMainWindow() {
    QDBusConnectionInterface* bus = QDBusConnection::sessionBus().interface();
    if (bus != nullptr) {
        bus->unregisterService(QString::fromLatin1(kBusName));
    }
}

/*
 * Keeps one driver per session with two guards: the instance name on the session bus and an
 * exclusive lock file. claim must succeed before the main window is marked with the well-known bus
 * name, and unmarkMainWindow releases that name again.
 */
#include "LinuxSingleInstance.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <QDebug>
#include <QFile>
#include <cstring>

#include "DriverBusConnection.h"
#include "RuntimeFolder.h"

LinuxSingleInstance::~LinuxSingleInstance() {
    if (lockFile_ >= 0) {
        close(lockFile_);
    }
}

bool LinuxSingleInstance::claim() {
    const DriverBusConnection::NameClaim name = connection_.claimName(kInstanceName);
    // Any other outcome of the name claim still goes on to the lock.
    if (name == DriverBusConnection::NameClaim::kTakenElsewhere) {
        return false;
    }
    if (!lock()) {
        // A driver on another bus but with this runtime folder.
        connection_.releaseName(kInstanceName);
        return false;
    }
    return true;
}

bool LinuxSingleInstance::lock() {
    const QString folder = PrivateRuntimeFolder();
    if (folder.isEmpty()) {
        qDebug("no private runtime folder for the driver's lock");
        // Without a folder the bus name is the only guard, so the driver still runs.
        return true;
    }
    const QByteArray path = QFile::encodeName(folder + QStringLiteral("/zarnicdriver.lock"));
    // O_NOFOLLOW refuses a symbolic link at the path; the file is created readable by the owner
    // only.
    const int fd = open(path.constData(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
        qDebug("cannot open %s: %s", path.constData(), strerror(errno));
        return true;
    }
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        // Only EWOULDBLOCK means another process holds the lock; any other failure lets the driver
        // run unlocked.
        const bool heldElsewhere = errno == EWOULDBLOCK;
        if (!heldElsewhere) {
            qDebug("cannot lock %s: %s", path.constData(), strerror(errno));
        }
        close(fd);
        return !heldElsewhere;
    }
    // The descriptor stays open for the life of this object; the destructor's close releases the
    // lock.
    lockFile_ = fd;
    return true;
}

bool LinuxSingleInstance::markedWindowExists() {
    return connection_.nameOwned(kBusName);
}

void LinuxSingleInstance::markMainWindow() {
    if (connection_.claimName(kBusName) != DriverBusConnection::NameClaim::kOwned) {
        qDebug("cannot mark the main window on the session bus");
    }
}

void LinuxSingleInstance::unmarkMainWindow() {
    connection_.releaseName(kBusName);
}

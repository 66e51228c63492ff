#include "ProgramOpenWatch.h"

#include <sys/inotify.h>
#include <unistd.h>

#include <QFile>
#include <QSocketNotifier>

ProgramOpenWatch::ProgramOpenWatch(const QStringList& files, std::function<void()> opened)
    : opened_(std::move(opened)) {
    fd_ = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (fd_ < 0) {
        return;
    }
    bool any = false;
    for (const QString& file : files) {
        // A link is followed: the watch is on the file that runs.
        any |= inotify_add_watch(fd_, QFile::encodeName(file).constData(), IN_OPEN) >= 0;
    }
    if (!any) {
        close(fd_);
        fd_ = -1;
        return;
    }
    notifier_ = new QSocketNotifier(fd_, QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &ProgramOpenWatch::readEvents);
}

ProgramOpenWatch::~ProgramOpenWatch() {
    delete notifier_;
    if (fd_ >= 0) {
        close(fd_);
    }
}

void ProgramOpenWatch::readEvents() {
    // Every event is an opening of a watched file (or the end of a watch): one call for all.
    alignas(inotify_event) char buffer[4096];
    bool any = false;
    while (read(fd_, buffer, sizeof buffer) > 0) {
        any = true;
    }
    if (any && opened_) {
        opened_();
    }
}

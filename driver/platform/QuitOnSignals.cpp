/*
 * Turns SIGTERM and SIGINT into a quit of the Qt event loop through a socket pair. The handler
 * sets an atomic flag and writes one byte to one end. A notifier on the other end reads that byte
 * on the GUI thread and calls QCoreApplication::quit().
 */
#include "QuitOnSignals.h"

#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QSocketNotifier>

namespace {

// The handler writes to end 0, and the notifier watches end 1.
int wakeFds[2] = {-1, -1};
std::atomic<bool> received{false};
// The handler may interrupt any code, so the flag must be stored without a lock.
static_assert(std::atomic<bool>::is_always_lock_free, "set from a signal handler");

void OnSignal(int) {
    // The flag is set before the byte is written, so Received() is already true when the quit
    // runs.
    received = true;
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = write(wakeFds[0], &byte, 1);
}

}  // namespace

QuitOnSignals::QuitOnSignals() {
    // When the pair cannot be made, no handler is installed and notifier_ stays null, so the
    // destructor does nothing.
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, wakeFds) != 0) {
        return;
    }
    notifier_ = new QSocketNotifier(wakeFds[1], QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, [] {
        char byte;
        [[maybe_unused]] const ssize_t got = read(wakeFds[1], &byte, 1);
        QCoreApplication::quit();
    });
    struct sigaction action = {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    // SA_RESTART resumes system calls that the signal interrupted instead of failing them with
    // EINTR.
    action.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
}

bool QuitOnSignals::Received() {
    return received;
}

QuitOnSignals::~QuitOnSignals() {
    if (notifier_ == nullptr) {
        return;
    }
    // The default handlers come back before the descriptors close, so a late signal cannot write
    // to a closed or reused descriptor.
    signal(SIGTERM, SIG_DFL);
    signal(SIGINT, SIG_DFL);
    close(wakeFds[0]);
    close(wakeFds[1]);
}

/*
 * Serves the frame to clients over a Unix stream socket from one thread with poll. listen clears a
 * stale socket, binds, and creates the input-change counter; run then loops until the signal
 * descriptor is readable or the service asks to stop. Each turn reads whole requests, hands them
 * to FrameService, queues the framed replies (some held by the latency fault), writes what is due,
 * accepts connections, then ticks the service and the FlashKeeper. waitMs sets each poll timeout
 * from whatever falls due first.
 */
#include "FrameServer.h"

#include <poll.h>
#include <sys/signalfd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <iostream>
#include <vector>

namespace framesim {

namespace {

// Rejects a path that leaves no room for the terminating NUL in sun_path; the copy takes size() +
// 1 bytes so the terminator comes along.
bool makeAddress(const std::string& path, sockaddr_un& address) {
    address = {};
    address.sun_family = AF_UNIX;
    if (path.empty() || path.size() >= sizeof(address.sun_path)) {
        return false;
    }
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    return true;
}

void report(const std::string& line) {
    std::cerr << "framesim: " << line << std::endl;
}

}  // namespace

FrameServer::FrameServer(FrameService& service, FlashKeeper& keeper, std::string socketPath)
    : service_(service), keeper_(keeper), socketPath_(std::move(socketPath)) {}

// The socket file is unlinked only while listenFd_ holds a descriptor, which listen sets only
// after the rename succeeded.
FrameServer::~FrameServer() {
    for (Client& client : clients_) {
        ::close(client.fd);
    }
    if (listenFd_ >= 0) {
        ::close(listenFd_);
        ::unlink(socketPath_.c_str());
    }
}

bool FrameServer::listen(std::string& error) {
    sockaddr_un address;
    if (!makeAddress(socketPath_, address)) {
        error = "socket path is empty or too long: " + socketPath_;
        return false;
    }
    struct stat existing;
    // An existing socket file is probed with a connect: an answer means a live daemon owns it, a
    // refusal means it is stale and is removed before binding.
    if (::lstat(socketPath_.c_str(), &existing) == 0) {
        if (!S_ISSOCK(existing.st_mode)) {
            error = socketPath_ + " exists and is not a socket";
            return false;
        }
        const int probe = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        const bool answered =
            ::connect(probe, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0;
        ::close(probe);
        if (answered) {
            error = "another framesim already serves " + socketPath_;
            return false;
        }
        ::unlink(socketPath_.c_str());  // left behind by a daemon that did not end cleanly
    }
    // Bound under a name of its own and renamed once it listens: whoever waits for the socket
    // to appear (the tests do) can connect the moment it is there, never between bind and
    // listen.
    const std::string binding = socketPath_ + ".binding";
    sockaddr_un bindingAddress;
    // When the path plus ".binding" no longer fits in sun_path, the socket is bound straight to
    // socketPath_ and not renamed.
    const bool renamed = makeAddress(binding, bindingAddress);
    if (renamed) {
        ::unlink(binding.c_str());
    }
    const sockaddr_un& bound = renamed ? bindingAddress : address;
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    // The short-circuit chain stops at the first failing step, so errno still names that step when
    // the error text is built.
    if (fd < 0 || ::bind(fd, reinterpret_cast<const sockaddr*>(&bound), sizeof(bound)) != 0 ||
        ::listen(fd, 16) != 0 || (renamed && ::rename(binding.c_str(), socketPath_.c_str()) != 0)) {
        error = "cannot listen on " + socketPath_ + ": " + std::strerror(errno);
        if (fd >= 0) {
            ::close(fd);
        }
        if (renamed) {
            ::unlink(binding.c_str());
        }
        return false;
    }
    listenFd_ = fd;
    // Without the counter the clients simply ask the daemon at every input read.
    std::string counterError;
    if (!inputChanges_.create(wire::inputCounterPath(socketPath_), counterError)) {
        report(counterError);
    }
    // Publishes once so the counter holds the current value before any client connects.
    publishInputChanges();
    return true;
}

void FrameServer::run(int signalFd) {
    bool signalled = false;
    while (!signalled && !service_.stopRequested()) {
        // While accepting is paused the waiting connection is left out, or poll would return
        // at once for it, again and again.
        const short listenEvents = acceptPaused(Clock::now()) ? 0 : POLLIN;
        std::vector<pollfd> fds = {{listenFd_, listenEvents, 0}, {signalFd, POLLIN, 0}};
        for (const Client& client : clients_) {
            fds.push_back(
                {client.fd, static_cast<short>(POLLIN | (client.out.empty() ? 0 : POLLOUT)), 0});
        }
        const int ready = ::poll(fds.data(), fds.size(), waitMs(Clock::now()));
        if (ready < 0 && errno != EINTR) {
            report(std::string("poll failed: ") + std::strerror(errno));
            break;
        }
        // The signal is not read here; its readability alone ends the loop, after this turn's
        // clients, accepts and ticks are handled.
        signalled = ready > 0 && (fds[1].revents & POLLIN) != 0;
        // fds[2] onward match clients_ in order: index also advances past erased clients, and new
        // clients are accepted only after this loop, so the two stay aligned.
        std::size_t index = 2;
        for (auto it = clients_.begin(); it != clients_.end(); ++index) {
            const short events = ready > 0 ? fds[index].revents : 0;
            std::string why;
            bool keep = (events & (POLLIN | POLLHUP | POLLERR)) == 0 || readRequests(*it, why);
            // writeReplies runs even when reading failed or hit a hang-up, so replies already due
            // get one send attempt before the drop; held replies not yet due are discarded with
            // the client.
            keep = writeReplies(*it, why) && keep;
            if (keep) {
                ++it;
            } else {
                drop(*it, why);
                it = clients_.erase(it);
            }
        }
        if (ready > 0 && (fds[0].revents & POLLIN) != 0) {
            acceptClients();
        }
        service_.tick(Clock::now());
        publishInputChanges();
        saveFlash(keeper_.tick(Clock::now()));
    }
    // Writes any unsaved flash on the way out, whether a signal or a stop command ended the loop.
    saveFlash(keeper_.flush());
}

// Takes the smallest non-negative wait, -1 letting poll block with no timeout. Times round up so
// poll never wakes before a deadline; e.g. an accept pause with 30 ms left, a keeper wait of 200
// and a held reply due in 12.3 ms give 13.
int FrameServer::waitMs(Clock::time_point now) const {
    int wait = -1;
    auto sooner = [&wait](int other) {
        if (other >= 0 && (wait < 0 || other < wait)) {
            wait = other;
        }
    };
    if (acceptPaused(now)) {
        sooner(static_cast<int>(
            std::chrono::ceil<std::chrono::milliseconds>(acceptPausedUntil_ - now).count()));
    }
    sooner(keeper_.waitMs(now));
    sooner(service_.waitMs(now));
    for (const Client& client : clients_) {
        if (!client.held.empty()) {
            const auto due = client.held.front().due - now;
            sooner(static_cast<int>(
                std::max<long long>(0, std::chrono::ceil<std::chrono::milliseconds>(due).count())));
        }
    }
    return wait;
}

// Replies go out in the order of their requests, so a reply that needs no wait still queues
// behind one that the latency fault holds.
void FrameServer::queueReply(Client& client, const wire::Bytes& request, const wire::Bytes& reply) {
    const wire::Bytes message = wire::frameMessage(reply);
    // Only feature transfers get the latency fault's delay; other replies wait only when something
    // is already held.
    const bool transfer = request[0] == wire::kSendFeature || request[0] == wire::kGetFeature;
    const int latencyMs = transfer ? service_.latencyMs() : 0;
    if (latencyMs == 0 && client.held.empty()) {
        client.out.insert(client.out.end(), message.begin(), message.end());
        return;
    }
    Clock::time_point due = Clock::now() + std::chrono::milliseconds(latencyMs);
    if (!client.held.empty()) {
        // Keeping due times non-decreasing keeps the held queue in request order: with a reply
        // held until t+50, a reply needing no delay is due at t+50 too.
        due = std::max(due, client.held.back().due);
    }
    client.held.push_back({due, message});
}

void FrameServer::acceptClients() {
    // Accepts every queued connection; EAGAIN, or any error other than the ones handled below,
    // ends the round.
    for (;;) {
        const int fd = ::accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (fd < 0 && (errno == EINTR || errno == ECONNABORTED)) {
            continue;
        }
        // Out of descriptors or memory: the error is logged once per stall, and poll stops
        // watching the listening socket for kAcceptPause unless drop frees a descriptor first.
        if (fd < 0 && (errno == EMFILE || errno == ENFILE || errno == ENOBUFS || errno == ENOMEM)) {
            // The connection stays queued; it is taken once a client leaves, or tried again
            // after the pause.
            if (!acceptStalled_) {
                acceptStalled_ = true;
                report(std::string("cannot accept a connection: ") + std::strerror(errno) +
                       "; it waits until a descriptor is free");
            }
            acceptPausedUntil_ = Clock::now() + kAcceptPause;
            return;
        }
        if (fd < 0) {
            return;
        }
        acceptStalled_ = false;
        clients_.push_back({fd, nextClientId_++, {}, {}, {}, {}});
        service_.connected();
    }
}

bool FrameServer::readRequests(Client& client, std::string& why) {
    std::uint8_t chunk[4096];
    bool hungUp = false;
    // Drains the socket first; a return of 0 or any error other than EINTR and EAGAIN counts as a
    // hang-up.
    while (!hungUp) {
        const ssize_t n = ::recv(client.fd, chunk, sizeof(chunk), MSG_DONTWAIT);
        if (n > 0) {
            client.in.insert(client.in.end(), chunk, chunk + n);
            continue;
        }
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            break;
        }
        // Hung up: the requests that arrived whole before it are still carried out.
        hungUp = true;
    }
    wire::Bytes request;
    wire::Bytes reply;
    for (;;) {
        const wire::Take taken = wire::takeMessage(client.in, request);
        if (taken == wire::Take::Malformed) {
            why = "message length out of range";
            return false;
        }
        if (taken == wire::Take::NeedMore) {
            break;
        }
        const bool handled = service_.handle(client.peer, request, reply, why);
        // Before the reply goes out: whoever learns of a change from it finds it counted.
        publishInputChanges();
        // A request the service refuses closes the connection with the service's reason in why.
        if (!handled) {
            return false;
        }
        queueReply(client, request, reply);
    }
    return !hungUp;
}

bool FrameServer::writeReplies(Client& client, std::string& why) {
    const Clock::time_point now = Clock::now();
    // Held replies whose time has come move to the output in order; one not yet due keeps every
    // later one waiting.
    while (!client.held.empty() && client.held.front().due <= now) {
        const wire::Bytes& message = client.held.front().message;
        client.out.insert(client.out.end(), message.begin(), message.end());
        client.held.pop_front();
    }
    while (!client.out.empty()) {
        const ssize_t n =
            ::send(client.fd, client.out.data(), client.out.size(), MSG_DONTWAIT | MSG_NOSIGNAL);
        if (n > 0) {
            client.out.erase(client.out.begin(), client.out.begin() + n);
            continue;
        }
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            break;
        }
        return false;  // the client went away
    }
    // Checked after sending, so only what the peer would not take counts toward kMaxPendingOutput.
    if (client.out.size() > kMaxPendingOutput) {
        why = "does not read its replies";
        return false;
    }
    return true;
}

void FrameServer::drop(Client& client, const std::string& why) {
    // An empty why, from a plain hang-up or a failed send, closes the connection without a log
    // line.
    if (!why.empty()) {
        report("connection " + std::to_string(client.id) + ": " + why + "; closing it");
    }
    service_.disconnected(client.peer);
    ::close(client.fd);
    // A descriptor is free again: a connection that could not be accepted is taken now.
    acceptPausedUntil_ = {};
}

// Save failures are only logged; FlashKeeper leaves savedRevision_ unchanged, so a later tick
// tries again.
void FrameServer::saveFlash(const std::string& error) {
    if (!error.empty()) {
        report(error);
    }
}

}  // namespace framesim

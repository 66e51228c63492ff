/*
 * Runs one blocking request and reply exchange at a time with the daemon over a Unix stream socket
 * held in fd_. connect opens the socket with send and receive timeouts of kTimeoutMs. call sends
 * one framed request, reads a length prefix and then exactly that many payload bytes, and splits
 * them into a result and data. sendAll and receiveExactly loop until every byte has moved. Any
 * failure inside call closes the socket, so each later call fails at once until connect succeeds
 * again.
 */
#include "WireClient.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "ReportBytes.h"

namespace framesim::wire {

WireClient::~WireClient() {
    disconnect();
}

void WireClient::disconnect() {
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
}

bool WireClient::readable() const {
    if (fd_ < 0) {
        // A closed connection answers true, the same as a daemon that has ended it.
        return true;
    }
    pollfd watched{fd_, POLLIN, 0};
    // A zero timeout means the check never waits. A poll error returns -1, which also counts as
    // readable.
    return ::poll(&watched, 1, 0) != 0;
}

bool WireClient::connect(const std::string& socketPath) {
    // Closes any earlier connection first, so a failed connect always leaves fd_ at -1.
    disconnect();
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The path needs one spare byte for its terminating zero, which the memcpy below copies along.
    if (socketPath.size() >= sizeof(address.sun_path)) {
        return false;
    }
    std::memcpy(address.sun_path, socketPath.c_str(), socketPath.size() + 1);
    fd_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd_ < 0) {
        return false;
    }
    // Splits the milliseconds into seconds and microseconds: 3000 gives {3, 0}.
    const timeval timeout{kTimeoutMs / 1000, (kTimeoutMs % 1000) * 1000};
    setsockopt(fd_, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof(timeout));
    setsockopt(fd_, SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof(timeout));
    if (::connect(fd_, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0) {
        // Closes the socket that failed to connect, so call and readable see no connection.
        disconnect();
        return false;
    }
    return true;
}

bool WireClient::call(const Bytes& request, std::int32_t& result, Bytes& data) {
    if (fd_ < 0) {
        return false;
    }
    std::uint8_t length[kLengthSize];
    Bytes payload;
    bool ok = sendAll(frameMessage(request)) && receiveExactly(length, sizeof(length));
    if (ok) {
        const std::size_t size = readLe(length, kLengthSize);
        // A length above kMaxReply fails the call before any payload is read; the payload is left
        // empty so nothing is allocated for it.
        ok = size <= kMaxReply;
        payload.resize(ok ? size : 0);
    }
    // A zero length reads nothing and leaves splitReply to judge the empty payload.
    ok = ok && receiveExactly(payload.data(), payload.size()) && splitReply(payload, result, data);
    if (!ok) {
        disconnect();
    }
    return ok;
}

bool WireClient::sendAll(const Bytes& bytes) {
    std::size_t sent = 0;
    while (sent < bytes.size()) {
        // MSG_NOSIGNAL turns a send to a closed peer into an error return instead of a SIGPIPE.
        const ssize_t n = ::send(fd_, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        // A timeout or any other error stops here, possibly after part of the message went out.
        if (n <= 0) {
            return false;
        }
        sent += static_cast<std::size_t>(n);
    }
    return true;
}

bool WireClient::receiveExactly(std::uint8_t* out, std::size_t count) {
    std::size_t received = 0;
    while (received < count) {
        const ssize_t n = ::recv(fd_, out + received, count - received, 0);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {  // closed, or the timeout ran out
            return false;
        }
        received += static_cast<std::size_t>(n);
    }
    return true;
}

}  // namespace framesim::wire

#pragma once

#include <cstdint>
#include <string>

#include "Wire.h"

namespace framesim::wire {

// A blocking connection to the daemon. Every wait is bounded, a vanished daemon is a failed
// call (never SIGPIPE), and after a failed call the connection stays closed, since its messages
// may be out of step.
class WireClient {
public:
    static constexpr int kTimeoutMs = 3000;

    WireClient() = default;
    ~WireClient();
    WireClient(const WireClient&) = delete;
    WireClient& operator=(const WireClient&) = delete;

    bool connect(const std::string& socketPath);
    bool call(const Bytes& request, std::int32_t& result, Bytes& data);
    // Something waits to be read, though no request is out: the daemon has ended the connection.
    bool readable() const;

private:
    bool sendAll(const Bytes& bytes);
    bool receiveExactly(std::uint8_t* out, std::size_t count);
    void disconnect();

    int fd_ = -1;
};

}  // namespace framesim::wire

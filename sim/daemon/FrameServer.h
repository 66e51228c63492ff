#pragma once

#include <deque>
#include <list>
#include <string>

#include "FlashKeeper.h"
#include "FrameService.h"
#include "SharedCounter.h"
#include "Wire.h"

namespace framesim {

// The daemon's socket side: accepts any number of connections on a Unix socket, passes their
// requests to the service, and keeps the flash file up to date. One thread, one poll loop.
class FrameServer {
public:
    FrameServer(FrameService& service, FlashKeeper& keeper, std::string socketPath);
    ~FrameServer();
    FrameServer(const FrameServer&) = delete;
    FrameServer& operator=(const FrameServer&) = delete;

    // Binds the socket. Refuses a path where another daemon answers or that is not a socket.
    bool listen(std::string& error);
    // Serves until a stop command or until `signalFd` (a signalfd) becomes readable, then saves
    // the flash.
    void run(int signalFd);

private:
    // A client that does not read its replies is dropped once this much waits for it.
    static constexpr std::size_t kMaxPendingOutput = 1 << 20;

    using Clock = FlashKeeper::Clock;
    // How long the listening socket is left out of the poll after accept found no descriptor
    // (or no memory) for a connection, unless a client leaves first.
    static constexpr auto kAcceptPause = std::chrono::milliseconds(100);
    // A reply that the latency fault holds back until it is due.
    struct HeldReply {
        Clock::time_point due;
        wire::Bytes message;
    };
    struct Client {
        int fd;
        int id;
        wire::Bytes in;
        wire::Bytes out;
        std::deque<HeldReply> held;
        FrameService::Peer peer;
    };

    void acceptClients();
    bool acceptPaused(Clock::time_point now) const { return now < acceptPausedUntil_; }
    // False when the client is to be dropped; `why` is empty for an ordinary hang-up.
    bool readRequests(Client& client, std::string& why);
    bool writeReplies(Client& client, std::string& why);
    void queueReply(Client& client, const wire::Bytes& request, const wire::Bytes& reply);
    // How long poll may sleep: until the flash, a timed event or a held reply is due.
    int waitMs(Clock::time_point now) const;
    void drop(Client& client, const std::string& why);
    void saveFlash(const std::string& error);
    void publishInputChanges() { inputChanges_.store(service_.inputChanges()); }

    FrameService& service_;
    FlashKeeper& keeper_;
    std::string socketPath_;
    int listenFd_ = -1;
    wire::SharedCounter inputChanges_;
    int nextClientId_ = 1;
    std::list<Client> clients_;
    // Until when accepting is paused; the epoch while connections are taken as they come.
    Clock::time_point acceptPausedUntil_{};
    // Accept has failed for want of a descriptor since the last connection it took (said once).
    bool acceptStalled_ = false;
};

}  // namespace framesim

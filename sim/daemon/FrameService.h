#pragma once

#include <cstddef>
#include <string>

#include "ControlCommands.h"
#include "FrameModel.h"
#include "Wire.h"

namespace framesim {

// Answers the requests that the daemon's connections send (see Wire.h), on one frame. No I/O.
class FrameService {
public:
    FrameService(FrameModel& frame, std::string flashPath);

    // What the service knows of one connection: the frame session it opened, if any.
    struct Peer {
        int session = -1;
    };

    void connected() { ++peers_; }
    void disconnected(Peer& peer);
    // False when the request is malformed: `error` says why, and the connection should end.
    bool handle(Peer& peer, const wire::Bytes& request, wire::Bytes& reply, std::string& error);
    bool stopRequested() const { return control_.stopRequested(); }
    // Runs the control commands' timed events that are due.
    void tick(ControlCommands::Clock::time_point now) { control_.tick(now); }
    int waitMs(ControlCommands::Clock::time_point now) const { return control_.waitMs(now); }
    // How long each feature-report transfer is to take (a fault the frame was told to show).
    int latencyMs() const { return frame_.faults().latencyMs; }
    std::uint64_t inputChanges() const { return frame_.inputChanges(); }
    // A control command given on the daemon's own command line.
    ControlResult control(const std::string& line) { return control_.run(line, peers_); }

private:
    DeviceEntry frameEntry() const;
    wire::Bytes open(Peer& peer, bool matches);

    FrameModel& frame_;
    ControlCommands control_;
    std::size_t peers_ = 0;
};

}  // namespace framesim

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

private:
    DeviceEntry frameEntry() const;
    wire::Bytes open(Peer& peer, bool matches);

    FrameModel& frame_;
    ControlCommands control_;
    std::size_t peers_ = 0;
};

}  // namespace framesim

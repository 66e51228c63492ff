/*
 * Answers each wire request against one FrameModel: the first byte picks the kind and the
 * remaining bytes are its arguments. A connection's Peer holds at most one frame session, which
 * open replaces and disconnected gives up, while peers_ counts the connections so that control
 * commands can see how many there are. Control text goes to ControlCommands and everything else
 * goes to the frame. A malformed request returns false with an error; a well-formed one whose
 * frame operation fails still returns true, with a -1 payload.
 */
#include "FrameService.h"

#include "ReportBytes.h"

namespace framesim {

using wire::Bytes;

FrameService::FrameService(FrameModel& frame, std::string flashPath)
    : frame_(frame), control_(frame, std::move(flashPath)) {}

// Undoes connected(): the session is closed and the peer count falls, so each call must match one
// earlier connected().
void FrameService::disconnected(Peer& peer) {
    frame_.closeSession(peer.session);
    peer.session = -1;
    --peers_;
}

DeviceEntry FrameService::frameEntry() const {
    return {kFrameVendorId, frame_.productId(), kVendorUsagePage, kVendorUsage, kFramePath};
}

// A connection holds one session at a time; opening again gives up the one it had.
Bytes FrameService::open(Peer& peer, bool matches) {
    // Closing before reopening means a refused or mismatched open leaves the peer with no session,
    // not with the old one.
    frame_.closeSession(peer.session);
    // A negative session from openSession is answered like a mismatch, with -1 and no entry.
    peer.session = matches ? frame_.openSession() : -1;
    if (peer.session < 0) {
        return wire::replyPayload(-1);
    }
    Bytes entry;
    wire::putEntry(entry, frameEntry());
    return wire::replyPayload(0, entry);
}

bool FrameService::handle(Peer& peer, const Bytes& request, Bytes& reply, std::string& error) {
    if (request.empty()) {
        error = "empty request";
        return false;
    }
    // Everything after the kind byte; empty for a one-byte request.
    const Bytes args(request.begin() + 1, request.end());
    switch (request[0]) {
        case wire::kEnumerate: {
            control_.countEnumeration();
            Bytes entries;
            if (frame_.present()) {
                wire::putEntry(entries, frameEntry());
            }
            // The count is 1 with one entry when the frame is present, otherwise 0 with no
            // entries.
            reply = wire::replyPayload(frame_.present() ? 1 : 0, entries);
            return true;
        }
        case wire::kOpenPath:
            // The path must equal kFramePath exactly.
            reply = open(peer, std::string(args.begin(), args.end()) == kFramePath);
            return true;
        case wire::kOpenIds:
            // Vendor then product id, two little-endian bytes each: args {0x34, 0x12, 0x78, 0x56}
            // read as 0x1234 and 0x5678.
            if (args.size() != 4) {
                break;
            }
            reply = open(peer, readLe(&args[0], 2) == kFrameVendorId &&
                                   readLe(&args[2], 2) == frame_.productId());
            return true;
        case wire::kSendFeature: {
            // A report of 1 to kReportSize bytes; the reply gives how many the frame took, or -1
            // when it refused them.
            if (args.empty() || args.size() > kReportSize) {
                break;
            }
            const bool taken = frame_.receiveFeature(peer.session, args.data(), args.size());
            reply = wire::replyPayload(taken ? static_cast<std::int32_t>(args.size()) : -1);
            return true;
        }
        case wire::kGetFeature: {
            // Three bytes: a two-byte little-endian length, then the report id, which goes in
            // buffer[0]. Any other size makes length 0 and so bad arguments; {0x40, 0x00, 0x05}
            // asks for 64 bytes of report 5.
            const std::size_t length = args.size() == 3 ? readLe(&args[0], 2) : 0;
            if (length == 0 || length > kReportSize) {
                break;
            }
            Report buffer{};
            buffer[0] = args[2];
            const bool given = frame_.sendFeature(peer.session, buffer.data(), length);
            // Exactly `length` bytes of the buffer go back, starting with the report id byte.
            reply = given ? wire::replyPayload(static_cast<std::int32_t>(length),
                                               Bytes(buffer.begin(), buffer.begin() + length))
                          : wire::replyPayload(-1);
            return true;
        }
        case wire::kReadInput: {
            // Takes no arguments; `given` may be 0, and -1 comes only when readInput says the
            // session is not alive.
            if (!args.empty()) {
                break;
            }
            Report buffer{};
            std::size_t given = 0;
            const bool alive = frame_.readInput(peer.session, buffer.data(), buffer.size(), given);
            reply = alive ? wire::replyPayload(static_cast<std::int32_t>(given),
                                               Bytes(buffer.begin(), buffer.begin() + given))
                          : wire::replyPayload(-1);
            return true;
        }
        case wire::kAlive:
            // Always 1 or 0, never an error.
            reply = wire::replyPayload(frame_.sessionAlive(peer.session) ? 1 : 0);
            return true;
        case wire::kControl: {
            const ControlResult result =
                control_.run(std::string(args.begin(), args.end()), peers_);
            reply = wire::replyPayload(result.ok ? 0 : 1,
                                       Bytes(result.text.begin(), result.text.end()));
            return true;
        }
        default:
            // Ends the connection; the kind appears as a number.
            error = "unknown request kind " + std::to_string(request[0]);
            return false;
    }
    // Reached only by a break from a case whose arguments failed its checks; the kind is shown as
    // a character.
    error = std::string("bad arguments for request '") + static_cast<char>(request[0]) + "'";
    return false;
}

}  // namespace framesim

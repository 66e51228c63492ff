#pragma once

// Messages on the framesim socket (a Unix stream socket).
//
// Every message, in both directions, is a 32-bit little-endian length N (1 to kMaxMessage for a
// request, to kMaxReply for a reply) followed by N bytes. A client sends requests; the daemon
// answers each with exactly one reply, in order. A request starts with its kind byte, then the
// arguments; a reply is a 32-bit signed little-endian result, then data.
//
//   kind  arguments                       result                         reply data
//   'E'   none                            number of entries              the entries
//   'P'   path bytes                      0 opened, -1 not               the entry opened
//   'I'   vendor id, product id (16 bit)  0 opened, -1 not               the entry opened
//   'S'   the report, 1 to 64 bytes       bytes taken, -1 refused        none
//   'G'   length (16 bit), report ID      bytes given, -1 refused        the report
//   'A'   none                            1 while the handle reaches     none
//                                         the frame, else 0
//   'R'   none                            bytes given, 0 when no input   the input report
//                                         report waits, -1 frame gone
//   'C'   a control command line (text)   0 done, 1 refused              text for the user
//
// An entry is vendor id, product id, usage page and usage (16 bit each), then the path as one
// length byte and that many bytes. 'S', 'G', 'A' and 'R' act on the session that the connection's
// last 'P' or 'I' opened; each connection holds at most one session, as one hidapi handle does.
// A message that breaks these rules ends the connection.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "HidBackend.h"

namespace framesim::wire {

using Bytes = std::vector<std::uint8_t>;

enum Kind : std::uint8_t {
    kEnumerate = 'E',
    kOpenPath = 'P',
    kOpenIds = 'I',
    kSendFeature = 'S',
    kGetFeature = 'G',
    kAlive = 'A',
    kReadInput = 'R',
    kControl = 'C',
};

constexpr std::size_t kLengthSize = 4;
constexpr std::size_t kMaxMessage = 4096;
constexpr std::size_t kMaxReply = 512 * 1024;  // room for a control command's long answer
constexpr std::size_t kResultSize = 4;

// A request payload: the kind byte, then `count` argument bytes.
Bytes makeRequest(Kind kind, const void* args = nullptr, std::size_t count = 0);

// The length prefix and the payload, ready to send.
Bytes frameMessage(const Bytes& payload);

enum class Take { Message, NeedMore, Malformed };
// Takes the first whole message off the front of `buffer`. Malformed: its length is out of range.
Take takeMessage(Bytes& buffer, Bytes& payload);

Bytes replyPayload(std::int32_t result, const Bytes& data = {});
// False when the payload is too short to hold a result.
bool splitReply(const Bytes& payload, std::int32_t& result, Bytes& data);

void putU16(Bytes& out, std::uint16_t value);
void putEntry(Bytes& out, const DeviceEntry& entry);
// Reads an entry at `at` and moves `at` past it; false when the bytes run out.
bool getEntry(const Bytes& in, std::size_t& at, DeviceEntry& entry);

}  // namespace framesim::wire

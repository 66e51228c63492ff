/*
 * Encodes and decodes the socket protocol: length-prefixed framing, request and reply payloads,
 * and device entry records. takeMessage lets a reader gather bytes and peel off whole messages,
 * which splitReply and getEntry then parse. Multi-byte integers are little-endian throughout.
 */
#include "Wire.h"

#include <algorithm>

#include "ReportBytes.h"

namespace framesim::wire {

// For example makeRequest(kOpenPath, "ab", 2) gives 'P', 'a', 'b'; with count 0 args may be null.
Bytes makeRequest(Kind kind, const void* args, std::size_t count) {
    Bytes request(1 + count);
    request[0] = kind;
    if (count > 0) {
        std::copy_n(static_cast<const std::uint8_t*>(args), count, request.begin() + 1);
    }
    return request;
}

// A 3-byte payload becomes 03 00 00 00 followed by those 3 bytes.
Bytes frameMessage(const Bytes& payload) {
    Bytes message(kLengthSize);
    writeLe(message.data(), static_cast<std::uint32_t>(payload.size()), kLengthSize);
    message.insert(message.end(), payload.begin(), payload.end());
    return message;
}

// The buffer is left unchanged unless a whole message is there: 05 00 00 00 plus 3 bytes gives
// NeedMore. The limit checked is kMaxMessage.
Take takeMessage(Bytes& buffer, Bytes& payload) {
    if (buffer.size() < kLengthSize) {
        return Take::NeedMore;
    }
    const std::size_t length = readLe(buffer.data(), kLengthSize);
    if (length == 0 || length > kMaxMessage) {
        return Take::Malformed;
    }
    if (buffer.size() < kLengthSize + length) {
        return Take::NeedMore;
    }
    payload.assign(buffer.begin() + kLengthSize, buffer.begin() + kLengthSize + length);
    buffer.erase(buffer.begin(), buffer.begin() + kLengthSize + length);
    return Take::Message;
}

// A negative result travels as its two's-complement bits, so -1 goes out as FF FF FF FF and
// splitReply's cast restores it.
Bytes replyPayload(std::int32_t result, const Bytes& data) {
    Bytes payload(kResultSize);
    writeLe(payload.data(), static_cast<std::uint32_t>(result), kResultSize);
    payload.insert(payload.end(), data.begin(), data.end());
    return payload;
}

bool splitReply(const Bytes& payload, std::int32_t& result, Bytes& data) {
    if (payload.size() < kResultSize) {
        return false;
    }
    result = static_cast<std::int32_t>(readLe(payload.data(), kResultSize));
    data.assign(payload.begin() + kResultSize, payload.end());
    return true;
}

void putU16(Bytes& out, std::uint16_t value) {
    out.push_back(static_cast<std::uint8_t>(value));
    out.push_back(static_cast<std::uint8_t>(value >> 8));
}

void putEntry(Bytes& out, const DeviceEntry& entry) {
    putU16(out, entry.vendorId);
    putU16(out, entry.productId);
    putU16(out, entry.usagePage);
    putU16(out, entry.usage);
    // The length must fit one byte, so longer paths are cut to their first 255 bytes.
    const std::size_t length = std::min<std::size_t>(entry.path.size(), 255);
    out.push_back(static_cast<std::uint8_t>(length));
    out.insert(out.end(), entry.path.begin(), entry.path.begin() + length);
}

bool getEntry(const Bytes& in, std::size_t& at, DeviceEntry& entry) {
    // Four 16-bit fields take 8 bytes, plus the path length byte.
    constexpr std::size_t kFixed = 9;
    if (in.size() < at + kFixed) {
        return false;
    }
    const std::uint8_t* fields = in.data() + at;
    const std::size_t length = fields[8];
    // On either failure neither entry nor at has been touched.
    if (in.size() < at + kFixed + length) {
        return false;
    }
    entry.vendorId = static_cast<std::uint16_t>(readLe(fields, 2));
    entry.productId = static_cast<std::uint16_t>(readLe(fields + 2, 2));
    entry.usagePage = static_cast<std::uint16_t>(readLe(fields + 4, 2));
    entry.usage = static_cast<std::uint16_t>(readLe(fields + 6, 2));
    entry.path.assign(fields + kFixed, fields + kFixed + length);
    // Moving at past the entry lets a caller read consecutive entries in a loop.
    at += kFixed + length;
    return true;
}

}  // namespace framesim::wire

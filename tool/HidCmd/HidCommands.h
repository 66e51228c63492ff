#pragma once

#include <cstdint>
#include <functional>

// The request/reply protocol over the HID transport: one exchange per command, one function per
// command code. Every function clears its own request and reply buffers; on any result other than
// HidOk the caller's output variables keep their previous values.

enum HidResult : unsigned {
    HidOk = 0,            // a matching reply with status 0 arrived
    HidDeviceError = 1,   // a matching reply arrived with a non-zero status
    HidNotConnected = 2,  // no frame is known (deviceType 0); nothing was sent
    HidNoReply = 3,       // a read failed, or no matching reply arrived within the poll limit
    HidWriteFailed = 4,  // the request could not be sent (or could not be built from the arguments)
};

// Work modes of command 5.
constexpr std::uint8_t kWorkModeTool = 0x33;    // a tool window takes the frame over
constexpr std::uint8_t kWorkModeNormal = 0x11;  // the tool gives the frame back

constexpr int kTouchWordCount = 13;

// One request/reply exchange: sends request, then polls until a reply echoes its command code.
HidResult HidExchange(unsigned char* request, unsigned char* reply);

// 0: bulk read of count bytes from offset of a sensor's image area into dest (61 bytes a report).
// It reads while keepGoing() says so; stopped early it gives HidOk with what had arrived.
// More than 1000 replies in a row without data (a refused read, a frame that went quiet) give
// HidNoReply.
HidResult HidReadBulk(unsigned char* dest, int count, int offset, int sensor, int area,
                      const std::function<bool()>& keepGoing);
// 1: writes count (at most 57) register bytes of a sensor from address on.
HidResult HidWriteSensorRegister(int sensor, int address, const unsigned char* data, int count);
// 5: selects the frame's work mode (kWorkModeTool or kWorkModeNormal).
HidResult HidSetWorkMode(std::uint8_t mode);
// Whether the last command 5 that reached the frame since its last restart (command 22) took it
// into the tool's mode: a program that ends then must give the frame back first.
bool HidFrameInToolMode();
// 8: writes count (at most 56) bytes of the first firmware part at address.
HidResult HidWriteFirmwareFirstPart(std::uint32_t address, const unsigned char* data, int count);
// 9: clears length bytes of the first firmware part area from address on.
HidResult HidEraseFirmwareFirstPart(std::uint32_t address, std::uint32_t length);
// 10: reads count (at most 61) bytes of frame memory at address into dest.
HidResult HidReadMemory(std::uint32_t address, unsigned char* dest, int count);
// 11: writes count (at most 56) bytes to frame memory at address.
HidResult HidWriteMemory(std::uint32_t address, const unsigned char* data, int count);
// 12: erases length bytes of frame memory from address on.
HidResult HidEraseMemory(std::uint32_t address, std::uint32_t length);
// 13: resets the frame's touch capture; the outcome is not reported.
void HidResetCapture();
// 14: the touch positions of both sensors as 13 little-endian 32-bit words; words keep their
// values when the exchange fails, and the result says so: a failed sample is no touch.
HidResult HidReadTouchPositions(std::uint32_t (&words)[kTouchWordCount]);
// 16: exposure probe of a sensor; replies with the exposure and a second byte.
HidResult HidReadExposure(int sensor, int first, int second, std::uint8_t& exposure,
                          std::uint8_t& exposureExtra);
// 17: line-start search of a sensor; replies with the line start.
HidResult HidFindLineStart(int sensor, int first, int second, std::uint16_t& lineStart);
// 18: sends a sensor's signal value (the line start).
HidResult HidSetSignalValue(int sensor, int value);
// 21: the edge key touched now: side and number (0 when none).
HidResult HidReadKeyTest(std::uint8_t& side, std::uint8_t& number);
// After a failed exchange the frame may still hold the reply it was asked for, which the next
// request of the same command would take for its own (a memory read would then get the piece
// before it). Asks for one touch sample (command 14, which changes nothing) and drops every
// reply that comes before its own.
void HidDropStaleReplies();
// 22: restarts the frame between its normal and its update state; false when the request never
// reached the frame or the frame refused it.
bool HidRestartFrame();

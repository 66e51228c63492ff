#include "HidCommands.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <thread>

#include "HidCmd.h"
#include "HidRequest.h"

namespace {

enum CommandCode : std::uint8_t {
    CmdBulkRead = 0,
    CmdSensorRegister = 1,
    CmdWorkMode = 5,
    CmdFirmwareFirstPartWrite = 8,
    CmdFirmwareFirstPartErase = 9,
    CmdMemoryRead = 10,
    CmdMemoryWrite = 11,
    CmdMemoryErase = 12,
    CmdResetCapture = 13,
    CmdTouchPositions = 14,
    CmdExposure = 16,
    CmdLineStart = 17,
    CmdSignalValue = 18,
    CmdKeyTest = 21,
    CmdRestart = 22,
};

// Commands that refuse to run (HidNotConnected, nothing sent) while no frame is known.
constexpr CommandCode kNeedFrame[] = {
    CmdBulkRead,
    CmdSensorRegister,
    CmdFirmwareFirstPartWrite,
    CmdFirmwareFirstPartErase,
    CmdMemoryRead,
    CmdMemoryWrite,
    CmdMemoryErase,
};

// Largest data count each data-carrying command fits into one report.
constexpr int kMaxRegisterBytes = 57;
constexpr int kMaxWriteBytes = 56;
constexpr int kMaxReadBytes = 61;
constexpr int kMaxBulkCount = 0xFFFF;

constexpr int kReplyDataOffset = 3;
constexpr int kReplyDataBytes = kHidReportSize - kReplyDataOffset;
constexpr int kDroppedReplyLimit = 100;
// Replies in a row that carry no image data before a bulk read gives up: the first hundred are
// paced 10 ms apart, so this is over a second of a frame that sends nothing useful.
constexpr int kSkippedBulkReplyLimit = 1000;
constexpr auto kPollStep = std::chrono::milliseconds(10);

// Set by whichever thread selects the tool's mode, read by the one that ends the program.
std::atomic<bool> frameInToolMode{false};

bool NeedsFrame(std::uint8_t command) {
    return std::find(std::begin(kNeedFrame), std::end(kNeedFrame), command) != std::end(kNeedFrame);
}

bool CountFits(const void* buffer, int count, int limit) {
    return count >= 0 && count <= limit && (buffer != nullptr || count == 0);
}

HidResult ExchangeLocked(unsigned char* request, unsigned char* reply) {
    if (!WriteHidDevice(request)) {
        return HidWriteFailed;
    }
    if (!ReadHidDevice(reply)) {
        return HidNoReply;
    }
    for (int dropped = 0;; ++dropped) {
        if (reply[0] == kReportIdFromFrame && reply[1] == request[1]) {
            return reply[2] == 0 ? HidOk : HidDeviceError;
        }
        if (dropped == kDroppedReplyLimit) {
            return HidNoReply;
        }
        std::this_thread::sleep_for(kPollStep);
        if (!ReadHidDevice(reply)) {
            return HidNoReply;
        }
    }
}

// Runs one command; reply holds the frame's answer when the result is HidOk.
HidResult Run(HidRequest& request, unsigned char* reply) {
    if (NeedsFrame(request.command()) && deviceType == DeviceNone) {
        return HidNotConnected;
    }
    return HidExchange(request.data(), reply);
}

HidResult Run(HidRequest& request) {
    unsigned char reply[kHidReportSize] = {};
    return Run(request, reply);
}

HidResult RunMemoryRange(CommandCode command, std::uint32_t address, std::uint32_t length) {
    HidRequest request(command);
    request.put24(2, address);
    request.put24(5, length);
    return Run(request);
}

HidResult RunMemoryWrite(CommandCode command, std::uint32_t address, const unsigned char* data,
                         int count) {
    if (!CountFits(data, count, kMaxWriteBytes)) {
        return HidWriteFailed;
    }
    HidRequest request(command);
    request.put24(2, address);
    request.put24(5, count);
    request.putBytes(8, data, count);
    return Run(request);
}

HidRequest SensorPairRequest(CommandCode command, int sensor, int first, int second) {
    HidRequest request(command);
    request.put8(2, sensor);
    request.put16(3, first);
    request.put16(5, second);
    return request;
}

bool IsBulkData(const unsigned char* reply) {
    return reply[0] == kReportIdFromFrame && reply[1] == CmdBulkRead;
}

}  // namespace

// One exchange at a time: replies are tied to requests only by the echoed command code.
HidResult HidExchange(unsigned char* request, unsigned char* reply) {
    auto lock = LockHidDevice();
    return ExchangeLocked(request, reply);
}

HidResult HidReadBulk(unsigned char* dest, int count, int offset, int sensor, int area,
                      const std::function<bool()>& keepGoing) {
    if (deviceType == DeviceNone) {
        return HidNotConnected;
    }
    if (!CountFits(dest, count, kMaxBulkCount)) {
        return HidWriteFailed;
    }
    HidRequest request(CmdBulkRead);
    request.put8(2, sensor);
    request.put8(3, area);
    request.put16(4, offset);
    request.put16(6, count);

    auto lock = LockHidDevice();
    if (!WriteHidDevice(request.data())) {
        return HidWriteFailed;
    }
    if (count == 0) {
        return HidOk;
    }
    unsigned char reply[kHidReportSize];
    int received = 0;
    int pausedSkips = 0;
    int skippedInARow = 0;
    while (keepGoing()) {
        if (!ReadHidDevice(reply)) {
            return HidNoReply;
        }
        if (IsBulkData(reply) && reply[2] == 0) {
            skippedInARow = 0;
            const int piece = std::min(kReplyDataBytes, count - received);
            std::memcpy(dest + received, reply + kReplyDataOffset, piece);
            received += piece;
            if (received == count) {
                return HidOk;
            }
            continue;
        }
        // A frame that refused the read, or stopped sending, would otherwise keep the loop
        // reading idle replies for as long as acquisition runs.
        if (++skippedInARow > kSkippedBulkReplyLimit) {
            return HidNoReply;
        }
        // A refused data reply is skipped at once; early strangers are paced like the
        // exchange's polling, later ones are read at once.
        if (!IsBulkData(reply) && pausedSkips < kDroppedReplyLimit) {
            ++pausedSkips;
            std::this_thread::sleep_for(kPollStep);
        }
    }
    return HidOk;
}

HidResult HidWriteSensorRegister(int sensor, int address, const unsigned char* data, int count) {
    if (!CountFits(data, count, kMaxRegisterBytes)) {
        return HidWriteFailed;
    }
    HidRequest request(CmdSensorRegister);
    request.put8(2, sensor);
    request.put16(3, address);
    request.put16(5, count);
    request.putBytes(7, data, count);
    return Run(request);
}

HidResult HidSetWorkMode(std::uint8_t mode) {
    HidRequest request(CmdWorkMode);
    request.put8(2, mode);
    const HidResult result = Run(request);
    // A request whose reply was lost may still have reached the frame.
    if (result == HidOk || result == HidNoReply) {
        frameInToolMode = mode == kWorkModeTool;
    }
    return result;
}

bool HidFrameInToolMode() {
    return frameInToolMode;
}

HidResult HidWriteFirmwareFirstPart(std::uint32_t address, const unsigned char* data, int count) {
    return RunMemoryWrite(CmdFirmwareFirstPartWrite, address, data, count);
}

HidResult HidEraseFirmwareFirstPart(std::uint32_t address, std::uint32_t length) {
    return RunMemoryRange(CmdFirmwareFirstPartErase, address, length);
}

HidResult HidReadMemory(std::uint32_t address, unsigned char* dest, int count) {
    if (!CountFits(dest, count, kMaxReadBytes)) {
        return HidWriteFailed;
    }
    HidRequest request(CmdMemoryRead);
    request.put24(2, address);
    request.put24(5, count);
    unsigned char reply[kHidReportSize] = {};
    const HidResult result = Run(request, reply);
    if (result == HidOk) {
        std::memcpy(dest, reply + kReplyDataOffset, count);
    }
    return result;
}

HidResult HidWriteMemory(std::uint32_t address, const unsigned char* data, int count) {
    return RunMemoryWrite(CmdMemoryWrite, address, data, count);
}

HidResult HidEraseMemory(std::uint32_t address, std::uint32_t length) {
    return RunMemoryRange(CmdMemoryErase, address, length);
}

void HidDropStaleReplies() {
    HidRequest request(CmdTouchPositions);
    Run(request);
}

void HidResetCapture() {
    HidRequest request(CmdResetCapture);
    Run(request);
}

HidResult HidReadTouchPositions(std::uint32_t (&words)[kTouchWordCount]) {
    HidRequest request(CmdTouchPositions);
    request.put8(2, 0);
    unsigned char reply[kHidReportSize] = {};
    const HidResult result = Run(request, reply);
    if (result != HidOk) {
        return result;
    }
    for (int i = 0; i < kTouchWordCount; ++i) {
        const unsigned char* word = reply + kReplyDataOffset + 4 * i;
        words[i] = std::uint32_t(word[0]) | std::uint32_t(word[1]) << 8 |
                   std::uint32_t(word[2]) << 16 | std::uint32_t(word[3]) << 24;
    }
    return HidOk;
}

HidResult HidReadExposure(int sensor, int first, int second, std::uint8_t& exposure,
                          std::uint8_t& exposureExtra) {
    HidRequest request = SensorPairRequest(CmdExposure, sensor, first, second);
    unsigned char reply[kHidReportSize] = {};
    const HidResult result = Run(request, reply);
    if (result == HidOk) {
        exposure = reply[3];
        exposureExtra = reply[4];
    }
    return result;
}

HidResult HidFindLineStart(int sensor, int first, int second, std::uint16_t& lineStart) {
    HidRequest request = SensorPairRequest(CmdLineStart, sensor, first, second);
    unsigned char reply[kHidReportSize] = {};
    const HidResult result = Run(request, reply);
    if (result == HidOk) {
        lineStart = std::uint16_t(reply[3] | reply[4] << 8);
    }
    return result;
}

HidResult HidSetSignalValue(int sensor, int value) {
    HidRequest request(CmdSignalValue);
    request.put8(2, sensor);
    request.put16(3, value);
    return Run(request);
}

HidResult HidReadKeyTest(std::uint8_t& side, std::uint8_t& number) {
    HidRequest request(CmdKeyTest);
    unsigned char reply[kHidReportSize] = {};
    const HidResult result = Run(request, reply);
    if (result == HidOk) {
        side = reply[3];
        number = reply[4];
    }
    return result;
}

bool HidRestartFrame() {
    HidRequest request(CmdRestart);
    // The restart takes the handle with it, so no reply is the usual outcome; a request that
    // never reached the frame, or that the frame refused, is a restart that did not happen.
    const HidResult result = Run(request);
    const bool restarted = result == HidOk || result == HidNoReply;
    if (restarted) {
        frameInToolMode = false;  // a frame starts in its own mode
    }
    return restarted;
}

/*
 * Checks every host command against one simulated frame through a table: each case holds the
 * request the frame should receive, how many reply bytes reach the caller's variables, and a call
 * that makes the command. Four parameterised tests run each case cleanly, with the frame refusing
 * it, with no frame known and with no handle, then compare the recorded traffic and the outputs. A
 * last test checks the byte counts that one report cannot carry.
 */
#include <array>
#include <cstring>
#include <functional>
#include <optional>

#include "FrameFixture.h"

namespace {

// Where a command function puts its reply data: a byte view of the caller's variables,
// pre-filled with a sentinel so that untouched outputs are visible.
struct Outputs {
    // An output byte still holding this value after a call counts as one the call never wrote.
    static constexpr unsigned char kSentinel = 0xC3;
    std::array<unsigned char, 64> bytes;
    Outputs() { bytes.fill(kSentinel); }
};

struct CommandCase {
    const char* name;
    bool needsFrame;
    // Multi-byte fields go low byte first; for example HidWriteMemory(0x14000, ..., 3) sends
    // address 0, 0x40, 0x01, then count 3, 0, 0, then the data.
    std::vector<unsigned char> request;  // request bytes from byte 1 on; the rest must be zero
    int replyDataBytes;                  // reply bytes from byte 3 on copied to the outputs
    // Returns no result for the capture reset and the restart, which give none; the tests then
    // check only the traffic.
    std::function<std::optional<HidResult>(Outputs&)> call;
    bool frameAnswers = true;  // a restarting frame drops its connection instead
};

// Failure messages name the case instead of dumping its bytes.
void PrintTo(const CommandCase& c, std::ostream* os) {
    *os << c.name;
}

const unsigned char kFourBytes[] = {1, 2, 3, 4};
const unsigned char kThreeBytes[] = {0xA1, 0xB2, 0xC3};
const unsigned char kBandBytes[] = {2, 5, 5};

std::vector<CommandCase> Cases() {
    return {
        {"SensorRegister",
         true,
         {1, 1, 0x36, 0, 3, 0, 2, 5, 5},
         0,
         [](Outputs&) { return HidWriteSensorRegister(1, 54, kBandBytes, 3); }},
        {"WorkMode", false, {5, 0x33}, 0, [](Outputs&) { return HidSetWorkMode(kWorkModeTool); }},
        {"FirmwareFirstPartWrite",
         true,
         {8, 0x20, 0x40, 0, 4, 0, 0, 1, 2, 3, 4},
         0,
         [](Outputs&) { return HidWriteFirmwareFirstPart(0x4020, kFourBytes, 4); }},
        {"FirmwareFirstPartErase",
         true,
         {9, 0, 0x40, 0, 0, 0x80, 0},
         0,
         [](Outputs&) { return HidEraseFirmwareFirstPart(0x4000, 0x8000); }},
        {"MemoryRead",
         true,
         {10, 0, 0x10, 0x01, 4, 0, 0},
         4,
         [](Outputs& out) { return HidReadMemory(0x11000, out.bytes.data(), 4); }},
        {"MemoryReadSendsOnlyTheLow24AddressBits",
         true,
         {10, 0, 0x40, 0x01, 61, 0, 0},
         61,
         [](Outputs& out) { return HidReadMemory(0xFF014000, out.bytes.data(), 61); }},
        {"MemoryWrite",
         true,
         {11, 0, 0x40, 0x01, 3, 0, 0, 0xA1, 0xB2, 0xC3},
         0,
         [](Outputs&) { return HidWriteMemory(0x14000, kThreeBytes, 3); }},
        {"MemoryErase",
         true,
         {12, 0, 0x40, 0x01, 0, 0x10, 0},
         0,
         [](Outputs&) { return HidEraseMemory(0x14000, 4096); }},
        {"ResetCapture",
         false,
         {13},
         0,
         [](Outputs&) {
             HidResetCapture();
             return std::nullopt;
         }},
        {"TouchPositions",
         false,
         {14, 0},
         52,
         [](Outputs& out) {
             // The words start as sentinel bytes, so any word the call leaves alone is copied back
             // unchanged and shows as untouched.
             std::uint32_t words[kTouchWordCount];
             std::memcpy(words, out.bytes.data(), sizeof words);
             const HidResult result = HidReadTouchPositions(words);
             // The words are little-endian on the wire; this test runs on a little-endian host.
             std::memcpy(out.bytes.data(), words, sizeof words);
             return result;
         }},
        {"Exposure",
         false,
         {16, 0, 150, 0, 0xEA, 0x01},
         2,
         [](Outputs& out) { return HidReadExposure(0, 150, 490, out.bytes[0], out.bytes[1]); }},
        {"LineStart",
         false,
         {17, 1, 200, 0, 0x2C, 0x01},
         2,
         [](Outputs& out) {
             // Seeded from the sentinel bytes and written back, so an unchanged value still reads
             // 0xC3 in both bytes; 300 goes out as 0x2C, 0x01.
             std::uint16_t lineStart = out.bytes[0] | out.bytes[1] << 8;
             const HidResult result = HidFindLineStart(1, 200, 300, lineStart);
             out.bytes[0] = lineStart & 0xFF;
             out.bytes[1] = lineStart >> 8;
             return result;
         }},
        {"SignalValue",
         false,
         {18, 0, 0x23, 0x01},
         0,
         [](Outputs&) { return HidSetSignalValue(0, 0x123); }},
        {"KeyTest",
         false,
         {21},
         2,
         [](Outputs& out) { return HidReadKeyTest(out.bytes[0], out.bytes[1]); }},
        {"Restart",
         false,
         {22},
         0,
         [](Outputs&) {
             HidRestartFrame();
             return std::nullopt;
         },
         false},
    };
}

// The whole report the frame should receive: 0x55, the case's request from byte 1, zeros after it.
framesim::Report Expected(const std::vector<unsigned char>& request) {
    framesim::Report report{};
    report[0] = 0x55;
    std::copy(request.begin(), request.end(), report.begin() + 1);
    return report;
}

class CommandTableTest : public FrameFixture, public ::testing::WithParamInterface<CommandCase> {};

TEST_P(CommandTableTest, SendsItsRequestAndCopiesItsReplyData) {
    const CommandCase& command = GetParam();
    Outputs out;
    const auto result = command.call(out);
    if (result) {
        EXPECT_EQ(*result, HidOk);
    }
    // One report must go out; the restart gets no reply, and every other case gets one whose byte
    // 1 echoes the command code.
    const auto sent = reportsTo();
    const auto received = reportsFrom();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0], Expected(command.request));
    if (!command.frameAnswers) {
        EXPECT_TRUE(received.empty());
        return;
    }
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0][1], command.request[0]);
    // The first replyDataBytes outputs must equal the reply from byte 3 on, and every later byte
    // must keep the sentinel, so a call that writes too far fails here.
    for (int i = 0; i < int(out.bytes.size()); ++i) {
        const unsigned char expected =
            i < command.replyDataBytes ? received[0][3 + i] : Outputs::kSentinel;
        EXPECT_EQ(out.bytes[i], expected) << "output byte " << i;
    }
}

TEST_P(CommandTableTest, RefusedCommandLeavesOutputsUntouched) {
    const CommandCase& command = GetParam();
    // The frame refuses the next command with status 7; the call must give HidDeviceError and
    // write no output.
    frame.faults().refusedCommands = 1;
    frame.faults().refusedStatus = 7;
    Outputs out;
    const auto result = command.call(out);
    if (result) {
        EXPECT_EQ(*result, HidDeviceError);
    }
    for (unsigned char byte : out.bytes) {
        ASSERT_EQ(byte, Outputs::kSentinel);
    }
}

TEST_P(CommandTableTest, WithNoFrameKnownOnlyTheMarkedCommandsHoldBack) {
    const CommandCase& command = GetParam();
    deviceType = DeviceNone;  // the handle stays open, as after a loss the monitor noticed
    Outputs out;
    const auto result = command.call(out);
    // Commands marked needsFrame give HidNotConnected before sending anything; the rest still go
    // out over the open handle.
    if (command.needsFrame) {
        EXPECT_EQ(result, std::optional<HidResult>(HidNotConnected));
        EXPECT_TRUE(frame.traffic().empty());
    } else {
        EXPECT_EQ(reportsTo().size(), 1u);
    }
}

TEST_P(CommandTableTest, WithNoHandleTheUnmarkedCommandsFailToSend) {
    const CommandCase& command = GetParam();
    // The handle is closed while the frame still counts as ready, so a command that returns a
    // result must give HidWriteFailed, and nothing may reach the frame.
    CloseHidDevice();
    deviceType = DeviceReady;
    Outputs out;
    const auto result = command.call(out);
    if (result) {
        EXPECT_EQ(*result, HidWriteFailed);
    }
    EXPECT_TRUE(frame.traffic().empty());
}

INSTANTIATE_TEST_SUITE_P(EveryCommand, CommandTableTest, ::testing::ValuesIn(Cases()),
                         [](const auto& info) { return std::string(info.param.name); });

// Counts are checked before sending: sensor-register data starts at report byte 7, so 57 bytes fit
// and 58 do not; memory and firmware writes start at byte 8, so 57 is too many; read replies carry
// data from byte 3, so 61 fit and 62 do not.
TEST_F(FrameFixture, CountsThatDoNotFitOneReportAreRefusedUnsent) {
    unsigned char data[64] = {};
    EXPECT_EQ(HidReadMemory(0x14000, data, 62), HidWriteFailed);
    EXPECT_EQ(HidWriteMemory(0x14000, data, 57), HidWriteFailed);
    EXPECT_EQ(HidWriteFirmwareFirstPart(0x4000, data, 57), HidWriteFailed);
    EXPECT_EQ(HidWriteSensorRegister(0, 54, data, 58), HidWriteFailed);
    EXPECT_EQ(HidReadMemory(0x14000, data, -1), HidWriteFailed);
    EXPECT_EQ(HidWriteMemory(0x14000, nullptr, 4), HidWriteFailed);
    EXPECT_TRUE(frame.traffic().empty());

    EXPECT_EQ(HidWriteSensorRegister(0, 54, data, 57), HidOk);
    EXPECT_EQ(HidReadMemory(0x14000, data, 61), HidOk);
}

}  // namespace

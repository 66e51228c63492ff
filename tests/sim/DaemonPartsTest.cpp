/*
 * Tests the simulator daemon's parts one at a time: the text control commands that set faults,
 * move fingers and report status; the timeline those commands leave for later ticks; the traffic
 * log's line format; the flash keeper that mirrors the simulated flash to a file; and the frame
 * service that decodes wire requests. Time is driven explicitly: each timed test takes a start
 * point and calls tick or waitMs at offsets from it, so no test sleeps. Every test builds its own
 * FrameModel, and the file tests work inside a TempFolder.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>

#include "ControlCommands.h"
#include "FlashKeeper.h"
#include "FrameRequests.h"
#include "FrameService.h"
#include "TempFolder.h"
#include "TrafficLog.h"

namespace framesim {
namespace {

using wire::Bytes;

TEST(ControlCommands, SetsFaultsAndRefusesWhatItCannotParse) {
    struct Case {
        const char* line;
        bool ok;
    };
    // Each line is tried on a fresh frame, so one case's faults cannot make another pass or fail.
    const Case cases[] = {
        {"fault wrong-echo 3", true},
        {"fault refuse 2 9", true},
        {"fault fail-read 1", true},
        {"fault fail-write 4", true},
        {"fault refuse 2 0", false},
        {"fault refuse 2 256", false},
        {"fault wrong-echo", false},
        {"fault wrong-echo -1", false},
        {"fault fail-read 1 2", false},
        {"fault wrong-echo 1x", false},
        {"fault sideways 1", false},
        {"fault count 2", true},
        {"fault count 2 9", true},
        {"fault count 2 5", false},
        {"fault latency 20", true},
        {"fault latency 20 1", false},
        {"fault unplug-at 100", true},
        {"fault fail-write-at 1 2", false},
        {"status now", false},
        {"", false},
        {"dance", false},
        {"touch 100 200", true},
        {"touch -20 380.5 9", true},
        {"touch 100 200 10", false},
        {"touch 100 x", false},
        {"touch 100 20000", false},
        {"release 0", false},
        {"tap 5 5 0", false},
        {"key up 1", false},
        {"key left 25", false},
        {"keyreport 1 2 3 256", false},
        {"keyreport 1 2 3", false},
        {"demo maybe", false},
        {"traffic 0", false},
        {"reported", true},
        {"reported 1", false},
        {"script /nonexistent/script", false},
        {"at 11 3 unplug", true},
        {"at 11 3 fault refuse 1000", true},
        {"at 11 0 unplug", false},
        {"at 256 1 unplug", false},
        {"at 11 1 touch 5 5", false},
        {"at 11 1 fault sideways 1", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        FrameModel frame;
        ControlCommands control(frame, "flash.bin");
        const ControlResult result = control.run(c.line, 1);
        EXPECT_EQ(result.ok, c.ok) << result.text;
        if (!c.ok) {
            // A refused line answers with the command list and must change nothing; for example,
            // "fault refuse 2 0" must not leave the refused status at 0.
            EXPECT_NE(result.text.find("commands:"), std::string::npos);
            EXPECT_EQ(frame.faults().refusedStatus, 1);
        }
    }
    FrameModel frame;
    ControlCommands control(frame, "flash.bin");
    // The second number of "fault refuse" becomes refusedStatus, and "fault clear" then zeroes the
    // counts.
    control.run("fault refuse 2 9", 1);
    control.run("fault fail-write 4", 1);
    EXPECT_EQ(frame.faults().refusedCommands, 2);
    EXPECT_EQ(frame.faults().refusedStatus, 9);
    EXPECT_EQ(frame.faults().failedWrites, 4);
    control.run("fault clear", 1);
    EXPECT_EQ(frame.faults().refusedCommands, 0);
    EXPECT_EQ(frame.faults().failedWrites, 0);
}

TEST(ControlCommands, UnplugPlugStatusAndStop) {
    FrameModel frame;
    ControlCommands control(frame, "/state/flash.bin");
    // The second argument of run is the connection count; status reports it as "connections: 2".
    EXPECT_TRUE(control.run("unplug", 2).ok);
    EXPECT_FALSE(frame.present());
    // Leading and trailing spaces around a command are accepted.
    const std::string status = control.run("  status ", 2).text;
    EXPECT_NE(status.find("present: no"), std::string::npos) << status;
    EXPECT_NE(status.find("1.2.14"), std::string::npos) << status;
    EXPECT_NE(status.find("connections: 2"), std::string::npos) << status;
    // Status also names the flash file the control was built with.
    EXPECT_NE(status.find("/state/flash.bin"), std::string::npos) << status;
    EXPECT_TRUE(control.run("plug", 2).ok);
    EXPECT_TRUE(frame.present());
    EXPECT_FALSE(control.stopRequested());
    EXPECT_TRUE(control.run("stop", 2).ok);
    EXPECT_TRUE(control.stopRequested());
}

TEST(ControlCommands, ReportedPointOfEachFinger) {
    FrameModel frame;  // the factory record holds no camera model
    ControlCommands control(frame, "flash.bin");
    EXPECT_EQ(control.run("reported", 1).text, "reported: none\n");
    // A touch with no finger number is finger 1, which is how the other tests read it as well.
    control.run("touch 100 200", 1);
    control.run("touch 900 500 3", 1);
    EXPECT_EQ(control.run("reported", 1).text, "reported: 1 none 3 none\n");
    EXPECT_NE(control.run("status", 1).text.find("reported: 1 none 3 none\n"), std::string::npos);
}

// The commands that take time leave their later parts on the timeline.
class TimedControl : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(folder_.made()); }
    // Every command here runs as if issued at start_, so each later time is an offset from it.
    ControlResult run(const std::string& line) { return control_.run(line, 1, start_); }
    // Advancing the clock to start_ + ms runs whatever the timeline holds up to that point.
    void at(int ms) { control_.tick(start_ + std::chrono::milliseconds(ms)); }
    std::string script(const std::string& text) {
        const std::string path = folder_.file("events.script");
        // The temporary stream flushes and closes at the end of the statement, so the file is
        // complete before its path is returned.
        std::ofstream(path) << text;
        return path;
    }

    TempFolder folder_;
    FrameModel frame_;
    ControlCommands control_{frame_, "flash.bin"};
    const ControlCommands::Clock::time_point start_ = ControlCommands::Clock::now();
};

TEST_F(TimedControl, TapLiftsItsFingerWhenItsTimeIsUp) {
    ASSERT_TRUE(run("tap 960 540 150").ok);
    EXPECT_EQ(frame_.objects(0).size(), 1u);
    // The tap is due to lift 150 ms after start; at 149 ms the finger is still down, and once
    // lifted, waitMs returns -1 because nothing is pending.
    EXPECT_EQ(control_.waitMs(start_), 150);
    at(149);
    EXPECT_EQ(frame_.fingers().size(), 1u);
    at(150);
    EXPECT_TRUE(frame_.fingers().empty());
    EXPECT_EQ(control_.waitMs(start_), -1);
}

TEST_F(TimedControl, ScriptRunsItsEventsInTimeOrder) {
    // Each line holds a time in ms and a command, and # starts a comment; events are sorted by
    // time, so the line for 100 runs before the one for 200.
    const std::string path = script(
        "# a swipe with a second finger and a fault\n"
        "0    touch 100 500\n"
        "200  move 300 500\n"
        "100  touch 1500 600 2   # out of order on purpose\n"
        "250  fault refuse 1 9\n"
        "300  release\n");
    ASSERT_TRUE(run("script " + path).ok);
    at(0);
    ASSERT_EQ(frame_.fingers().size(), 1u);
    EXPECT_EQ(frame_.fingers().at(1).x, 100);
    // By 150 ms the second finger's touch at 100 ms has run; at 250 ms both the move at 200 and
    // the fault at 250 have run.
    at(150);
    EXPECT_EQ(frame_.fingers().size(), 2u);
    at(250);
    EXPECT_EQ(frame_.fingers().at(1).x, 300);
    EXPECT_EQ(frame_.faults().refusedStatus, 9);
    // The release at 300 ms lifts every finger, so a move right after has no finger and is
    // refused.
    at(300);
    EXPECT_TRUE(frame_.fingers().empty());
    EXPECT_FALSE(run("move 10 10").ok) << "no finger to move";
}

TEST_F(TimedControl, BadScriptIsRefusedWholeWithItsLine) {
    struct Case {
        const char* text;
        const char* error;
    };
    const Case cases[] = {
        {"0 touch 1 1\nsoon release\n", "line 2: 'soon' is not a time"},
        {"0 touch 1 1\n\n10\n", "line 3: no command after the time"},
        {"0 touch 1 1\n10 jump\n", "line 2: unknown command: jump"},
        {"0 touch 1 1\n10 touch 1\n", "line 2: touch: wrong number of arguments"},
        {"0 script other\n", "line 1: a script cannot start another script"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const ControlResult result = run("script " + script(c.text));
        EXPECT_FALSE(result.ok);
        EXPECT_NE(result.text.find(c.error), std::string::npos) << result.text;
        // A script refused for any one bad line queues none of its events, which ticking well past
        // every time proves.
        at(1000);
        EXPECT_TRUE(frame_.fingers().empty()) << "nothing of it runs";
    }
}

TEST_F(TimedControl, DemoMovesItsFingerUntilTurnedOff) {
    ASSERT_TRUE(run("demo on").ok);
    // Demo mode drives its own finger number, so the finger checks below read kDemoFinger.
    const FingerPoint first = frame_.fingers().at(ControlCommands::kDemoFinger);
    at(400);
    const FingerPoint later = frame_.fingers().at(ControlCommands::kDemoFinger);
    EXPECT_TRUE(later.x != first.x || later.y != first.y);
    EXPECT_EQ(frame_.objects(0).size(), 1u);
    EXPECT_NE(run("status").text.find("demo: on"), std::string::npos);
    ASSERT_TRUE(run("demo off").ok);
    // Turning demo off lifts its finger at once, and no later tick brings it back.
    EXPECT_TRUE(frame_.fingers().empty());
    at(800);
    EXPECT_TRUE(frame_.fingers().empty());
}

// The default frame's right keys: one group of eight, 22 x 60 from (1928, 200), 90 apart; the
// keys are where the frame is, whatever the configuration record stores.
TEST_F(TimedControl, KeysAreTouchedWhereTheyPhysicallyAre) {
    // The group has eight keys, so key 9 is refused.
    EXPECT_FALSE(run("key right 9").ok);
    ASSERT_TRUE(run("key right 2 50").ok);
    // Key 2's centre: x = 1928 + 22 / 2 = 1939, and y = 200 + 90 + 60 / 2 = 320; the last argument
    // is how long it is held, here 50 ms.
    EXPECT_EQ(frame_.fingers().at(1).x, 1939);
    EXPECT_EQ(frame_.fingers().at(1).y, 320);
    at(50);
    EXPECT_TRUE(frame_.fingers().empty());
    ASSERT_TRUE(run("key right 2 0").ok);
    at(100000);
    EXPECT_EQ(frame_.fingers().size(), 1u) << "0 keeps the key down";
    run("release");

    struct Case {
        const char* command;
        double x, y;
    };
    // Corners touch the key's edges; right key 8 top-right is x = 1928 + 22 = 1950 and y = 200 + 7
    // * 90 = 830.
    for (const Case& c : {Case{"keycorner left 7 top-left", -30, 700},
                          Case{"keycorner left 7 bottom-right", -8, 760},
                          Case{"keycorner right 8 top-right", 1950, 830}}) {
        ASSERT_TRUE(run(c.command).ok) << c.command;
        EXPECT_EQ(frame_.fingers().at(1).x, c.x) << c.command;
        EXPECT_EQ(frame_.fingers().at(1).y, c.y) << c.command;
        at(200000);
        EXPECT_EQ(frame_.fingers().size(), 1u) << "a corner stays touched until released";
        run("release");
    }
    // Only corner names are accepted, so "middle" is refused.
    EXPECT_FALSE(run("keycorner left 1 middle").ok);
}

TEST(TrafficLog, LineHoldsTimeSessionDirectionAndBytes) {
    TrafficRecord record{TrafficRecord::Direction::ToFrame, 3, request(14, {0}), {}};
    const auto start = record.time - std::chrono::milliseconds(1520);
    // A line holds the ms since start, the session, "in" for a request, then the 64-byte report as
    // 128 lowercase hex digits; code 14 appears as 0e.
    EXPECT_EQ(trafficLine(record, start), "1520 3 in 550e" + std::string(124, '0'));
    record.direction = TrafficRecord::Direction::FromFrame;
    record.bytes[63] = 0xAB;
    const std::string line = trafficLine(record, start);
    EXPECT_EQ(line.substr(0, 11), "1520 3 out ");
    // Replies are logged as "out", and byte 63's 0xAB appears as "ab" at the end.
    EXPECT_EQ(line.substr(line.size() - 2), "ab");

    FrameModel frame;
    ControlCommands control(frame, "flash.bin");
    const int session = frame.openSession();
    const Report sample = request(14, {0});
    frame.receiveFeature(session, sample.data(), sample.size());
    // The frame's traffic holds this one record, and "traffic 5" answers with its line, timed from
    // the frame's start.
    EXPECT_EQ(control.run("traffic 5", 1).text,
              trafficLine(frame.traffic().back(), frame.startTime()) + "\n");
}

class Keeper : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(folder_.made()); }
    void change(FrameFlash& flash) {
        const std::uint8_t zero = 0;
        // Programming one byte to zero marks the flash as changed, and the reload test later reads
        // that byte back.
        flash.program(0x18000, &zero, 1);
    }
    std::filesystem::file_time_type written() { return std::filesystem::last_write_time(path_); }

    TempFolder folder_;
    const std::string path_ = folder_.file("state/flash.bin");
    const FlashKeeper::Clock::time_point start_ = FlashKeeper::Clock::now();
};

TEST_F(Keeper, MissingFileIsWrittenAtOnceWithItsFolder) {
    FrameFlash flash;
    FlashKeeper keeper(flash, path_);
    EXPECT_NE(keeper.load().find("no flash file"), std::string::npos);
    // A missing file makes a save due at once (wait 0); the tick writes it, creating the state
    // folder, and then nothing is pending.
    EXPECT_EQ(keeper.waitMs(start_), 0);
    EXPECT_EQ(keeper.tick(start_), "");
    EXPECT_TRUE(std::filesystem::exists(path_));
    EXPECT_EQ(keeper.waitMs(start_), -1);
}

TEST_F(Keeper, SavesOnceChangesPauseOrAtTheLatestAfterTheLongestDelay) {
    FrameFlash flash;
    FlashKeeper keeper(flash, path_);
    keeper.load();
    keeper.tick(start_);
    const auto saved = written();

    change(flash);
    keeper.tick(start_);
    // After a change, the save waits kQuiet plus 1 ms of quiet.
    EXPECT_EQ(keeper.waitMs(start_), FlashKeeper::kQuiet.count() + 1);
    // Changes every 100 ms keep the flash busy: no save until the longest delay is up.
    auto now = start_;
    // Nineteen changes 100 ms apart keep resetting the quiet wait, so for 1900 ms there is no
    // save.
    for (int i = 0; i < 19; ++i) {
        now += std::chrono::milliseconds(100);
        change(flash);
        keeper.tick(now);
        ASSERT_EQ(written(), saved) << "saved after " << (i + 1) * 100 << " ms";
    }
    now += std::chrono::milliseconds(100);
    change(flash);
    keeper.tick(now);
    // The twentieth change, 2000 ms after the first, finds the longest delay passed; the save
    // happens and nothing stays pending.
    EXPECT_EQ(keeper.waitMs(now), -1);

    FrameFlash reloaded;
    FlashKeeper second(reloaded, path_);
    EXPECT_NE(second.load().find("loaded"), std::string::npos);
    // The byte starts at 0xAA, so only a real read from the reloaded flash can make it 0.
    std::uint8_t byte = 0xAA;
    reloaded.read(0x18000, &byte, 1);
    EXPECT_EQ(byte, 0);
}

TEST_F(Keeper, BadFileIsReportedAndKeptUntilTheFlashChanges) {
    std::filesystem::create_directories(folder_.file("state"));
    std::ofstream(path_) << "garbage";
    FrameFlash flash;
    FlashKeeper keeper(flash, path_);
    // A file that does not parse is reported, and the keeper falls back to erased flash.
    EXPECT_NE(keeper.load().find("erased flash"), std::string::npos);
    EXPECT_EQ(keeper.flush(), "");
    // Flushing while unchanged leaves the bad 7-byte file in place.
    EXPECT_EQ(std::filesystem::file_size(path_), 7u);
    change(flash);
    EXPECT_EQ(keeper.flush(), "");
    // Once the flash has changed, the flush replaces it with a file larger than the flash itself.
    EXPECT_GT(std::filesystem::file_size(path_), FrameFlash::kSize);
}

class Service : public testing::Test {
protected:
    bool handle(const Bytes& request) {
        std::string error;
        // The reply is cleared before each request, so result() reads only the latest answer.
        reply_.clear();
        return service_.handle(peer_, request, reply_, error);
    }
    std::int32_t result() {
        std::int32_t value = 0;
        Bytes data;
        // A reply splits into an int32 result and data; only the result is returned.
        EXPECT_TRUE(wire::splitReply(reply_, value, data));
        return value;
    }

    FrameModel frame_;
    FrameService service_{frame_, "flash.bin"};
    FrameService::Peer peer_;
    Bytes reply_;
};

TEST_F(Service, RefusesMalformedRequests) {
    // Each of these must fail in handle and leave an error message.
    const Bytes cases[] = {
        {},
        {'Z'},
        {'I', 0x83, 0x04},
        {'S'},
        Bytes(66, 'S'),
        {'G', 0, 0, 0xAA},
        {'G', 65, 0, 0xAA},
        {'G', 64, 0},
    };
    for (const Bytes& request : cases) {
        SCOPED_TRACE(testing::Message() << "request of " << request.size() << " bytes");
        std::string error;
        EXPECT_FALSE(service_.handle(peer_, request, reply_, error));
        EXPECT_FALSE(error.empty());
    }
}

TEST_F(Service, ConnectionHoldsOneSession) {
    ASSERT_TRUE(handle(wire::makeRequest(wire::kOpenPath, "framesim:frame0", 15)));
    EXPECT_EQ(result(), 0);
    ASSERT_TRUE(handle(wire::makeRequest(wire::kOpenPath, "framesim:frame1", 15)));
    // A second open on a connection that already holds a session returns -1.
    EXPECT_EQ(result(), -1);
    EXPECT_EQ(frame_.sessionCount(), 0u);  // the failed open gave up the old session too

    const std::uint8_t ids[] = {0x83, 0x04, 0x13, 0x20};
    ASSERT_TRUE(handle(wire::makeRequest(wire::kOpenIds, ids, sizeof(ids))));
    EXPECT_EQ(result(), 0);
    const Report sample = request(14);
    ASSERT_TRUE(handle(wire::makeRequest(wire::kSendFeature, sample.data(), sample.size())));
    // Sending a feature report answers with the count of bytes sent, 64 for a full report.
    EXPECT_EQ(result(), 64);
    service_.connected();
    // Disconnecting the peer gives its session back to the frame.
    service_.disconnected(peer_);
    EXPECT_EQ(frame_.sessionCount(), 0u);
}

}  // namespace
}  // namespace framesim

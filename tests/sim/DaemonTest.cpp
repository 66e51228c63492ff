// framesim as its own process, reached through libhidapi-framesim.so as a program would.

#include <gtest/gtest.h>
#include <hidapi.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "DaemonProcess.h"
#include "FrameRequests.h"
#include "TempFolder.h"

namespace framesim {
namespace {

using Clock = std::chrono::steady_clock;

// Asks until done() holds, for at most 5 s; true when it held.
template <typename Done>
bool PollUntil(Done done) {
    // done() is checked before the deadline, so a condition that already holds returns at once
    // without sleeping.
    const auto deadline = Clock::now() + std::chrono::seconds(5);
    while (!done()) {
        if (Clock::now() > deadline) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

// The flash file starts with an 8-byte magic and a 32-bit size.
constexpr std::streamoff kFlashHeader = 12;

// Returns an empty string when the file is missing or shorter than offset + count, because the
// stream is then in a failed state; callers compare the result with the expected bytes, so a short
// file simply does not match.
std::string FileBytes(const std::string& path, std::streamoff offset, std::size_t count) {
    std::ifstream file(path, std::ios::binary);
    file.seekg(offset);
    std::string bytes(count, '\0');
    file.read(bytes.data(), std::streamsize(count));
    return file ? bytes : std::string();
}

// Each test gets a fresh TempFolder holding the socket and the flash file, and a daemon that
// already answers on that socket.
class FramesimDaemon : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(folder_.made());
        // Overwrites any earlier value, so every test's environment names its own socket; spawned
        // clients inherit it through environ.
        setenv("FRAMESIM_SOCKET", socket_.c_str(), 1);
        daemon_ = std::make_unique<DaemonProcess>(folder_.path(), socket_, flash_);
        ASSERT_TRUE(daemon_->start()) << daemon_->log();
    }
    // The daemon ends before its folder goes.
    void TearDown() override { daemon_.reset(); }

    // A failed ASSERT inside this void helper only leaves the helper, and the calling test goes
    // on.
    void control(const std::vector<std::string>& args) {
        std::string output;
        ASSERT_EQ(daemon_->control(args, output), 0) << output;
    }
    static hid_device* openFrame() { return hid_open_path("framesim:frame0"); }
    // One command and its matching reply; an empty report when either transfer fails.
    static Report exchange(hid_device* dev, const Report& request) {
        // Both transfers must move all 64 bytes; on any failure the caller gets Report{}, which is
        // why the update test reads 0 at index 0 for a dead handle.
        Report reply = replyBuffer();
        if (hid_send_feature_report(dev, request.data(), request.size()) != 64 ||
            hid_get_feature_report(dev, reply.data(), reply.size()) != 64) {
            return Report{};
        }
        return reply;
    }
    static std::vector<std::uint8_t> readMemory(hid_device* dev, std::uint32_t address,
                                                std::uint32_t count) {
        // Byte 1 of the reply echoes command 10, byte 2 is the status and the data starts at byte
        // 3, so count must fit in the rest of the reply.
        const Report reply = exchange(dev, memoryRequest(10, address, count));
        EXPECT_EQ(reply[1], 10);
        EXPECT_EQ(reply[2], 0);
        return {reply.begin() + 3, reply.begin() + 3 + count};
    }
    static void store(hid_device* dev, std::uint32_t address, std::vector<std::uint8_t> data) {
        // Command 12 covers 4096 bytes at the address before command 11 writes; the restart test
        // then reads 0xFF past the two bytes it stored, so old contents do not survive.
        EXPECT_EQ(exchange(dev, memoryRequest(12, address, 4096))[2], 0);
        EXPECT_EQ(exchange(dev, memoryRequest(11, address, data.size(), data))[2], 0);
    }

    // Declared before socket_ and flash_, whose initializers call folder_.file; members are built
    // in declaration order.
    TempFolder folder_;
    const std::string socket_ = folder_.file("frame.sock");
    const std::string flash_ = folder_.file("state/flash.bin");
    std::unique_ptr<DaemonProcess> daemon_;
};

TEST_F(FramesimDaemon, FrameEnumeratesAndAnswersThroughTheLibrary) {
    ASSERT_EQ(hid_init(), 0);
    // Vendor 0x0483 with product 0 lists any product of that vendor; exactly one device is
    // expected.
    hid_device_info* devices = hid_enumerate(0x0483, 0);
    ASSERT_NE(devices, nullptr);
    EXPECT_STREQ(devices->path, "framesim:frame0");
    EXPECT_EQ(devices->product_id, 0x2013);
    EXPECT_EQ(devices->usage_page, 0xFF00);
    EXPECT_EQ(devices->usage, 1);
    EXPECT_EQ(devices->bus_type, HID_API_BUS_USB);
    EXPECT_EQ(devices->next, nullptr);
    hid_free_enumeration(devices);

    hid_device* dev = openFrame();
    ASSERT_NE(dev, nullptr);
    EXPECT_EQ(readMemory(dev, 0x11000, 4), (std::vector<std::uint8_t>{0x0E, 0x00, 0x02, 0x01}));

    // A 640-byte image piece comes as eleven data replies.
    ASSERT_EQ(hid_send_feature_report(dev, request(0, {1, 0, 0, 0, 0x80, 0x02}).data(), 64), 64);
    for (int i = 0; i < 11; ++i) {
        Report reply = replyBuffer();
        ASSERT_EQ(hid_get_feature_report(dev, reply.data(), reply.size()), 64);
        EXPECT_EQ(reply[1], 0);
    }
    // After the eleventh data reply, the next one carries kIdleCode, so nothing more was queued.
    Report idle = replyBuffer();
    ASSERT_EQ(hid_get_feature_report(dev, idle.data(), idle.size()), 64);
    EXPECT_EQ(idle[1], kIdleCode);

    // Each handle is a session of its own.
    hid_device* second = hid_open(0x0483, 0x2013, nullptr);
    ASSERT_NE(second, nullptr);
    // dev sends command 21 without reading; second completes command 13 in between, and dev still
    // gets 21, so pending replies are kept per handle.
    ASSERT_EQ(hid_send_feature_report(dev, request(21).data(), 64), 64);
    EXPECT_EQ(exchange(second, request(13))[1], 13);
    Report mine = replyBuffer();
    ASSERT_EQ(hid_get_feature_report(dev, mine.data(), mine.size()), 64);
    EXPECT_EQ(mine[1], 21);
    hid_close(second);
    hid_close(dev);
}

TEST_F(FramesimDaemon, FlashSurvivesRestartsAndAKill) {
    hid_device* dev = openFrame();
    ASSERT_NE(dev, nullptr);
    store(dev, 0x18000, {1, 2, 3, 4});
    hid_close(dev);
    // stop returns the raw waitpid status, so 0 means the daemon exited with code 0 after SIGTERM.
    EXPECT_EQ(daemon_->stop(SIGTERM), 0) << daemon_->log();
    ASSERT_TRUE(daemon_->start()) << daemon_->log();

    dev = openFrame();
    ASSERT_NE(dev, nullptr);
    EXPECT_EQ(readMemory(dev, 0x18000, 4), (std::vector<std::uint8_t>{1, 2, 3, 4}));
    EXPECT_EQ(readMemory(dev, 0x14000, 4), (std::vector<std::uint8_t>{'F', 'I', 'C', 'A'}));

    // A change reaches the file soon, without a clean stop.
    store(dev, 0x18000, {5, 6});
    hid_close(dev);
    ASSERT_TRUE(PollUntil([this] {
        // The file holds flash after its 12-byte header, so flash address 0x18000 sits at file
        // offset 0x1800C.
        return FileBytes(flash_, kFlashHeader + 0x18000, 2) == "\x05\x06";
    })) << "the change never reached the flash file";
    // SIGKILL gives the daemon no chance to write anything more, so only what the poll already saw
    // in the file can survive the restart.
    daemon_->stop(SIGKILL);
    ASSERT_TRUE(daemon_->start()) << daemon_->log();
    dev = openFrame();
    ASSERT_NE(dev, nullptr);
    EXPECT_EQ(readMemory(dev, 0x18000, 4), (std::vector<std::uint8_t>{5, 6, 0xFF, 0xFF}));
    hid_close(dev);
}

TEST_F(FramesimDaemon, HandleOpenedBeforeUnplugStaysDead) {
    hid_device* old = openFrame();
    ASSERT_NE(old, nullptr);
    control({"unplug"});
    Report reply = replyBuffer();
    EXPECT_EQ(hid_send_feature_report(old, request(13).data(), 64), -1);
    EXPECT_EQ(hid_get_feature_report(old, reply.data(), reply.size()), -1);
    // Vendor and product 0 list every device, so nullptr means the daemon lists none at all.
    EXPECT_EQ(hid_enumerate(0, 0), nullptr);
    EXPECT_EQ(openFrame(), nullptr);
    std::string status;
    EXPECT_EQ(daemon_->control({"status"}, status), 0);
    EXPECT_NE(status.find("present: no"), std::string::npos) << status;

    control({"plug"});
    // Plugging back in does not revive a handle opened before the unplug; only a newly opened one
    // works.
    EXPECT_EQ(hid_send_feature_report(old, request(13).data(), 64), -1);
    unsigned char input[64];
    EXPECT_EQ(hid_read_timeout(old, input, sizeof(input), 0), -1);
    hid_device* fresh = openFrame();
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(exchange(fresh, request(13))[2], 0);
    hid_close(fresh);
    hid_close(old);
}

TEST_F(FramesimDaemon, FaultsFromTheCommandLine) {
    hid_device* dev = openFrame();
    ASSERT_NE(dev, nullptr);
    // "refuse 1 9" makes exactly one command answer with status 9; the next one answers 0 again.
    control({"fault", "refuse", "1", "9"});
    EXPECT_EQ(exchange(dev, request(13))[2], 9);
    EXPECT_EQ(exchange(dev, request(13))[2], 0);

    control({"fault", "wrong-echo", "1"});
    // One reply comes with its echo byte XOR 0x40 (21 gives 85), and the real reply follows on the
    // next read.
    EXPECT_EQ(exchange(dev, request(21))[1], 21 ^ 0x40);
    Report reply = replyBuffer();
    ASSERT_EQ(hid_get_feature_report(dev, reply.data(), reply.size()), 64);
    EXPECT_EQ(reply[1], 21);

    control({"fault", "fail-read", "1"});
    ASSERT_EQ(hid_send_feature_report(dev, request(13).data(), 64), 64);
    EXPECT_EQ(hid_get_feature_report(dev, reply.data(), reply.size()), -1);
    // The reply that the failed read missed is still pending, so the next read returns it.
    EXPECT_EQ(hid_get_feature_report(dev, reply.data(), reply.size()), 64);

    control({"fault", "fail-write", "1"});
    EXPECT_EQ(hid_send_feature_report(dev, request(13).data(), 64), -1);
    hid_close(dev);

    std::string output;
    // "many" is not a count, so the client fails and prints text listing its commands.
    EXPECT_NE(daemon_->control({"fault", "refuse", "many"}, output), 0);
    EXPECT_NE(output.find("commands:"), std::string::npos) << output;
}

// Waits until enumeration lists the frame with the product id, or (0) lists nothing.
bool listedAs(unsigned short productId) {
    // Only the first listed device is checked; an empty list counts as product 0, so listedAs(0)
    // waits for the frame to be gone.
    return PollUntil([productId] {
        hid_device_info* devices = hid_enumerate(0x0483, 0);
        const unsigned short listed = devices != nullptr ? devices->product_id : 0;
        hid_free_enumeration(devices);
        return listed == productId;
    });
}

// Ready, gone, back as 0x2000 that takes the firmware writes, gone, back ready with the identity
// word the update wrote: all seen through the hidapi stand-in.
TEST_F(FramesimDaemon, UpdateStateRoundTripThroughEnumeration) {
    hid_device* dev = openFrame();
    ASSERT_NE(dev, nullptr);
    // Command 22 sends the frame away and back as product 0x2000; the listedAs(0) check before
    // 0x2000 shows the moment in between.
    ASSERT_EQ(hid_send_feature_report(dev, request(22).data(), 64), 64);
    EXPECT_TRUE(listedAs(0)) << "the frame should be gone for a moment";
    ASSERT_TRUE(listedAs(0x2000));
    // Index 0 is 0 because exchange returned Report{}: the handle opened before the switch no
    // longer transfers.
    EXPECT_EQ(exchange(dev, request(13))[0], 0) << "the old handle is dead";
    hid_close(dev);

    dev = hid_open(0x0483, 0x2000, nullptr);
    ASSERT_NE(dev, nullptr);
    store(dev, 0x11000, {0x10, 0x00, 0x03, 0x02});
    // Command 22 again, from product 0x2000, brings the frame back as 0x2013 with the word stored
    // at 0x11000.
    ASSERT_EQ(hid_send_feature_report(dev, request(22).data(), 64), 64);
    hid_close(dev);
    EXPECT_TRUE(listedAs(0));
    ASSERT_TRUE(listedAs(0x2013));
    dev = openFrame();
    ASSERT_NE(dev, nullptr);
    EXPECT_EQ(readMemory(dev, 0x11000, 4), (std::vector<std::uint8_t>{0x10, 0x00, 0x03, 0x02}));
    hid_close(dev);
}

TEST_F(FramesimDaemon, UpdateOnlyStartAndRestartCommand) {
    daemon_->stop(SIGTERM);
    // The --update-only daemon starts as product 0x2000, and only the restart command brings it to
    // 0x2013 and the ready state.
    ASSERT_TRUE(daemon_->start({"--update-only"})) << daemon_->log();
    EXPECT_TRUE(listedAs(0x2000));
    control({"restart"});
    EXPECT_TRUE(listedAs(0x2013));
    std::string status;
    EXPECT_EQ(daemon_->control({"status"}, status), 0);
    EXPECT_NE(status.find("state: ready"), std::string::npos) << status;
}

// Touches, an edge-key report and the traffic log, with the daemon as its own process.
TEST_F(FramesimDaemon, TouchesKeyReportsAndTrafficLog) {
    const std::string log = folder_.file("traffic.log");
    daemon_->stop(SIGTERM);
    // --traffic is a serve option, so the daemon is restarted to take it.
    ASSERT_TRUE(daemon_->start({"--traffic", log})) << daemon_->log();
    hid_device* dev = openFrame();
    ASSERT_NE(dev, nullptr);
    control({"touch", "960", "540"});
    Report sample = exchange(dev, request(14, {0}));
    EXPECT_EQ(sample[3], 1);
    EXPECT_EQ(sample[3 + 26], 1);
    control({"release"});
    sample = exchange(dev, request(14, {0}));
    EXPECT_EQ(sample[3], 0);

    unsigned char input[64] = {};
    // Nothing has been queued yet, so a zero time-out returns 0 at once.
    EXPECT_EQ(hid_read_timeout(dev, input, sizeof(input), 0), 0);
    control({"keyreport", "1", "15", "1", "0"});
    // Byte 1 is 0x80 and bytes 2 to 5 are the four keyreport arguments, in order.
    ASSERT_EQ(hid_read_timeout(dev, input, sizeof(input), 1000), 64);
    EXPECT_EQ(std::vector<int>(input + 1, input + 6), (std::vector<int>{0x80, 1, 15, 1, 0}));

    // The log has every report as it crossed, readable while the daemon runs.
    std::ifstream file(log);
    std::vector<std::string> lines;
    for (std::string line; std::getline(file, line);) {
        lines.push_back(line);
    }
    // Five lines: the two command-14 exchanges give an "in" and an "out" each, and the key report
    // gives the fifth.
    ASSERT_EQ(lines.size(), 5u);
    for (const std::string& line : lines) {
        std::istringstream words(line);
        long ms = -1;
        int session = 0;
        std::string direction;
        std::string bytes;
        ASSERT_TRUE(words >> ms >> session >> direction >> bytes) << line;
        EXPECT_GE(ms, 0);
        // 128 characters are the 64 report bytes written as two hex digits each.
        EXPECT_EQ(bytes.size(), 128u) << line;
    }
    EXPECT_EQ(lines[0].substr(lines[0].find(" in ") + 4, 6), "550e00") << lines[0];
    EXPECT_NE(lines[1].find(" out aa0e00"), std::string::npos) << lines[1];
    EXPECT_NE(lines[4].find(" out aa8001"), std::string::npos) << lines[4];
    std::string dump;
    // "traffic 1" prints only the latest line, the key report.
    EXPECT_EQ(daemon_->control({"traffic", "1"}, dump), 0);
    EXPECT_EQ(dump, lines[4] + "\n");
    hid_close(dev);
}

// An input read asks the daemon only when something happened since its last empty answer, as
// a read of a real frame's queued reports costs no exchange; what happened is never missed.
TEST_F(FramesimDaemon, InputReadsAskTheDaemonOnlyAfterAChange) {
    hid_device* dev = openFrame();
    ASSERT_NE(dev, nullptr);
    unsigned char input[64] = {};
    EXPECT_EQ(hid_read_timeout(dev, input, sizeof(input), 0), 0);
    // A stopped daemon answers nothing: a read that asked it would fail after its time-out.
    ASSERT_EQ(kill(daemon_->pid(), SIGSTOP), 0);
    EXPECT_EQ(hid_read_timeout(dev, input, sizeof(input), 0), 0);
    ASSERT_EQ(kill(daemon_->pid(), SIGCONT), 0);

    control({"keyreport", "1", "15", "1", "0"});
    EXPECT_EQ(hid_read_timeout(dev, input, sizeof(input), 0), 64) << "the queued report at once";
    EXPECT_EQ(hid_read_timeout(dev, input, sizeof(input), 0), 0);
    control({"unplug"});
    // The unplug shows up at once, without a time-out.
    EXPECT_EQ(hid_read_timeout(dev, input, sizeof(input), 0), -1) << "the unplug at once";
    hid_close(dev);

    control({"plug"});
    dev = openFrame();
    ASSERT_NE(dev, nullptr);
    EXPECT_EQ(hid_read_timeout(dev, input, sizeof(input), 0), 0);
    daemon_->stop(SIGKILL);
    // The killed daemon's closed socket shows up at once as -1.
    EXPECT_EQ(hid_read_timeout(dev, input, sizeof(input), 0), -1) << "the daemon's end at once";
    hid_close(dev);
}

TEST_F(FramesimDaemon, LatencyScriptAndFrameDescriptionFromTheCommandLine) {
    hid_device* dev = openFrame();
    ASSERT_NE(dev, nullptr);
    control({"fault", "latency", "60"});
    const auto start = Clock::now();
    EXPECT_EQ(exchange(dev, request(13))[1], 13);
    // At 60 ms of latency, the exchange's two transfers must together take at least 120 ms.
    EXPECT_GE(Clock::now() - start, std::chrono::milliseconds(120));
    control({"fault", "clear"});

    // A script given by a relative path is read from where the command was given.
    const std::string script = folder_.file("touch.script");
    std::ofstream(script) << "0 touch 500 500\n100 release\n";
    const std::string cwd = std::filesystem::current_path();
    // The client inherits the working directory, so the relative script path is read from folder_;
    // the old directory is restored before the ASSERT, so a failure cannot leave it changed.
    std::filesystem::current_path(folder_.path());
    std::string output;
    const int result = daemon_->control({"script", "touch.script"}, output);
    std::filesystem::current_path(cwd);
    ASSERT_EQ(result, 0) << output;
    // The script's touch is at 0 ms, so the frame is touched as soon as the command returns.
    EXPECT_EQ(exchange(dev, request(14, {0}))[3], 1);
    // The script's release at 100 ms lifts the finger.
    EXPECT_TRUE(PollUntil([&] { return exchange(dev, request(14, {0}))[3] == 0; }));
    hid_close(dev);

    daemon_->stop(SIGTERM);
    // The daemon exits when the frame file is missing, so start sees it end and returns false; the
    // log names the file.
    EXPECT_FALSE(daemon_->start({"--frame", folder_.file("missing.frame")}));
    EXPECT_NE(daemon_->log().find("missing.frame"), std::string::npos) << daemon_->log();
    // The other frame description gets a flash file of its own and lists as product 0x2014.
    ASSERT_TRUE(daemon_->start({"--frame", std::string(FRAMESIM_FRAMES_DIR) + "/xga-1024x768.frame",
                                "--flash", folder_.file("xga.bin")}))
        << daemon_->log();
    EXPECT_TRUE(listedAs(0x2014));
    dev = hid_open(0x0483, 0x2014, nullptr);
    ASSERT_NE(dev, nullptr);
    EXPECT_EQ(readMemory(dev, 0x11000, 4), (std::vector<std::uint8_t>{0x07, 0x00, 0x00, 0x02}));
    hid_close(dev);
}

// Sends raw bytes on a connection of its own and tells whether the daemon then hung up.
bool daemonHangsUpAfter(const std::string& socketPath, const std::vector<std::uint8_t>& bytes) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, socketPath.c_str(), sizeof(address.sun_path) - 1);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    // Receive time-out of 3 s: a daemon that neither answers nor closes makes recv return -1,
    // which counts as not hung up, so the test never blocks.
    const timeval timeout{3, 0};
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof(timeout));
    bool hungUp = false;
    // MSG_NOSIGNAL keeps a daemon that already closed from raising SIGPIPE in the test process.
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0 &&
        ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL) ==
            static_cast<ssize_t>(bytes.size())) {
        std::uint8_t answer[64];
        // recv returns 0 only on an orderly close by the daemon.
        hungUp = ::recv(fd, answer, sizeof(answer), 0) == 0;
    }
    ::close(fd);
    return hungUp;
}

TEST_F(FramesimDaemon, MalformedMessageEndsOnlyItsConnection) {
    hid_device* dev = openFrame();
    ASSERT_NE(dev, nullptr);
    const std::vector<std::uint8_t> cases[] = {
        {0xFF, 0xFF, 0xFF, 0xFF, 'E'},     // length far beyond any message
        {0x00, 0x00, 0x00, 0x00},          // empty message
        {0x02, 0x00, 0x00, 0x00, 'Z', 0},  // unknown kind
        {0x02, 0x00, 0x00, 0x00, 'G', 0},  // arguments cut short
    };
    for (const auto& bytes : cases) {
        EXPECT_TRUE(daemonHangsUpAfter(socket_, bytes));
    }
    EXPECT_NE(daemon_->log().find("closing it"), std::string::npos) << daemon_->log();
    // The handle opened before the malformed messages is still served, so only those connections
    // were closed.
    EXPECT_EQ(exchange(dev, request(13))[1], 13);
    hid_close(dev);
}

TEST_F(FramesimDaemon, DaemonGoneMeansFailedTransfersNotAHang) {
    hid_device* dev = openFrame();
    ASSERT_NE(dev, nullptr);
    daemon_->stop(SIGKILL);
    const auto start = Clock::now();
    Report reply = replyBuffer();
    EXPECT_EQ(hid_send_feature_report(dev, request(13).data(), 64), -1);  // and no SIGPIPE
    EXPECT_EQ(hid_get_feature_report(dev, reply.data(), reply.size()), -1);
    // Failure must come fast from the closed socket, well under any transfer time-out.
    EXPECT_LT(Clock::now() - start, std::chrono::seconds(1));
    hid_close(dev);

    EXPECT_EQ(hid_init(), 0);
    EXPECT_EQ(hid_enumerate(0, 0), nullptr);
    EXPECT_EQ(openFrame(), nullptr);
}

TEST_F(FramesimDaemon, SecondDaemonOrForeignFileOnTheSocketIsRefused) {
    std::string output;
    // A second serve on a socket that already answers exits with code 1; the first daemon still
    // answers status after it.
    EXPECT_EQ(daemon_->control({"serve", "--flash", folder_.file("other.bin")}, output), 1);
    EXPECT_NE(output.find("already serves"), std::string::npos) << output;
    EXPECT_EQ(daemon_->control({"status"}, output), 0) << output;

    const std::string file = folder_.file("plain-file");
    std::ofstream(file) << "not a socket";
    // This object is never started; it only gives control a plain file as its socket path.
    DaemonProcess onFile(folder_.path(), file, folder_.file("other.bin"));
    EXPECT_EQ(onFile.control({"serve", "--flash", folder_.file("other.bin")}, output), 1);
    EXPECT_NE(output.find("not a socket"), std::string::npos) << output;
    // The refused serve left the plain file in place and did not replace it.
    EXPECT_TRUE(std::filesystem::is_regular_file(file));
}

TEST(FramesimLibrary, ExportsEveryFunctionOfTheSystemHidapi) {
    // Every function that nm lists as defined (T) in a shared library.
    auto functions = [](const std::string& library) {
        std::vector<std::string> names;
        FILE* pipe = popen(("nm -D --defined-only " + library).c_str(), "r");
        char line[512];
        while (pipe != nullptr && fgets(line, sizeof(line), pipe) != nullptr) {
            char type = 0;
            char name[256] = {};
            // %*s skips the address column; type T marks a defined function in the text section;
            // names are cut at 255 characters.
            if (std::sscanf(line, "%*s %c %255s", &type, name) == 2 && type == 'T') {
                names.push_back(name);
            }
        }
        if (pipe != nullptr) {
            pclose(pipe);
        }
        return names;
    };
    const std::vector<std::string> system = functions(SYSTEM_HIDAPI_LIBRARY);
    const std::vector<std::string> ours = functions(FRAMESIM_HIDAPI_LIBRARY);
    ASSERT_GE(system.size(), 20u) << "nm found too little in " << SYSTEM_HIDAPI_LIBRARY;
    for (const std::string& name : system) {
        EXPECT_NE(std::find(ours.begin(), ours.end(), name), ours.end()) << name << " missing";
    }
    for (const std::string& name : ours) {
        // rfind with position 0 can only match at the start, so this checks for the "hid_" prefix.
        EXPECT_EQ(name.rfind("hid_", 0), 0u) << name << " should not be exported";
    }
}

// A feature-report reader and an input-report reader on one handle: every call gets its own
// answer, and the handle's error text may be read meanwhile.
TEST_F(FramesimDaemon, TwoThreadsOnOneHandleKeepTheirCallsApart) {
    hid_device* dev = openFrame();
    ASSERT_NE(dev, nullptr);
    constexpr int kCalls = 300;
    std::atomic<int> featureFailures{0};
    std::thread featureReader([&] {
        for (int i = 0; i < kCalls; ++i) {
            Report reply = replyBuffer();
            // No command was sent, so each feature read has to come back with kIdleCode; anything
            // else counts as a failure.
            featureFailures += hid_get_feature_report(dev, reply.data(), reply.size()) != 64 ||
                               reply[1] != kIdleCode;
            hid_error(dev);
        }
    });
    int inputFailures = 0;
    for (int i = 0; i < kCalls; ++i) {
        unsigned char buf[64];
        // A zero time-out with no key touched has to give 0; a reply meant for the other thread
        // would show up as a failure here.
        inputFailures += hid_read_timeout(dev, buf, sizeof buf, 0) != 0;  // no key was touched
        hid_error(dev);
    }
    featureReader.join();
    EXPECT_EQ(featureFailures, 0);
    EXPECT_EQ(inputFailures, 0);
    hid_close(dev);
}

// CPU time the process has used so far (user and system), in clock ticks.
long CpuTicks(pid_t pid) {
    std::ifstream file("/proc/" + std::to_string(pid) + "/stat");
    const std::string stat((std::istreambuf_iterator<char>(file)),
                           std::istreambuf_iterator<char>());
    // The fields after the command name (which may hold blanks) are counted from its ')'.
    std::istringstream fields(stat.substr(stat.rfind(')') + 2));
    std::string field;
    long ticks = 0;
    // Fields 14 and 15 are user and system time; the loop stops after 15.
    for (int i = 3; i <= 15 && fields >> field; ++i) {
        if (i >= 14) {
            ticks += std::stol(field);
        }
    }
    return ticks;
}

int ConnectTo(const std::string& path) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, path.c_str(), sizeof(address.sun_path) - 1);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    // EXPECT, not ASSERT, because an ASSERT cannot be used in a function that returns a value.
    EXPECT_EQ(::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
    return fd;
}

// Out of descriptors, the daemon leaves the connections it cannot take waiting instead of
// spinning on them, keeps serving the clients it has, and takes a new one once one has left.
TEST_F(FramesimDaemon, OutOfDescriptorsNeitherSpinsNorStopsServing) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "a sanitizer's run-time takes descriptors of its own, which a daemon held at "
                    "its descriptor limit cannot give it";
#endif
    hid_device* dev = openFrame();
    ASSERT_NE(dev, nullptr);
    ASSERT_EQ(exchange(dev, request(13))[1], 13);
    const pid_t pid = daemon_->pid();
    // A descriptor's number must be below the limit, and the daemon may hold some far above it
    // (inherited ones): it is out of descriptors once every number below the limit is taken.
    const auto openBelow = [pid](int limit) {
        int count = 0;
        for (const auto& entry :
             std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/fd")) {
            count += std::stoi(entry.path().filename().string()) < limit;
        }
        return count;
    };
    int limit = 0;
    // Finds the first descriptor number that is free: with 0 to 7 open and 8 free, openBelow(9)
    // gives 8 and the loop stops at limit 8, which becomes 10 below.
    while (openBelow(limit + 1) == limit + 1) {
        ++limit;
    }
    limit += 2;  // room for two more
    const rlimit newLimit{rlim_t(limit), rlim_t(limit)};
    // Sets the soft and hard limits of the daemon process, not of the test.
    ASSERT_EQ(::prlimit(pid, RLIMIT_NOFILE, &newLimit, nullptr), 0);
    std::vector<int> extra;
    // Six connections against room for two: two are accepted and the other four wait unaccepted.
    for (int i = 0; i < 6; ++i) {
        extra.push_back(ConnectTo(socket_));
    }
    ASSERT_TRUE(PollUntil([&] { return openBelow(limit) == limit; }));

    const auto start = Clock::now();
    const long ticksBefore = CpuTicks(pid);
    std::this_thread::sleep_for(std::chrono::seconds(2));
    const long ticks = CpuTicks(pid) - ticksBefore;
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    // The daemon must use under 10% of one CPU over the 2 s; spinning on the waiting connections
    // would use close to all of it.
    EXPECT_LT(double(ticks) / double(sysconf(_SC_CLK_TCK)), 0.1 * seconds)
        << ticks << " ticks in " << seconds << " s";
    EXPECT_EQ(exchange(dev, request(13))[1], 13);
    EXPECT_NE(daemon_->log().find("cannot accept a connection"), std::string::npos)
        << daemon_->log();

    // Closing the extra connections frees descriptors, so the status client's new connection has
    // to be accepted.
    for (int fd : extra) {
        ::close(fd);
    }
    std::string output;
    EXPECT_EQ(daemon_->control({"status"}, output), 0) << output;
    EXPECT_EQ(exchange(dev, request(13))[1], 13);
    hid_close(dev);
}

}  // namespace
}  // namespace framesim

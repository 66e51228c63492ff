#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "ControlCommands.h"
#include "FlashKeeper.h"
#include "FrameRequests.h"
#include "FrameService.h"
#include "TempFolder.h"

namespace framesim {
namespace {

using wire::Bytes;

TEST(ControlCommands, SetsFaultsAndRefusesWhatItCannotParse) {
    struct Case {
        const char* line;
        bool ok;
    };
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
        {"status now", false},
        {"", false},
        {"dance", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        FrameModel frame;
        ControlCommands control(frame, "flash.bin");
        const ControlResult result = control.run(c.line, 1);
        EXPECT_EQ(result.ok, c.ok) << result.text;
        if (!c.ok) {
            EXPECT_NE(result.text.find("commands:"), std::string::npos);
            EXPECT_EQ(frame.faults().refusedStatus, 1);
        }
    }
    FrameModel frame;
    ControlCommands control(frame, "flash.bin");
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
    EXPECT_TRUE(control.run("unplug", 2).ok);
    EXPECT_FALSE(frame.present());
    const std::string status = control.run("  status ", 2).text;
    EXPECT_NE(status.find("present: no"), std::string::npos) << status;
    EXPECT_NE(status.find("1.2.14"), std::string::npos) << status;
    EXPECT_NE(status.find("connections: 2"), std::string::npos) << status;
    EXPECT_NE(status.find("/state/flash.bin"), std::string::npos) << status;
    EXPECT_TRUE(control.run("plug", 2).ok);
    EXPECT_TRUE(frame.present());
    EXPECT_FALSE(control.stopRequested());
    EXPECT_TRUE(control.run("stop", 2).ok);
    EXPECT_TRUE(control.stopRequested());
}

class Keeper : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(folder_.made()); }
    void change(FrameFlash& flash) {
        const std::uint8_t zero = 0;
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
    EXPECT_EQ(keeper.waitMs(start_), FlashKeeper::kQuiet.count() + 1);
    // Changes every 100 ms keep the flash busy: no save until the longest delay is up.
    auto now = start_;
    for (int i = 0; i < 19; ++i) {
        now += std::chrono::milliseconds(100);
        change(flash);
        keeper.tick(now);
        ASSERT_EQ(written(), saved) << "saved after " << (i + 1) * 100 << " ms";
    }
    now += std::chrono::milliseconds(100);
    change(flash);
    keeper.tick(now);
    EXPECT_EQ(keeper.waitMs(now), -1);

    FrameFlash reloaded;
    FlashKeeper second(reloaded, path_);
    EXPECT_NE(second.load().find("loaded"), std::string::npos);
    std::uint8_t byte = 0xAA;
    reloaded.read(0x18000, &byte, 1);
    EXPECT_EQ(byte, 0);
}

TEST_F(Keeper, BadFileIsReportedAndKeptUntilTheFlashChanges) {
    std::filesystem::create_directories(folder_.file("state"));
    std::ofstream(path_) << "garbage";
    FrameFlash flash;
    FlashKeeper keeper(flash, path_);
    EXPECT_NE(keeper.load().find("erased flash"), std::string::npos);
    EXPECT_EQ(keeper.flush(), "");
    EXPECT_EQ(std::filesystem::file_size(path_), 7u);
    change(flash);
    EXPECT_EQ(keeper.flush(), "");
    EXPECT_GT(std::filesystem::file_size(path_), FrameFlash::kSize);
}

class Service : public testing::Test {
protected:
    bool handle(const Bytes& request) {
        std::string error;
        reply_.clear();
        return service_.handle(peer_, request, reply_, error);
    }
    std::int32_t result() {
        std::int32_t value = 0;
        Bytes data;
        EXPECT_TRUE(wire::splitReply(reply_, value, data));
        return value;
    }

    FrameModel frame_;
    FrameService service_{frame_, "flash.bin"};
    FrameService::Peer peer_;
    Bytes reply_;
};

TEST_F(Service, RefusesMalformedRequests) {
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
    EXPECT_EQ(result(), -1);
    EXPECT_EQ(frame_.sessionCount(), 0u);  // the failed open gave up the old session too

    const std::uint8_t ids[] = {0x83, 0x04, 0x13, 0x20};
    ASSERT_TRUE(handle(wire::makeRequest(wire::kOpenIds, ids, sizeof(ids))));
    EXPECT_EQ(result(), 0);
    const Report sample = request(14);
    ASSERT_TRUE(handle(wire::makeRequest(wire::kSendFeature, sample.data(), sample.size())));
    EXPECT_EQ(result(), 64);
    service_.connected();
    service_.disconnected(peer_);
    EXPECT_EQ(frame_.sessionCount(), 0u);
}

}  // namespace
}  // namespace framesim

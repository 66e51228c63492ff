// The handle's lifetime while several threads use the link: closes and re-opens wait for the
// exchange in progress, a transfer caught by a close fails with its result code, and nothing
// ever touches a handle that was closed (the asan and tsan presets check the last part).

#include <array>
#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "DeviceConfig.h"
#include "FrameFixture.h"

namespace {

using Clock = std::chrono::steady_clock;

// Polls until the condition holds; false if it did not within the time (a broken link would
// otherwise hang the test).
template <typename Condition>
bool WaitUntil(Condition condition) {
    const auto deadline = Clock::now() + std::chrono::seconds(20);
    while (!condition()) {
        if (Clock::now() > deadline) {
            return false;
        }
        std::this_thread::yield();
    }
    return true;
}

class LinkLifetimeTest : public FrameFixture {
protected:
    std::size_t repliesSent() {
        auto lock = framesim::InProcessBus::instance().lock();
        std::size_t count = 0;
        for (const auto& record : frame.traffic()) {
            count += record.direction == FromFrame;
        }
        return count;
    }
};

// One reader per memory block; each checks that what it got is its own block.
struct Exchanger {
    std::uint32_t address;
    std::array<unsigned char, 32> expected{};
    std::atomic<int> good{0};
    std::atomic<int> wrongData{0};
    std::atomic<int> unexpectedResult{0};

    void run(const std::atomic<bool>& stop) {
        while (!stop) {
            std::array<unsigned char, 32> got{};
            switch (HidReadMemory(address, got.data(), int(got.size()))) {
                case HidOk:
                    (got == expected ? good : wrongData)++;
                    break;
                case HidWriteFailed:  // sent while no handle was open, or given up for a close
                case HidNoReply:      // its read was given up for a close
                    break;
                default:
                    unexpectedResult++;
            }
        }
    }
};

TEST_F(LinkLifetimeTest, TwoExchangersAndACloserThatReopens) {
    std::array<Exchanger, 2> exchangers{Exchanger{kConfigRecordAddress}, Exchanger{0x18000}};
    for (Exchanger& exchanger : exchangers) {
        frame.flash().read(exchanger.address, exchanger.expected.data(), exchanger.expected.size());
    }
    ASSERT_NE(exchangers[0].expected, exchangers[1].expected);

    std::atomic<bool> stop{false};
    std::vector<std::thread> threads;
    for (Exchanger& exchanger : exchangers) {
        threads.emplace_back([&exchanger, &stop] { exchanger.run(stop); });
    }
    std::atomic<int> failedOpens{0};
    std::thread closer([&failedOpens] {
        for (int cycle = 0; cycle < 200; ++cycle) {
            CloseHidDevice();
            failedOpens += OpenHidDevice() != 0;
        }
    });
    closer.join();
    // Both go on working on the last handle.
    const int goodBefore[2] = {exchangers[0].good, exchangers[1].good};
    const bool bothWorkAfter = WaitUntil(
        [&] { return exchangers[0].good > goodBefore[0] && exchangers[1].good > goodBefore[1]; });
    stop = true;
    for (std::thread& thread : threads) {
        thread.join();
    }

    EXPECT_TRUE(bothWorkAfter);
    EXPECT_EQ(failedOpens, 0);
    for (const Exchanger& exchanger : exchangers) {
        EXPECT_EQ(exchanger.wrongData, 0) << std::hex << exchanger.address;
        EXPECT_EQ(exchanger.unexpectedResult, 0) << std::hex << exchanger.address;
    }
}

TEST_F(LinkLifetimeTest, ABulkReadCaughtByACloseFailsAtItsNextRead) {
    frame.faults().latencyMs = 2;
    std::vector<unsigned char> dest(0xFFFF);  // far more than arrives before the close
    std::atomic<int> result{-1};
    std::thread reader(
        [&] { result = HidReadBulk(dest.data(), int(dest.size()), 0, 0, 0, [] { return true; }); });
    ASSERT_TRUE(WaitUntil([&] { return repliesSent() >= 3; }));
    CloseHidDevice();
    reader.join();

    EXPECT_EQ(result, HidNoReply);
    EXPECT_LT(repliesSent(), dest.size() / 61);
    unsigned char buf[kHidReportSize] = {};
    EXPECT_EQ(WriteHidDevice(buf), 0);
}

class InputReportTest : public FrameFixture {};

TEST_F(InputReportTest, ReadsTheEdgeKeyReportTheFrameSends) {
    frame.sendEdgeKeyReport({1, 2, 3, 0x05});
    unsigned char buf[kHidReportSize] = {};
    ASSERT_EQ(ReadHidInputReport(buf, 100), kHidReportSize);
    const std::array<unsigned char, 7> head{0xAA, 0x80, 1, 2, 3, 0x05, 0};
    EXPECT_TRUE(std::equal(head.begin(), head.end(), buf));

    EXPECT_EQ(ReadHidInputReport(buf, 20), 0);  // none waits
    frame.unplug();
    EXPECT_EQ(ReadHidInputReport(buf, 20), -1);
    CloseHidDevice();
    EXPECT_EQ(ReadHidInputReport(buf, 20), -1);
}

TEST_F(InputReportTest, AWaitLeavesTheLinkToExchangesAndEndsWithAClose) {
    std::atomic<int> result{0};
    std::thread reader([&result] {
        unsigned char buf[kHidReportSize];
        result = ReadHidInputReport(buf, -1);
    });
    EXPECT_EQ(HidSetWorkMode(kWorkModeNormal), HidOk);
    CloseHidDevice();
    reader.join();
    EXPECT_EQ(result, -1);
}

}  // namespace

/*
 * Tests the single request-and-reply exchange under injected misbehaviour, and the bulk read that
 * gathers many replies into one buffer. A fault plan makes the frame echo the wrong command,
 * refuse, or fail reads or writes a set number of times; each test checks the result code and how
 * many replies were read. The bulk tests also end a read through the caller's condition, which a
 * read hook changes mid-read.
 */
#include <array>
#include <atomic>

#include "FrameFixture.h"

namespace {

class ExchangeTest : public FrameFixture {
protected:
    // Sends the same request as the table's WorkMode case; the reply contents are not checked.
    HidResult ExchangeWorkMode() {
        unsigned char request[kHidReportSize] = {0, 5, 0x33};
        unsigned char reply[kHidReportSize] = {};
        return HidExchange(request, reply);
    }
};

struct FaultCase {
    const char* name;
    framesim::FaultPlan faults;
    HidResult expected;
    size_t repliesRead;  // reports that came back from the frame
};

// Failure messages name the case instead of dumping its bytes.
void PrintTo(const FaultCase& c, std::ostream* os) {
    *os << c.name;
}

// Each count is how many of the coming replies, commands, reads or writes go wrong in that way.
framesim::FaultPlan Plan(int wrongEcho, int refused, int failedReads, int failedWrites) {
    framesim::FaultPlan plan;
    plan.wrongEchoReplies = wrongEcho;
    plan.refusedCommands = refused;
    plan.failedReads = failedReads;
    plan.failedWrites = failedWrites;
    return plan;
}

class ExchangeFaultTest : public ExchangeTest, public ::testing::WithParamInterface<FaultCase> {};

TEST_P(ExchangeFaultTest, ResultAndPolling) {
    frame.faults() = GetParam().faults;
    EXPECT_EQ(ExchangeWorkMode(), GetParam().expected);
    // A failed read yields no report, so the cases where every read fails record zero replies.
    EXPECT_EQ(reportsFrom().size(), GetParam().repliesRead);
}

// 100 strangers are dropped and polled past; the 101st ends the exchange.
INSTANTIATE_TEST_SUITE_P(
    Cases, ExchangeFaultTest,
    ::testing::Values(FaultCase{"Clean", Plan(0, 0, 0, 0), HidOk, 1},
                      FaultCase{"HundredStrangersThenTheAnswer", Plan(100, 0, 0, 0), HidOk, 101},
                      FaultCase{"HundredAndOneStrangers", Plan(101, 0, 0, 0), HidNoReply, 101},
                      FaultCase{"Refused", Plan(0, 1, 0, 0), HidDeviceError, 1},
                      FaultCase{"ReadFailsEveryRetry", Plan(0, 0, 21, 0), HidNoReply, 0},
                      FaultCase{"SendFailsEveryRetry", Plan(0, 0, 0, 21), HidWriteFailed, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ExchangeTest, ReadFailureWhilePollingEndsTheExchange) {
    frame.faults().wrongEchoReplies = 3;
    framesim::InProcessBus::instance().setAfterRead([this] {
        // From the second stranger on, every read fails, so the third stranger never arrives and
        // the exchange ends with HidNoReply.
        if (reportsFrom().size() == 2) {
            frame.faults().failedReads = 21;
        }
    });
    EXPECT_EQ(ExchangeWorkMode(), HidNoReply);
    EXPECT_EQ(reportsFrom().size(), 2u);
    framesim::InProcessBus::instance().setAfterRead(nullptr);
}

class BulkReadTest : public FrameFixture {
protected:
    void SetUp() override {
        FrameFixture::SetUp();
        for (int sensor = 0; sensor < 2; ++sensor) {
            auto& image = frame.image(sensor);
            for (size_t i = 0; i < image.size(); ++i) {
                // Each sensor gets its own pattern, so data from the wrong sensor or offset does
                // not match.
                image[i] = static_cast<std::uint8_t>(i * 7 + sensor * 3);
            }
        }
    }
    void TearDown() override { framesim::InProcessBus::instance().setAfterRead(nullptr); }

    HidResult ReadBulk(int count, int offset, int sensor) {
        // The read checks the lambda as it goes, so setting running to false from a hook stops it.
        return HidReadBulk(dest.data(), count, offset, sensor, 0, [this] { return running; });
    }

    std::array<unsigned char, 640> dest{};
    bool running = true;  // the caller's condition; the tests change it from the read's thread
};

TEST_F(BulkReadTest, SixHundredFortyBytesArriveInElevenReplies) {
    ASSERT_EQ(ReadBulk(640, 1280, 1), HidOk);

    // After code 0 and sensor 1, offset 1280 goes out as 0x00, 0x05 and count 640 as 0x80, 0x02.
    framesim::Report expectedRequest{0x55, 0, 1, 0, 0x00, 0x05, 0x80, 0x02};
    ASSERT_EQ(reportsTo().size(), 1u);
    EXPECT_EQ(reportsTo()[0], expectedRequest);
    // Each reply carries up to 61 bytes from its byte 3 on: ten give 610 and an eleventh the last
    // 30.
    ASSERT_EQ(reportsFrom().size(), 11u);
    const auto& image = frame.image(1);
    EXPECT_TRUE(std::equal(dest.begin(), dest.end(), image.begin() + 1280));
    // The last reply carries the remaining 30 bytes from its byte 3 on.
    EXPECT_TRUE(std::equal(dest.begin() + 610, dest.end(), reportsFrom()[10].begin() + 3));
}

TEST_F(BulkReadTest, StrangersAreSkipped) {
    frame.faults().wrongEchoReplies = 2;
    // Guard: a lost data reply would otherwise keep the read waiting for ever.
    framesim::InProcessBus::instance().setAfterRead([this] {
        if (reportsFrom().size() > 50) {
            running = false;
        }
    });
    ASSERT_EQ(ReadBulk(640, 0, 0), HidOk);
    // The two strangers come on top of the eleven data replies.
    EXPECT_EQ(reportsFrom().size(), 13u);
    EXPECT_TRUE(std::equal(dest.begin(), dest.end(), frame.image(0).begin()));
}

TEST_F(BulkReadTest, StopsWhenTheCallerSaysSoAndKeepsWhatArrived) {
    framesim::InProcessBus::instance().setAfterRead([this] {
        if (reportsFrom().size() == 3) {
            running = false;
        }
    });
    ASSERT_EQ(ReadBulk(640, 0, 0), HidOk);
    EXPECT_EQ(reportsFrom().size(), 3u);
    // Three replies of 61 bytes fill 183 bytes; the rest keeps its zeros, and the stopped read
    // still gives HidOk.
    EXPECT_TRUE(std::equal(dest.begin(), dest.begin() + 183, frame.image(0).begin()));
    EXPECT_TRUE(
        std::all_of(dest.begin() + 183, dest.end(), [](unsigned char b) { return b == 0; }));
}

TEST_F(BulkReadTest, ARefusedReadEndsWithNoReplyInsteadOfReadingForEver) {
    frame.faults().refusedCommands = 1;
    EXPECT_EQ(ReadBulk(640, 0, 0), HidNoReply);
    // The refusal, then a thousand idle replies: the first hundred paced, the rest read at once.
    EXPECT_EQ(reportsFrom().size(), 1001u);
    // running stays true, so the read's own limit ended it, not the caller.
    EXPECT_TRUE(running);
}

TEST_F(BulkReadTest, ACallerThatIsNotGoingOnSendsTheRequestButReadsNothing) {
    running = false;
    EXPECT_EQ(ReadBulk(640, 0, 0), HidOk);
    EXPECT_EQ(reportsTo().size(), 1u);
    EXPECT_TRUE(reportsFrom().empty());
}

TEST_F(BulkReadTest, Endings) {
    EXPECT_EQ(ReadBulk(0, 0, 0), HidOk);
    EXPECT_TRUE(reportsFrom().empty());

    frame.faults().failedReads = 21;
    EXPECT_EQ(ReadBulk(640, 0, 0), HidNoReply);
    frame.faults().failedReads = 0;

    frame.faults().failedWrites = 21;
    EXPECT_EQ(ReadBulk(640, 0, 0), HidWriteFailed);
    frame.faults().failedWrites = 0;

    // Clearing makes the check below see only the last call's traffic.
    frame.clearTraffic();
    deviceType = DeviceNone;
    EXPECT_EQ(ReadBulk(640, 0, 0), HidNotConnected);
    EXPECT_TRUE(frame.traffic().empty());
}

}  // namespace

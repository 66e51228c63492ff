#include <gtest/gtest.h>

#include "FrameModel.h"
#include "FrameRequests.h"
#include "FrameSession.h"

namespace framesim {
namespace {

using FrameFaults = FrameSession;

TEST_F(FrameFaults, WrongEchoRepliesComeBeforeTheRealReply) {
    frame_.faults().wrongEchoReplies = 2;
    ASSERT_TRUE(send(memoryRequest(10, 0x11000, 4)));
    for (int i = 0; i < 2; ++i) {
        const Report stray = fetch();
        EXPECT_NE(stray[1], 10);
        EXPECT_EQ(stray[1], 10 ^ 0x40);
    }
    const Report real = fetch();
    EXPECT_EQ(real[1], 10);
    EXPECT_EQ(real[3], 0x0E);
    EXPECT_EQ(frame_.faults().wrongEchoReplies, 0);

    frame_.faults().wrongEchoReplies = 1;  // with nothing pending the idle report is bent too
    EXPECT_EQ(fetch()[1], kIdleCode ^ 0x40);
    EXPECT_EQ(fetch()[1], kIdleCode);
}

TEST_F(FrameFaults, ArmedFaultStrikesTheNamedRequest) {
    // The third memory write finds the frame unplugged: the first two land, the third fails.
    frame_.armTrigger(11, 3, [this] { frame_.unplug(); });
    EXPECT_EQ(exchange(memoryRequest(10, 0x11000, 4))[2], 0);  // other codes do not count
    EXPECT_EQ(exchange(request(11, {0, 0x80, 1, 1, 0, 0, 0xAB}))[2], 0);
    EXPECT_EQ(exchange(request(11, {1, 0x80, 1, 1, 0, 0, 0xCD}))[2], 0);
    EXPECT_EQ(frame_.armedTrigger(), "11 1");
    EXPECT_FALSE(send(request(11, {2, 0x80, 1, 1, 0, 0, 0xEF})));
    EXPECT_FALSE(frame_.present());
    EXPECT_EQ(frame_.armedTrigger(), "");

    // A fault armed for a request fails that very request.
    frame_.plug();
    session_ = frame_.openSession();
    frame_.armTrigger(12, 1, [this] { frame_.faults().refusedCommands = 1; });
    EXPECT_EQ(exchange(memoryRequest(12, 0x14000, 4096))[2], 1);
}

TEST_F(FrameFaults, RefusedCommandsHaveNoEffect) {
    frame_.faults().refusedCommands = 2;
    frame_.faults().refusedStatus = 7;
    ASSERT_TRUE(send(memoryRequest(12, 0x14000, 4096)));
    ASSERT_TRUE(send(request(0, {0, 0, 0, 0, 0x80, 0x02})));
    const Report erase = fetch();
    EXPECT_EQ(erase[1], 12);
    EXPECT_EQ(erase[2], 7);
    const Report bulk = fetch();  // a refused bulk read is one reply with the status
    EXPECT_EQ(bulk[1], 0);
    EXPECT_EQ(bulk[2], 7);
    EXPECT_EQ(fetch()[1], kIdleCode);
    EXPECT_EQ(frame_.identityWord(), 0x0102000Eu);
    std::uint8_t tag = 0;
    frame_.flash().read(0x14000, &tag, 1);
    EXPECT_EQ(tag, 'F');

    ASSERT_TRUE(send(request(13)));
    EXPECT_EQ(fetch()[2], 0);
}

TEST_F(FrameFaults, FailedTransfersKeepTheConversationIntact) {
    frame_.faults().failedWrites = 1;
    EXPECT_FALSE(send(request(5, {0x33})));
    EXPECT_EQ(frame_.workMode(), 0);
    EXPECT_TRUE(frame_.traffic().empty());
    ASSERT_TRUE(send(request(5, {0x33})));

    frame_.faults().failedReads = 2;
    Report buffer;
    EXPECT_FALSE(tryFetch(session_, buffer));
    EXPECT_FALSE(tryFetch(session_, buffer));
    EXPECT_EQ(fetch()[1], 5);  // the reply waited
    EXPECT_EQ(frame_.traffic().size(), 2u);
}

TEST_F(FrameFaults, UnplugKillsOpenSessionsForGood) {
    ASSERT_TRUE(send(request(5, {0x33})));
    frame_.unplug();
    EXPECT_FALSE(frame_.present());
    EXPECT_FALSE(frame_.sessionAlive(session_));
    Report buffer;
    EXPECT_FALSE(tryFetch(session_, buffer));
    EXPECT_FALSE(send(request(13)));
    EXPECT_EQ(frame_.openSession(), -1);

    frame_.plug();
    EXPECT_TRUE(frame_.present());
    EXPECT_FALSE(frame_.sessionAlive(session_));
    EXPECT_FALSE(send(request(13)));
    EXPECT_EQ(frame_.workMode(), 0);  // it came back from a power cycle

    const int fresh = frame_.openSession();
    EXPECT_TRUE(frame_.sessionAlive(fresh));
    buffer = replyBuffer();
    ASSERT_TRUE(frame_.sendFeature(fresh, buffer.data(), buffer.size()));
    EXPECT_EQ(buffer[1], kIdleCode);  // the old session's reply did not follow it
}

}  // namespace
}  // namespace framesim

/*
 * Drives FrameModel through the FrameSession helpers, which send 64-byte requests and fetch
 * replies. The tests check the reply to each command code and what commands do to flash, sensor
 * registers and work mode. They also cover the bulk image read split into 61-byte replies,
 * per-session reply queues, the restart into and out of the update state, and the traffic log. A
 * reply holds 0xAA, the echoed command code and a status byte, then data from byte 3. A session
 * with nothing pending gets the idle report.
 */
#include "FrameModel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "FactoryContent.h"
#include "FrameRequests.h"
#include "FrameSession.h"
#include "ManualClock.h"

namespace framesim {
namespace {

class Frame : public FrameSession {
protected:
    // Sends a command-10 memory read and returns count data bytes from reply byte 3; it expects
    // status 0, so it suits only counts the command accepts, at most 61.
    std::vector<std::uint8_t> readMemory(std::uint32_t address, std::uint32_t count) {
        const Report reply = exchange(memoryRequest(10, address, count));
        EXPECT_EQ(reply[2], 0);
        return {reply.begin() + 3, reply.begin() + 3 + count};
    }
};

TEST_F(Frame, AnswersEachCommandOfTheTable) {
    struct Case {
        const char* name;
        Report request;
        std::uint8_t status;
        std::vector<std::uint8_t> data;  // expected from reply byte 3 on
    };
    const std::uint8_t badArguments = kStatusBadArguments;
    const std::uint8_t outOfRange = static_cast<std::uint8_t>(FlashStatus::OutOfRange);
    // A fresh FrameModel per case keeps one command's effect out of the next. Worked values,
    // little-endian: the identity word 0x0102000E reads 0E 00 02 01, and the screen size at
    // 0x1420A reads 0x0780 and 0x0438, that is 1920 by 1080. Sensor 1's stored line start of 236
    // lies below 250 to 300, so 250 comes back. 0x1FFFF + 2 and 0x1F000 + 0x1001 both end at
    // 0x20001.
    const Case cases[] = {
        {"work mode", request(5, {0x33}), 0, {}},
        {"register write of 57 bytes", request(1, {0, 54, 0, 57, 0}), 0, {}},
        {"register write of 58 bytes", request(1, {0, 54, 0, 58, 0}), badArguments, {}},
        {"register write to sensor 2", request(1, {2, 54, 0, 1, 0, 7}), badArguments, {}},
        {"register write past 0xFFFF", request(1, {0, 0xFF, 0xFF, 2, 0}), badArguments, {}},
        {"identity word", memoryRequest(10, 0x11000, 4), 0, {0x0E, 0x00, 0x02, 0x01}},
        {"record tag and sensor values",
         memoryRequest(10, 0x14000, 12),
         0,
         {'F', 'I', 'C', 'A', 240, 0, 0x60, 0x02, 236, 0, 0x58, 0x02}},
        {"left column window", memoryRequest(10, 0x1400C, 4), 0, {0, 0, 0x7F, 0x02}},
        {"screen size", memoryRequest(10, 0x1420A, 4), 0, {0x80, 0x07, 0x38, 0x04}},
        {"system settings erased", memoryRequest(10, 0x18000, 2), 0, {0xFF, 0xFF}},
        {"read of 61 bytes", memoryRequest(10, 0x14000, 61), 0, {'F', 'I', 'C', 'A'}},
        {"read of 62 bytes", memoryRequest(10, 0x14000, 62), badArguments, {}},
        {"read past the end", memoryRequest(10, 0x1FFFF, 2), outOfRange, {}},
        {"write of 57 bytes", memoryRequest(11, 0x18000, 57), badArguments, {}},
        {"write past the end", memoryRequest(11, 0x1FFFF, 2), outOfRange, {}},
        {"first-part write past the end", memoryRequest(8, 0x1FFFF, 2), outOfRange, {}},
        {"erase past the end", memoryRequest(12, 0x1F000, 0x1001), outOfRange, {}},
        {"first-part erase past the end", memoryRequest(9, 0x1F000, 0x1001), outOfRange, {}},
        {"capture reset", request(13), 0, {}},
        {"touch sample without fingers", request(14, {0}), 0, std::vector<std::uint8_t>(52, 0)},
        {"exposure of left", sensorRequest(16, 0, 150, 490), 0, {0x60, 0x02}},
        {"exposure of right", sensorRequest(16, 1, 150, 490), 0, {0x58, 0x02}},
        {"exposure of sensor 2", sensorRequest(16, 2, 150, 490), badArguments, {}},
        {"line start inside the range", sensorRequest(17, 0, 200, 300), 0, {240, 0}},
        {"line start below the range", sensorRequest(17, 1, 250, 300), 0, {250, 0}},
        {"line start in a reversed range", sensorRequest(17, 0, 300, 200), badArguments, {}},
        {"set line start", sensorRequest(18, 1, 260), 0, {}},
        {"set line start of sensor 2", sensorRequest(18, 2, 260), badArguments, {}},
        {"key test without a key", request(21), 0, {0, 0}},
        {"unknown code 2", request(2), kStatusUnknownCommand, {}},
        {"unknown code 15", request(15), kStatusUnknownCommand, {}},
        {"unknown code 0x7F", request(0x7F), kStatusUnknownCommand, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FrameModel frame;
        const int session = frame.openSession();
        ASSERT_TRUE(frame.receiveFeature(session, c.request.data(), c.request.size()));
        Report reply = replyBuffer();
        ASSERT_TRUE(frame.sendFeature(session, reply.data(), reply.size()));
        EXPECT_EQ(reply[0], 0xAA);
        EXPECT_EQ(reply[1], c.request[1]);
        EXPECT_EQ(reply[2], c.status);
        EXPECT_EQ(std::vector<std::uint8_t>(reply.begin() + 3, reply.begin() + 3 + c.data.size()),
                  c.data);
        // The next fetch must be idle, so each command queues exactly one reply.
        Report after = replyBuffer();
        ASSERT_TRUE(frame.sendFeature(session, after.data(), after.size()));
        EXPECT_TRUE(isIdle(after)) << "one reply per command";
    }
}

TEST_F(Frame, IdleReportMatchesNoCommand) {
    const Report idle = fetch();
    EXPECT_TRUE(isIdle(idle));
    // Bytes 3 to 63 are counted, so all 61 data bytes of the idle report must be zero.
    EXPECT_EQ(std::count(idle.begin() + 3, idle.end(), 0), 61);
}

TEST_F(Frame, StoredRecordReadsBackOnlyAfterAnErase) {
    const std::vector<std::uint8_t> piece = {0x12, 0x34, 0x56, 0x78};
    // Without an erase, the write combines with the stored "FICA" tag by AND, so it reads back
    // changed.
    EXPECT_EQ(exchange(memoryRequest(11, 0x14000, 4, piece))[2], 0);
    EXPECT_EQ(readMemory(0x14000, 4),
              (std::vector<std::uint8_t>{'F' & 0x12, 'I' & 0x34, 'C' & 0x56, 'A' & 0x78}));

    // Erasing the 4096-byte unit clears the whole record, spot-checked mid-unit at 0x14780. Only
    // then does the same write read back exactly, while the identity word in the unit at 0x11000
    // survives.
    EXPECT_EQ(exchange(memoryRequest(12, 0x14000, 4096))[2], 0);
    EXPECT_EQ(readMemory(0x14780, 16), std::vector<std::uint8_t>(16, 0xFF));
    EXPECT_EQ(exchange(memoryRequest(11, 0x14000, 4, piece))[2], 0);
    EXPECT_EQ(readMemory(0x14000, 4), piece);
    EXPECT_EQ(readMemory(0x11000, 4), (std::vector<std::uint8_t>{0x0E, 0x00, 0x02, 0x01}));
}

TEST_F(Frame, EraseCommandsRoundOutToWholeUnits) {
    for (std::uint8_t code : {9, 12}) {
        SCOPED_TRACE(static_cast<int>(code));
        FrameModel frame;
        const int session = frame.openSession();
        const Report erase = memoryRequest(code, 0x14010, 1);
        // No reply is fetched: the erase has taken effect once receiveFeature returns. Both codes
        // round 0x14010 + 1 out to the unit from 0x14000 to 0x14FFF.
        ASSERT_TRUE(frame.receiveFeature(session, erase.data(), erase.size()));
        std::uint8_t edges[3] = {};
        frame.flash().read(0x14000, edges, 1);
        frame.flash().read(0x14FFF, edges + 1, 1);
        frame.flash().read(0x11000, edges + 2, 1);
        EXPECT_EQ(edges[0], 0xFF);  // the tag is gone with its unit
        EXPECT_EQ(edges[1], 0xFF);
        EXPECT_EQ(edges[2], 0x0E);  // the identity word's unit is untouched
    }
}

TEST_F(Frame, BulkReadSendsTheImageIn61ByteReplies) {
    // The values i % 251 make each 61-byte reply's content depend on its position, so a dropped,
    // repeated or shifted reply shows as a mismatch.
    auto& image = frame_.image(1);
    for (std::size_t i = 0; i < image.size(); ++i) {
        image[i] = static_cast<std::uint8_t>(i % 251);
    }
    const std::size_t offset = 640 * 23;  // the last 640 bytes
    // The request names sensor 1, offset 0x3980 = 14720 = 640 × 23 and count 0x0280 = 640. At 61
    // bytes per reply that takes 11 replies, ten full and one carrying 30, after which the queue
    // is idle.
    ASSERT_TRUE(send(request(0, {1, 0, 0x80, 0x39, 0x80, 0x02})));
    std::vector<std::uint8_t> received;
    for (int i = 0; i < 11; ++i) {
        const Report reply = fetch();
        ASSERT_EQ(reply[1], 0);
        ASSERT_EQ(reply[2], 0);
        // take stops at 640 received bytes, so the padding in the last reply is ignored.
        const std::size_t take = std::min<std::size_t>(61, 640 - received.size());
        received.insert(received.end(), reply.begin() + 3, reply.begin() + 3 + take);
    }
    EXPECT_TRUE(isIdle(fetch()));
    EXPECT_EQ(received, std::vector<std::uint8_t>(image.begin() + offset, image.end()));
}

TEST_F(Frame, BulkReadRefusesWhatLiesOutsideTheImage) {
    struct Case {
        const char* name;
        Report request;
    };
    // Offset 0x3A01 = 14849 plus 512 ends at 15361, one past the end of the image. Each refusal is
    // a single code-0 reply with a nonzero status and nothing queued behind it.
    const Case cases[] = {
        {"one byte past the end", request(0, {0, 0, 0x01, 0x3A, 0x00, 0x02})},  // 14849 + 512
        {"sensor 2", request(0, {2, 0, 0, 0, 0x80, 0x02})},
        {"area 1", request(0, {0, 1, 0, 0, 0x80, 0x02})},
        {"largest offset and count", request(0, {0, 0, 0xFF, 0xFF, 0xFF, 0xFF})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Report reply = exchange(c.request);
        EXPECT_EQ(reply[1], 0);
        EXPECT_NE(reply[2], 0);
        EXPECT_TRUE(isIdle(fetch()));
    }
    // Offset 0x3A00 = 14848 plus 512 ends exactly at 15360. 512 bytes take nine replies, eight
    // full and one of 24.
    ASSERT_TRUE(send(request(0, {0, 0, 0x00, 0x3A, 0x00, 0x02})));  // exactly the last 512
    for (int i = 0; i < 9; ++i) {
        EXPECT_EQ(fetch()[2], 0);
    }
    EXPECT_TRUE(isIdle(fetch()));
    ASSERT_TRUE(send(request(0)));  // nothing asked, nothing queued
    EXPECT_TRUE(isIdle(fetch()));
}

TEST_F(Frame, DefaultImageHasABrightBacklightBandWithSoftEdges) {
    // The default band's top edge lies on row 10 at column 320: it rises over row 10, is full
    // on 11 and most of 12, fades out on 13; elsewhere only ambient light and noise show.
    for (int sensor = 0; sensor < 2; ++sensor) {
        const auto& image = frame_.image(sensor);
        for (int row = 0; row < kImageRows; ++row) {
            // The image is row-major with kImageColumns bytes per row, sampled here at column 320.
            const int grey = image[row * kImageColumns + 320];
            if (row == 11 || row == 12) {
                EXPECT_GT(grey, 128) << "row " << row;
            } else if (row == 10 || row == 13) {
                EXPECT_TRUE(grey > 16 && grey < 128) << "row " << row << ": " << grey;
            } else {
                EXPECT_LE(grey, 16) << "row " << row;
            }
        }
    }
}

TEST_F(Frame, RemembersWhatTheSensorsAreTold) {
    // Three values sent from register 54 land in 54, 55 and 56, and the second write adds 71.
    // Writes to sensor 1 leave sensor 0's map empty.
    exchange(request(1, {1, 54, 0, 3, 0, 4, 11, 11}));
    exchange(request(1, {1, 71, 0, 1, 0, 0xFF}));
    const std::map<std::uint16_t, std::uint8_t> expected = {
        {54, 4}, {55, 11}, {56, 11}, {71, 0xFF}};
    EXPECT_EQ(frame_.sensor(1).registers, expected);
    EXPECT_TRUE(frame_.sensor(0).registers.empty());

    // Code 18 stores 280, yet code 17 still answers 240 for the range 200 to 300 rather than
    // following the stored value.
    exchange(sensorRequest(18, 0, 280));
    EXPECT_EQ(frame_.sensor(0).lineStart, 280);
    // The sensor still finds the line start where its backlight sits best.
    const Report found = exchange(sensorRequest(17, 0, 200, 300));
    EXPECT_EQ(readLe(&found[3], 2), 240u);
    exchange(request(5, {0x33}));
    EXPECT_EQ(frame_.workMode(), 0x33);
}

TEST_F(Frame, EachSessionHasItsOwnPendingReplies) {
    // A reply queued for session_ is not visible to other, which sees the idle report. Once other
    // is closed, its id is refused.
    const int other = frame_.openSession();
    ASSERT_TRUE(send(request(21)));
    EXPECT_TRUE(isIdle(fetch(other)));
    EXPECT_EQ(fetch()[1], 21);
    frame_.closeSession(other);
    Report buffer = replyBuffer();
    EXPECT_FALSE(frame_.sendFeature(other, buffer.data(), buffer.size()));
}

TEST_F(Frame, RefusesReportsThatAreNotFrameReports) {
    Report wrongId = request(21);
    wrongId[0] = 0x00;
    EXPECT_FALSE(send(wrongId));
    const Report good = request(21);
    // A 65-byte report, an empty one, a null pointer and a session id that was not opened are all
    // refused.
    EXPECT_FALSE(frame_.receiveFeature(session_, good.data(), 65));
    EXPECT_FALSE(frame_.receiveFeature(session_, good.data(), 0));
    EXPECT_FALSE(frame_.receiveFeature(session_, nullptr, 64));
    EXPECT_FALSE(frame_.receiveFeature(session_ + 1, good.data(), good.size()));

    // A short report reads as zeros after its end.
    const Report shortRead = memoryRequest(10, 0x11000, 4);
    // Only 8 bytes are sent and the rest read as zero, yet the identity word's first bytes come
    // back. So the read's address and count lie within those 8 bytes.
    ASSERT_TRUE(frame_.receiveFeature(session_, shortRead.data(), 8));
    Report buffer{};
    EXPECT_FALSE(frame_.sendFeature(session_, buffer.data(), buffer.size()));  // not 0xAA
    buffer[0] = 0xAA;
    // sendFeature fills only as many bytes as the given length, so buffer[5] keeps its zero.
    ASSERT_TRUE(frame_.sendFeature(session_, buffer.data(), 5));  // only five bytes fit
    EXPECT_EQ(buffer[3], 0x0E);
    EXPECT_EQ(buffer[4], 0x00);
    EXPECT_EQ(buffer[5], 0x00);
}

// Ready, gone for the restart time, back as the update state that takes firmware writes and
// nothing else, and back again as a ready frame with the identity word the update wrote.
TEST_F(Frame, RestartRoundTripThroughTheUpdateState) {
    // The attached ManualClock drives the restart delay, so the test steps time instead of
    // waiting.
    ManualClock clock;
    clock.attach(frame_);
    exchange(request(5, {0x33}));
    ASSERT_TRUE(send(request(22)));
    EXPECT_FALSE(frame_.sessionAlive(session_));
    EXPECT_FALSE(frame_.present());
    EXPECT_EQ(frame_.openSession(), -1);
    // One millisecond short of restartMs the frame is still gone, and the last millisecond brings
    // it back.
    clock.advance(frame_.description().restartMs - 1);
    EXPECT_FALSE(frame_.present());
    clock.advance(1);
    ASSERT_TRUE(frame_.present());
    EXPECT_EQ(frame_.productId(), kUpdateProductId);
    EXPECT_EQ(frame_.workMode(), 0);

    session_ = frame_.openSession();
    // In the update state the touch sample, bulk read and key test answer unknown command, while
    // work mode and memory erase and write are accepted.
    EXPECT_EQ(exchange(request(14, {0}))[2], kStatusUnknownCommand);
    EXPECT_EQ(exchange(request(0, {0, 0, 0, 0, 0x80, 0x02}))[2], kStatusUnknownCommand);
    EXPECT_EQ(exchange(request(21))[2], kStatusUnknownCommand);
    EXPECT_EQ(exchange(request(5, {0x33}))[2], 0);
    EXPECT_EQ(exchange(memoryRequest(9, 0x4000, 0x100))[2], 0);
    EXPECT_EQ(exchange(memoryRequest(8, 0x4000, 4, {1, 2, 3, 4}))[2], 0);
    EXPECT_EQ(exchange(memoryRequest(12, 0x11000, 4096))[2], 0);
    // Bytes 10 00 03 02 written at 0x11000 read little-endian as identity word 0x02030010 after
    // the next restart.
    EXPECT_EQ(exchange(memoryRequest(11, 0x11000, 4, {0x10, 0x00, 0x03, 0x02}))[2], 0);

    ASSERT_TRUE(send(request(22)));
    clock.advance(frame_.description().restartMs);
    EXPECT_EQ(frame_.productId(), kReadyProductId);
    EXPECT_EQ(frame_.identityWord(), 0x02030010u);

    // With the identity word erased there is no firmware to run: the frame stays an update-only
    // frame however often it restarts.
    frame_.flash().erase(0x11000, 4);
    frame_.restart();
    EXPECT_EQ(frame_.productId(), kUpdateProductId);
    frame_.restart();
    EXPECT_EQ(frame_.productId(), kUpdateProductId);
}

TEST(FrameStart, UpdateOnlyFrameEnumeratesAsTheUpdateState) {
    // Starting UpdateOnly enumerates as the update state even though the default flash holds an
    // identity word, so one restart brings the frame up ready.
    FrameModel frame(defaultFrameDescription(), FrameModel::Start::UpdateOnly);
    EXPECT_TRUE(frame.present());
    EXPECT_EQ(frame.productId(), kUpdateProductId);
    frame.restart();
    EXPECT_EQ(frame.productId(), kReadyProductId);
}

TEST_F(Frame, IdentityWordLivesInFlash) {
    // The word is stored little-endian at 0x11000, where the memory read sees it. Erasing that
    // unit with command 12 leaves identityWord reading the erased 0xFFFFFFFF.
    frame_.setIdentityWord(0x02030010);
    EXPECT_EQ(readMemory(0x11000, 4), (std::vector<std::uint8_t>{0x10, 0x00, 0x03, 0x02}));
    exchange(memoryRequest(12, 0x11000, 4096));
    EXPECT_EQ(frame_.identityWord(), 0xFFFFFFFFu);
}

TEST_F(Frame, LogsEveryReportInOrder) {
    // exchange logs the request and its reply for session_, and the idle reply fetched for other
    // is logged as well. That makes three records, whose times must not go backwards.
    const int other = frame_.openSession();
    exchange(request(13));
    fetch(other);
    const auto& log = frame_.traffic();
    ASSERT_EQ(log.size(), 3u);
    EXPECT_EQ(log[0].direction, TrafficRecord::Direction::ToFrame);
    EXPECT_EQ(log[0].bytes, request(13));
    EXPECT_EQ(log[1].direction, TrafficRecord::Direction::FromFrame);
    EXPECT_EQ(log[1].session, session_);
    EXPECT_EQ(log[1].bytes[1], 13);
    EXPECT_EQ(log[2].session, other);
    EXPECT_LE(log[0].time, log[2].time);

    frame_.clearTraffic();
    // Fetching one past kTrafficLimit must keep the log within the limit yet keep at least half of
    // it. The test leaves open how many old records are dropped.
    for (std::size_t i = 0; i < FrameModel::kTrafficLimit + 1; ++i) {
        fetch();
    }
    EXPECT_LE(frame_.traffic().size(), FrameModel::kTrafficLimit);
    EXPECT_GE(frame_.traffic().size(), FrameModel::kTrafficLimit / 2);
}

}  // namespace
}  // namespace framesim

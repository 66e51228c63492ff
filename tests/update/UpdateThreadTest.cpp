#include <gtest/gtest.h>

#include <QSignalSpy>
#include <functional>
#include <memory>
#include <vector>

#include "FirmwareFile.h"
#include "FrameModel.h"
#include "HidCmd.h"
#include "InProcessBus.h"
#include "SingleTool.h"
#include "UpdateThread.h"
#include "WorkingFolder.h"

namespace {

using Direction = framesim::TrafficRecord::Direction;

constexpr std::uint32_t kFirst = 100;  // four pieces, the last of 4 bytes
constexpr std::uint32_t kSecond = 70;  // three pieces
const std::uint32_t kIdentity = IdentityWord(2, 5, 300);

struct Request {
    int command;
    std::uint32_t address;
    bool operator==(const Request& other) const {
        return command == other.command && address == other.address;
    }
};

// A frame in its update state on the in-process bus, opened, and an unstarted worker whose
// passes run on the test's thread.
class UpdatePasses : public ::testing::Test {
protected:
    void SetUp() override {
        framesim::InProcessBus::instance().attach(frame);
        ASSERT_EQ(OpenHidDevice(), 0);
        ASSERT_EQ(deviceType, DeviceNeedsUpdate);
        WorkingFolder::write(imagePath(), image);
        frame.clearTraffic();
    }
    void TearDown() override {
        CloseHidDevice();
        deviceType = DeviceNone;
        framesim::InProcessBus::instance().clear();
    }

    QString imagePath() const { return folder.path() + "/image.bin"; }
    // Passes until the worker reports the end of a transfer (2, 3 or 5); that code, or -1.
    int runTransfer() {
        for (int pass = 0; pass < 100; ++pass) {
            worker.runPass();
            for (const QList<QVariant>& signal : codes) {
                const int code = signal.at(0).toInt();
                if (code == UpdateThread::Finished || code == UpdateThread::CannotOpen ||
                    code == UpdateThread::Failed) {
                    return code;
                }
            }
        }
        return -1;
    }
    std::vector<Request> requests() const {
        std::vector<Request> sent;
        for (const framesim::TrafficRecord& record : frame.traffic()) {
            if (record.direction == Direction::ToFrame) {
                sent.push_back(
                    {record.bytes[1], std::uint32_t(record.bytes[2] | record.bytes[3] << 8 |
                                                    record.bytes[4] << 16)});
            }
        }
        return sent;
    }
    QByteArray flash(std::uint32_t address, std::uint32_t count) const {
        QByteArray bytes(int(count), '\0');
        frame.flash().read(address, reinterpret_cast<std::uint8_t*>(bytes.data()), count);
        return bytes;
    }
    void expectImageInFrame() const {
        EXPECT_EQ(flash(0x4000, kFirst), image.mid(32, kFirst));
        EXPECT_EQ(flash(0, kSecond), image.mid(32 + kFirst, kSecond));
        EXPECT_EQ(frame.identityWord(), kIdentity);
        EXPECT_EQ(flash(0x13000, 8), image.mid(16, 8));
    }

    WorkingFolder folder;
    framesim::FrameModel frame{framesim::defaultFrameDescription(),
                               framesim::FrameModel::Start::UpdateOnly};
    QByteArray image = MakeFirmwareImage(kFirst, kSecond, kIdentity);
    UpdateThread worker{nullptr};
    QSignalSpy codes{&worker, &UpdateThread::sendSubData};
};

// The update-only frame is taken up without being asked; the areas are erased before the first
// piece, the parts go in whole, are read back, and only then come the header words, the
// identity word last.
TEST_F(UpdatePasses, ImageGoesInAndTheHeaderWordsComeLast) {
    updateExpectsLoss = 1;
    worker.requestTransfer(imagePath());
    ASSERT_EQ(runTransfer(), UpdateThread::Finished);
    EXPECT_EQ(updateExpectsLoss, 0);
    EXPECT_TRUE(worker.complete());
    EXPECT_EQ(worker.progress(), 100);
    expectImageInFrame();

    const std::vector<Request> sent = requests();
    const std::vector<Request> erases = {
        {9, 0x4000}, {12, 0}, {12, 0x11000}, {12, 0x12000}, {12, 0x13000}};
    const std::vector<Request> pieces = {{8, 0x4000}, {8, 0x4020}, {8, 0x4040}, {8, 0x4060},
                                         {11, 0},     {11, 0x20},  {11, 0x40}};
    const std::vector<Request> readBack = {{10, 0x4000}, {10, 0x4000 + 61}, {10, 0}, {10, 61}};
    const std::vector<Request> headerWords = {
        {11, 0x13000}, {11, 0x13004}, {10, 0x13000}, {11, 0x11000}, {10, 0x11000}};
    std::vector<Request> expected = erases;
    for (const auto* step : {&pieces, &readBack, &headerWords}) {
        expected.insert(expected.end(), step->begin(), step->end());
    }
    EXPECT_EQ(sent, expected);

    // Progress after every piece, rising to 100.
    EXPECT_EQ(codes.first().at(0).toInt(), UpdateThread::ImageGood);
    EXPECT_EQ(codes.count(), 1 + 7 + 1);
    EXPECT_TRUE(worker.takeAutoStart());
    EXPECT_FALSE(worker.takeAutoStart());
}

// Whatever stops the transfer, the header words are not written: once the erases are done the
// identity word stays erased, so the frame keeps restarting into its update state; and a second
// transfer succeeds.
TEST_F(UpdatePasses, AStoppedTransferLeavesTheFrameReadyForAnotherTry) {
    struct Case {
        const char* name;
        bool erased;  // the erases were done before the transfer stopped
        std::function<void(framesim::FrameModel&)> fault;
    };
    const Case cases[] = {
        {"an erase is refused", false,
         [](framesim::FrameModel& f) { f.faults().refusedCommands = 1; }},
        {"the third piece is refused", true,
         [](framesim::FrameModel& f) { f.faults().failedFirmwareWriteAt = 3; }},
        {"the frame is unplugged at the sixth piece", true,
         [](framesim::FrameModel& f) { f.faults().unplugAtFirmwareWrite = 6; }},
        // A cell of the first piece loses its bits while the third piece is written: every
        // write is answered as done, only the read-back sees it.
        {"a written byte changes", true,
         [](framesim::FrameModel& f) {
             f.setTrafficListener([&f, writes = 0](const framesim::TrafficRecord& record) mutable {
                 if (record.direction == Direction::ToFrame && record.bytes[1] == 8 &&
                     ++writes == 3) {
                     const std::uint8_t zero = 0;
                     f.flash().program(0x4010, &zero, 1);
                 }
             });
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.fault(frame);
        worker.requestTransfer(imagePath());
        ASSERT_EQ(runTransfer(), UpdateThread::Failed);
        EXPECT_FALSE(worker.complete());
        if (c.erased) {
            EXPECT_EQ(frame.identityWord(), 0xFFFFFFFFu);
            EXPECT_EQ(flash(0x13000, 8), QByteArray(8, char(0xFF)));
        }
        for (const Request& request : requests()) {
            EXPECT_FALSE(request.command == 11 && request.address >= 0x11000);
        }

        frame.setTrafficListener(nullptr);
        frame.faults() = framesim::FaultPlan{};
        frame.plug();
        ASSERT_EQ(OpenHidDevice(), 0);
        frame.clearTraffic();
        codes.clear();
        worker.requestTransfer(imagePath());
        ASSERT_EQ(runTransfer(), UpdateThread::Finished);
        expectImageInFrame();
        frame.flash().erase(0, 0x14000);
        frame.clearTraffic();
        codes.clear();
    }
}

// A frame that restarts before the identity word is in, at any of the header words, comes back
// in its update state: it never runs the new version with its header words erased.
TEST_F(UpdatePasses, ARestartAmongTheHeaderWordsKeepsTheUpdateState) {
    // Commands 11 of the transfer: three pieces of the second part, then the header words.
    constexpr int kFirstHeaderWrite = 4;
    // Outlives the test body: the frame asks its clock up to the fixture's end.
    const auto now = std::make_shared<framesim::FrameModel::Clock::time_point>(
        framesim::FrameModel::Clock::now());
    frame.setClock([now] { return *now; });
    for (int write = kFirstHeaderWrite; write < kFirstHeaderWrite + 3; ++write) {
        SCOPED_TRACE(write);
        frame.armTrigger(11, write, [this] { frame.restart(); });
        worker.requestTransfer(imagePath());
        ASSERT_EQ(runTransfer(), UpdateThread::Failed);
        EXPECT_TRUE(frame.inUpdateState());
        EXPECT_EQ(frame.identityWord(), 0xFFFFFFFFu);

        *now += std::chrono::seconds(1);  // back from the restart
        ASSERT_EQ(OpenHidDevice(), 0);
        ASSERT_EQ(deviceType, DeviceNeedsUpdate);
        codes.clear();
    }
}

// A ready frame told to restart is not written to; the transfer waits for the update state.
// A file that has become unusable by then is refused before anything is erased.
TEST_F(UpdatePasses, NothingIsSentBeforeAnUpdateOnlyFrameOrForAnUnusableFile) {
    deviceType = DeviceReady;
    worker.requestTransfer(imagePath());
    for (int pass = 0; pass < 3; ++pass) {
        worker.runPass();
    }
    EXPECT_TRUE(frame.traffic().empty());
    EXPECT_EQ(codes.count(), 0);

    WorkingFolder::write(imagePath(), image.left(image.size() - 1));
    deviceType = DeviceNeedsUpdate;
    ASSERT_EQ(runTransfer(), UpdateThread::CannotOpen);
    EXPECT_TRUE(frame.traffic().empty());
    EXPECT_EQ(codes.last().at(0).toInt(), UpdateThread::Progress);
    EXPECT_EQ(worker.progress(), 100);
    EXPECT_FALSE(worker.complete());
}

}  // namespace

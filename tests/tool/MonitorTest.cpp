// The device monitor against the in-process frame: it keeps trying a frame it found but could not
// open, and opens afresh a frame that is still listed but whose transfers keep failing.

#include <gtest/gtest.h>

#include <QTest>
#include <algorithm>
#include <vector>

#include "FrameModel.h"
#include "GetDeviceConfigThreadSingle.h"
#include "HidCmd.h"
#include "HidCommands.h"
#include "InProcessBus.h"
#include "ToolCodes.h"

namespace {

using framesim::InProcessBus;

class MonitorTest : public ::testing::Test {
protected:
    MonitorTest() {
        // Queued to this thread, where the test reads the codes.
        QObject::connect(&monitor_, &GetDeviceConfigThreadSingle::sendData, &receiver_,
                         [this](int code) { codes_.push_back(code); });
    }
    ~MonitorTest() override {
        monitor_.stopAndWait();
        CloseHidDevice();
        deviceType = DeviceNone;
        InProcessBus::instance().clear();
    }

    void startMonitor() { monitor_.start(); }
    bool waitForCode(int code, int times = 1) {
        return QTest::qWaitFor(
            [&] { return std::count(codes_.begin(), codes_.end(), code) >= times; }, 10000);
    }
    int lastSession() {
        auto lock = InProcessBus::instance().lock();
        return frame.traffic().back().session;
    }

    static constexpr int Ready = Code::FrameReady;
    static constexpr int Missing = Code::FrameMissing;

    framesim::FrameModel frame;

private:
    QObject receiver_;
    GetDeviceConfigThreadSingle monitor_;
    std::vector<int> codes_;
};

TEST_F(MonitorTest, AFrameThatCannotBeOpenedYetIsTriedAgain) {
    // Listed before its access rights arrive: no way of opening reaches it.
    framesim::BusEntry entry;
    entry.path = "frame";
    InProcessBus::instance().setEntries({entry});
    startMonitor();
    ASSERT_TRUE(waitForCode(Missing));
    EXPECT_EQ(deviceType, DeviceNone);

    entry.frame = &frame;
    InProcessBus::instance().setEntries({entry});
    ASSERT_TRUE(waitForCode(Ready));
    EXPECT_EQ(deviceType, DeviceReady);
    EXPECT_EQ(HidSetWorkMode(kWorkModeTool), HidOk);
}

TEST_F(MonitorTest, AFrameWhoseTransfersKeepFailingIsOpenedAfresh) {
    InProcessBus::instance().attach(frame);
    startMonitor();
    ASSERT_TRUE(waitForCode(Ready));
    ASSERT_EQ(HidSetWorkMode(kWorkModeTool), HidOk);
    const int firstSession = lastSession();

    {
        auto lock = InProcessBus::instance().lock();
        frame.faults().failedReads = 3 * 21;  // three reads that fail every retry
    }
    for (int exchange = 0; exchange < 3; ++exchange) {
        EXPECT_EQ(HidSetWorkMode(kWorkModeTool), HidNoReply);
    }
    ASSERT_TRUE(waitForCode(Ready, 2));

    EXPECT_EQ(deviceType, DeviceReady);
    EXPECT_EQ(HidSetWorkMode(kWorkModeTool), HidOk);
    EXPECT_NE(lastSession(), firstSession);
    auto lock = InProcessBus::instance().lock();
    EXPECT_EQ(frame.sessionCount(), 1u);  // the failing handle was closed
}

}  // namespace

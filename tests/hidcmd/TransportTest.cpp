/*
 * Tests the HID transport over an in-process bus. It covers which listed entry OpenHidDevice
 * chooses and how vendor id, usage page and usage exclude entries. It also covers the fallback to
 * opening by ids, how the product id sets deviceType, failed library init, no attached device, and
 * transfers made without a handle. TransferRetryTest uses a frame fixture to check the retry
 * budget, where 20 failed tries are absorbed and the 21st gives up, and the shared failure counter
 * that a frame's answer or a new handle resets.
 */
#include <array>

#include "FrameFixture.h"

using framesim::BusEntry;
using framesim::FrameModel;
using framesim::InProcessBus;

namespace {

class TransportTest : public ::testing::Test {
protected:
    // Resets the global deviceType and the bus, so the next test starts with nothing listed and
    // init working.
    void TearDown() override {
        CloseHidDevice();
        deviceType = DeviceNone;
        InProcessBus::instance().clear();
        InProcessBus::instance().setInitFails(false);
    }

    // Sends one work-mode report through whatever handle is open.
    static bool SendProbe() {
        // Byte 1 set to 5 makes it a work-mode report; WriteHidDevice returns 1 only when the
        // report was sent.
        unsigned char buf[kHidReportSize] = {0, 5, 0x33};
        return WriteHidDevice(buf) == 1;
    }

    FrameModel first;
    FrameModel second;
};

// A null frame lists an entry that cannot be opened; other fields keep BusEntry's defaults, which
// show vendor 0x0483 in the debug lines below.
BusEntry Entry(const char* path, FrameModel* frame, unsigned short productId = 0x2013) {
    BusEntry entry;
    entry.path = path;
    entry.frame = frame;
    entry.productId = productId;
    return entry;
}

TEST_F(TransportTest, OpensTheFirstMatchingInterfaceInEnumerationOrder) {
    BusEntry keyboard = Entry("kbd", nullptr);
    keyboard.vendorId = 0x046d;
    BusEntry touchInterface = Entry("touch-if", nullptr);
    touchInterface.usagePage = 0x000D;
    InProcessBus::instance().setEntries(
        {keyboard, touchInterface, Entry("frame-a", &first), Entry("frame-b", &second)});
    DebugLines debug;

    ASSERT_EQ(OpenHidDevice(), 0);
    ASSERT_TRUE(SendProbe());

    EXPECT_EQ(first.traffic().size(), 1u);
    EXPECT_TRUE(second.traffic().empty());
    // One id line per entry walked, then the opened path; the later frame is never looked at.
    EXPECT_EQ(debug.lines(),
              (std::vector<std::string>{"46d,2013", "483,2013", "483,2013", "frame-a"}));
    EXPECT_EQ(IsHidDevicePresent(), 1);
}

TEST_F(TransportTest, OpensByIdsWhenThePathCannotBeOpened) {
    BusEntry entry = Entry("frame-a", &first);
    entry.openByPathFails = true;
    InProcessBus::instance().setEntries({entry});

    ASSERT_EQ(OpenHidDevice(), 0);
    EXPECT_TRUE(SendProbe());
}

TEST_F(TransportTest, ProductIdDecidesTheDeviceType) {
    const std::array<std::pair<unsigned short, int>, 3> cases{
        {{0x2000, DeviceNeedsUpdate}, {0x2013, DeviceReady}, {0x2014, DeviceReady}}};
    for (const auto& [productId, expected] : cases) {
        deviceType = DeviceNone;
        InProcessBus::instance().setEntries({Entry("frame", &first, productId)});
        ASSERT_EQ(OpenHidDevice(), 0) << std::hex << productId;
        EXPECT_EQ(deviceType, expected) << std::hex << productId;
        EXPECT_EQ(HidProductId(), productId);
        EXPECT_EQ(HidVendorId(), 0x0483);
    }
}

TEST_F(TransportTest, FrameWithoutVendorInterfaceIsPresentButNeverOpened) {
    BusEntry entry = Entry("frame", &first);
    // Usage 2 still lists the frame as present, but it is not taken as the interface to open.
    entry.usage = 2;
    InProcessBus::instance().setEntries({entry});
    deviceType = DeviceNone;

    EXPECT_EQ(IsHidDevicePresent(), 1);
    EXPECT_EQ(OpenHidDevice(), -1);
    EXPECT_EQ(deviceType, DeviceNone);
}

TEST_F(TransportTest, MatchedInterfaceThatCannotBeOpenedLeavesNoFrameKnown) {
    InProcessBus::instance().setEntries({Entry("frame", &first)});
    ASSERT_EQ(OpenHidDevice(), 0);
    // The same path again, now listed without the access to open it.
    InProcessBus::instance().setEntries({Entry("frame", nullptr)});

    EXPECT_EQ(OpenHidDevice(), -1);
    EXPECT_EQ(deviceType, DeviceNone);
    // The handle from the earlier open is not reused once the re-open has failed.
    EXPECT_FALSE(SendProbe());
}

TEST_F(TransportTest, LibraryInitialisationFailure) {
    InProcessBus::instance().setEntries({Entry("frame", &first)});
    InProcessBus::instance().setInitFails(true);
    EXPECT_EQ(OpenHidDevice(), -1);
    // Present returns -1 for a failed init, compared with 0 when nothing is attached.
    EXPECT_EQ(IsHidDevicePresent(), -1);
}

TEST_F(TransportTest, NothingAttached) {
    EXPECT_EQ(IsHidDevicePresent(), 0);
    EXPECT_EQ(OpenHidDevice(), -1);
}

TEST_F(TransportTest, TransfersWithoutAnOpenFrame) {
    unsigned char buf[kHidReportSize];
    std::fill(std::begin(buf), std::end(buf), 0x77);
    // Without a handle the read fails, and buf comes back as 0xAA followed by zeros.
    EXPECT_EQ(ReadHidDevice(buf), 0);
    EXPECT_EQ(buf[0], 0xAA);
    EXPECT_TRUE(std::all_of(buf + 1, buf + kHidReportSize, [](unsigned char b) { return b == 0; }));

    buf[0] = 0;
    EXPECT_EQ(WriteHidDevice(buf), 0);
    // A failed write marks byte 0 with 0x55.
    EXPECT_EQ(buf[0], 0x55);

    // Closing with nothing open still reports success, and so does a second close.
    EXPECT_TRUE(CloseHidDevice());
    EXPECT_TRUE(CloseHidDevice());
}

// The retry budget: 20 failures are absorbed, the 21st gives up with its debug lines.
class TransferRetryTest : public FrameFixture {};

TEST_F(TransferRetryTest, FailedTransfersAreCountedUntilTheFrameAnswersOrANewHandle) {
    unsigned char buf[kHidReportSize] = {0, 5, 0x11};
    frame.faults().failedReads = 21;
    frame.faults().failedWrites = 21;
    // 21 failed reads use up the whole budget, so the read returns 0 and the counter goes to 1.
    EXPECT_EQ(ReadHidDevice(buf), 0);
    EXPECT_EQ(WriteHidDevice(buf), 0);
    EXPECT_EQ(WriteHidDevice(buf), 1);
    // The failed read and the first failed write count; the successful write does not reset the
    // counter.
    EXPECT_EQ(HidFailedTransfers(), 2);  // taking a request is no answer
    EXPECT_EQ(ReadHidDevice(buf), 1);
    // A successful read is the frame's answer and clears the count.
    EXPECT_EQ(HidFailedTransfers(), 0);

    frame.faults().failedWrites = 21;
    EXPECT_EQ(WriteHidDevice(buf), 0);
    // The failed write raised the count again; a fresh open resets it to zero.
    ASSERT_EQ(OpenHidDevice(), 0);
    EXPECT_EQ(HidFailedTransfers(), 0);
}

TEST_F(TransferRetryTest, ReadSucceedsOnTheLastRetryAndFailsAfterIt) {
    unsigned char buf[kHidReportSize];
    frame.faults().failedReads = 20;
    // The first try plus 20 retries: the 21st try succeeds.
    EXPECT_EQ(ReadHidDevice(buf), 1);

    DebugLines debug;
    frame.faults().failedReads = 21;
    EXPECT_EQ(ReadHidDevice(buf), 0);
    EXPECT_EQ(debug.count("ReadHidDevice failed "), 1);
    frame.faults().failedReads = 0;
}

TEST_F(TransferRetryTest, WriteSucceedsOnTheLastRetryAndLogsEveryFailure) {
    unsigned char buf[kHidReportSize] = {0, 5, 0x11};
    {
        DebugLines debug;
        frame.faults().failedWrites = 20;
        EXPECT_EQ(WriteHidDevice(buf), 1);
        // Each failed try logs its own line, and a write that finally succeeds logs no give-up
        // line.
        EXPECT_EQ(debug.count("hid_send_feature_report < 0"), 20);
        EXPECT_EQ(debug.count("WriteHidDevice failed "), 0);
    }
    DebugLines debug;
    frame.faults().failedWrites = 21;
    EXPECT_EQ(WriteHidDevice(buf), 0);
    EXPECT_EQ(debug.count("hid_send_feature_report < 0"), 21);
    EXPECT_EQ(debug.count("WriteHidDevice failed "), 1);
    // A write that gives up marks byte 0 with 0x55, as a write without a handle does.
    EXPECT_EQ(buf[0], 0x55);
}

}  // namespace

/*
 * Drives hidapi calls against the process-wide InProcessBus, where each test's FrameModel is
 * attached in SetUp and the bus is cleared in TearDown. Requests are built with the FrameRequests
 * helpers and sent as 64-byte feature reports; replies come back through buffers that start as
 * replyBuffer. The tests cover enumeration and identity, opening by path and by ids, fault
 * injection, unplugging and replugging, handles that outlive their frame, input reports with
 * timeouts, and a worker thread sharing the frame with the test thread under the bus lock.
 */
#include <gtest/gtest.h>
#include <hidapi.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "FrameRequests.h"
#include "InProcessBus.h"
#include "ManualClock.h"

namespace framesim {
namespace {

struct Listed {
    std::string path;
    unsigned short productId;
};

// Copies each device's path and product ID before hid_free_enumeration releases the list; a zero
// ID matches any, so listed(0, 0x2014) finds both 0x2014 entries below.
std::vector<Listed> listed(unsigned short vendorId = 0, unsigned short productId = 0) {
    std::vector<Listed> result;
    hid_device_info* devices = hid_enumerate(vendorId, productId);
    for (hid_device_info* d = devices; d != nullptr; d = d->next) {
        result.push_back({d->path, d->product_id});
    }
    hid_free_enumeration(devices);
    return result;
}

int sendReport(hid_device* dev, const Report& report) {
    return hid_send_feature_report(dev, report.data(), report.size());
}

// The buffer is reset to replyBuffer so byte 0 holds report ID 0xAA; returns the byte count, 64 on
// success, or -1.
int getReport(hid_device* dev, Report& report) {
    report = replyBuffer();
    return hid_get_feature_report(dev, report.data(), report.size());
}

class InProcessHid : public testing::Test {
protected:
    // The bus outlives the fixture, so each test attaches its own frame and TearDown clears the
    // bus before that frame is destroyed.
    void SetUp() override { bus().attach(frame_); }
    void TearDown() override { bus().clear(); }
    static InProcessBus& bus() { return InProcessBus::instance(); }

    FrameModel frame_;
};

TEST_F(InProcessHid, AttachedFrameEnumeratesWithItsIdentity) {
    ASSERT_EQ(hid_init(), 0);
    hid_device_info* devices = hid_enumerate(0, 0);
    ASSERT_NE(devices, nullptr);
    EXPECT_STREQ(devices->path, kFramePath);
    EXPECT_EQ(devices->vendor_id, 0x0483);
    EXPECT_EQ(devices->product_id, 0x2013);
    EXPECT_EQ(devices->usage_page, 0xFF00);
    EXPECT_EQ(devices->usage, 1);
    EXPECT_EQ(devices->interface_number, 0);
    EXPECT_EQ(devices->bus_type, HID_API_BUS_USB);
    EXPECT_STREQ(devices->manufacturer_string, kManufacturerString);
    EXPECT_STREQ(devices->product_string, kProductString);
    EXPECT_STREQ(devices->serial_number, kSerialNumberString);
    EXPECT_EQ(devices->next, nullptr);
    hid_free_enumeration(devices);

    EXPECT_EQ(listed(0x0483, 0x2000).size(), 0u);
    EXPECT_EQ(listed(0x0484, 0).size(), 0u);
    frame_.unplug();
    EXPECT_TRUE(listed().empty());
    frame_.plug();
    // The ManualClock lets the test step past restartMs without waiting; after request 22 the
    // frame is absent until then, and afterwards it lists with product ID 0x2000.
    ManualClock clock;
    clock.attach(frame_);
    hid_device* dev = hid_open_path(kFramePath);
    ASSERT_NE(dev, nullptr);
    sendReport(dev, request(22));
    hid_close(dev);
    EXPECT_TRUE(listed().empty()) << "a restarting frame is gone for a moment";
    clock.advance(frame_.description().restartMs);
    ASSERT_EQ(listed().size(), 1u);
    EXPECT_EQ(listed()[0].productId, 0x2000);
}

TEST_F(InProcessHid, EntriesEnumerateInOrderAndOpenAsDeclared) {
    FrameModel second;
    BusEntry foreign{0x0483, 0x2013, 0x000D, 4, "hid:touchscreen", &frame_, false};
    // The last flag, set only here, refuses opening by path; opening by ids still reaches this
    // entry, and frame_ stands behind two entries.
    BusEntry pathless{0x0483, 0x2014, 0xFF00, 1, "hid:closed", &frame_, true};
    BusEntry dead{0x1234, 0x5678, 0xFF00, 1, "hid:empty", nullptr, false};
    BusEntry other{0x0483, 0x2014, 0xFF00, 1, "hid:second", &second, false};
    bus().setEntries({foreign, pathless, dead, other});

    const std::vector<Listed> all = listed();
    ASSERT_EQ(all.size(), 4u);
    EXPECT_EQ(all[0].path, "hid:touchscreen");
    EXPECT_EQ(all[3].path, "hid:second");
    EXPECT_EQ(listed(0, 0x2014).size(), 2u);

    struct Case {
        const char* path;
        bool opens;
    };
    const Case byPath[] = {{"hid:touchscreen", true},
                           {"hid:closed", false},
                           {"hid:empty", false},
                           {"hid:none", false},
                           {"hid:second", true}};
    for (const Case& c : byPath) {
        SCOPED_TRACE(c.path);
        hid_device* dev = hid_open_path(c.path);
        EXPECT_EQ(dev != nullptr, c.opens);
        hid_close(dev);
    }

    // By ids the first listed entry is opened, even one that refuses opening by path.
    hid_device* first = hid_open(0x0483, 0x2014, nullptr);
    ASSERT_NE(first, nullptr);
    EXPECT_STREQ(hid_get_device_info(first)->path, "hid:closed");
    // The handle opened by ids counts as one session on frame_ only, and closing it ends that
    // session.
    EXPECT_EQ(frame_.sessionCount(), 1u);
    EXPECT_EQ(second.sessionCount(), 0u);
    hid_close(first);
    EXPECT_EQ(frame_.sessionCount(), 0u);

    // The entry with no frame behind it enumerates but cannot be opened, and a serial that does
    // not match refuses the open.
    EXPECT_EQ(hid_open(0x1234, 0x5678, nullptr), nullptr);  // listed, but no frame behind it
    EXPECT_EQ(hid_open(0x0483, 0x2013, L"other serial"), nullptr);
    hid_close(hid_open(0x0483, 0x2013, kSerialNumberString));

    // Unplugging the second frame removes only its entry, leaving three listed, the frameless one
    // among them.
    second.unplug();
    EXPECT_EQ(listed().size(), 3u);
    EXPECT_EQ(hid_open_path("hid:second"), nullptr);
}

TEST_F(InProcessHid, InitFailureStopsEverything) {
    bus().setInitFails(true);
    EXPECT_EQ(hid_init(), -1);
    EXPECT_EQ(hid_enumerate(0, 0), nullptr);
    EXPECT_EQ(hid_open_path(kFramePath), nullptr);
    // After a failed init, hid_error with no handle gives a message other than Success.
    EXPECT_NE(std::wstring(hid_error(nullptr)), L"Success");
    bus().setInitFails(false);
    EXPECT_EQ(hid_init(), 0);
}

TEST_F(InProcessHid, FeatureReportsReachTheFrame) {
    hid_device* dev = hid_open_path(kFramePath);
    ASSERT_NE(dev, nullptr);
    // Command 10 at address 0x14000 with count 4 returns the four bytes stored there from byte 3;
    // byte 1 echoes the command code.
    EXPECT_EQ(sendReport(dev, memoryRequest(10, 0x14000, 4)), 64);
    Report reply;
    EXPECT_EQ(getReport(dev, reply), 64);
    EXPECT_EQ(reply[1], 10);
    EXPECT_EQ(std::string(reply.begin() + 3, reply.begin() + 7), "FICA");
    EXPECT_EQ(std::wstring(hid_error(dev)), L"Success");

    // Setting failedReads makes the next fetch fail, and hid_error on the handle reports it; a
    // send whose byte 0 is not 0x55 is refused with -1.
    frame_.faults().failedReads = 1;
    EXPECT_EQ(getReport(dev, reply), -1);
    EXPECT_NE(std::wstring(hid_error(dev)), L"Success");
    Report wrongId = request(13);
    wrongId[0] = 0;
    EXPECT_EQ(sendReport(dev, wrongId), -1);
    hid_close(dev);
}

TEST_F(InProcessHid, HandleOpenedBeforeUnplugStaysDead) {
    hid_device* old = hid_open_path(kFramePath);
    ASSERT_NE(old, nullptr);
    frame_.unplug();
    Report reply;
    EXPECT_EQ(sendReport(old, request(13)), -1);
    EXPECT_EQ(getReport(old, reply), -1);
    EXPECT_EQ(hid_open_path(kFramePath), nullptr);

    // Replugging does not revive a handle opened before the unplug; only a fresh open reaches the
    // frame again.
    frame_.plug();
    EXPECT_EQ(sendReport(old, request(13)), -1);
    unsigned char input[64] = {};
    EXPECT_EQ(hid_read_timeout(old, input, sizeof(input), 0), -1);
    hid_device* fresh = hid_open_path(kFramePath);
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(hid_read_timeout(fresh, input, sizeof(input), 0), 0);  // no input reports
    EXPECT_EQ(sendReport(fresh, request(13)), 64);
    hid_close(old);
    hid_close(fresh);
}

TEST_F(InProcessHid, HandleOutlivingItsFrameOnTheBusGoesDead) {
    hid_device* dev = hid_open_path(kFramePath);
    ASSERT_NE(dev, nullptr);
    {
        FrameModel replacement;
        // Once the bus holds the replacement, dev, opened on frame_, fails, and it keeps failing
        // after the bus is cleared.
        bus().attach(replacement);
        EXPECT_EQ(sendReport(dev, request(13)), -1);
        bus().clear();
    }
    Report reply;
    EXPECT_EQ(getReport(dev, reply), -1);
    hid_close(dev);  // must not reach either frame
    // The close reached neither frame, so the session opened at the start is still counted on
    // frame_.
    EXPECT_EQ(frame_.sessionCount(), 1u);
}

TEST_F(InProcessHid, AfterReadHookRunsAfterEveryRead) {
    int reads = 0;
    // The hook runs after every fetch, the failing one included: it unplugs during the second, so
    // the third fetch returns -1 and reads ends at 3.
    bus().setAfterRead([&] {
        ++reads;
        if (reads == 2) {
            frame_.unplug();
        }
    });
    hid_device* dev = hid_open_path(kFramePath);
    ASSERT_NE(dev, nullptr);
    Report reply;
    EXPECT_EQ(getReport(dev, reply), 64);
    EXPECT_EQ(getReport(dev, reply), 64);
    EXPECT_EQ(getReport(dev, reply), -1);
    EXPECT_EQ(reads, 3);
    hid_close(dev);
}

TEST_F(InProcessHid, HandleDescribesItself) {
    hid_device* dev = hid_open(0x0483, 0x2013, nullptr);
    ASSERT_NE(dev, nullptr);
    wchar_t text[64];
    ASSERT_EQ(hid_get_manufacturer_string(dev, text, 64), 0);
    EXPECT_STREQ(text, kManufacturerString);
    // A length of 6 wide characters leaves room for five characters and the terminator.
    ASSERT_EQ(hid_get_product_string(dev, text, 6), 0);
    EXPECT_STREQ(text, L"Simul");  // cut to the buffer, still terminated
    ASSERT_EQ(hid_get_serial_number_string(dev, text, 64), 0);
    EXPECT_STREQ(text, kSerialNumberString);
    EXPECT_EQ(hid_get_serial_number_string(dev, text, 0), -1);
    EXPECT_EQ(hid_get_indexed_string(dev, 1, text, 64), -1);
    EXPECT_EQ(hid_get_device_info(dev)->product_id, 0x2013);
    unsigned char data[64] = {};
    // Plain writes and input-report requests are refused; with nothing queued, a non-blocking read
    // returns 0.
    EXPECT_EQ(hid_write(dev, data, sizeof(data)), -1);
    EXPECT_EQ(hid_get_input_report(dev, data, sizeof(data)), -1);
    EXPECT_EQ(hid_set_nonblocking(dev, 1), 0);
    EXPECT_EQ(hid_read(dev, data, sizeof(data)), 0);
    hid_close(dev);
    hid_close(nullptr);
    EXPECT_EQ(hid_send_feature_report(nullptr, data, sizeof(data)), -1);

    EXPECT_EQ(hid_version()->minor, HID_API_VERSION_MINOR);
    EXPECT_STREQ(hid_version_str(), HID_API_VERSION_STR);
}

// A worker runs exchanges while the test thread changes the frame under the bus lock.
TEST_F(InProcessHid, WorkerAndTestThreadShareTheFrameSafely) {
    hid_device* dev = hid_open_path(kFramePath);
    ASSERT_NE(dev, nullptr);
    std::atomic<int> answered{0};
    std::thread worker([&] {
        Report reply;
        for (int i = 0; i < 300; ++i) {
            if (sendReport(dev, memoryRequest(10, 0x11000, 4)) == 64 &&
                getReport(dev, reply) == 64) {
                ++answered;
            }
        }
    });
    for (int i = 0; i < 50; ++i) {
        // Each change happens under the bus lock so it never lands in the middle of a worker's
        // exchange; with 50 injected failures, at least 250 of the 300 exchanges must still
        // succeed.
        auto guard = bus().lock();
        frame_.faults().failedReads = 1;
        frame_.clearTraffic();
    }
    worker.join();
    EXPECT_GE(answered.load(), 250);
    hid_close(dev);
}

TEST_F(InProcessHid, InputReportsAndLatencyAsHidapiShowsThem) {
    hid_device* dev = hid_open_path(kFramePath);
    ASSERT_NE(dev, nullptr);
    unsigned char input[64] = {};
    EXPECT_EQ(hid_read_timeout(dev, input, sizeof(input), 0), 0);
    const auto start = std::chrono::steady_clock::now();
    // With nothing queued, a 40 ms timeout waits the whole time and then returns 0.
    EXPECT_EQ(hid_read_timeout(dev, input, sizeof(input), 40), 0);
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(40));

    {
        auto guard = bus().lock();
        // An edge key report arrives as a 64-byte input report: 0xAA, kEdgeKeyReportCode, then the
        // values from byte 2.
        frame_.sendEdgeKeyReport({5, 1, 0, 0});
    }
    ASSERT_EQ(hid_read(dev, input, sizeof(input)), 64);
    EXPECT_EQ(input[0], 0xAA);
    EXPECT_EQ(input[1], kEdgeKeyReportCode);
    EXPECT_EQ(input[2], 5);
    EXPECT_EQ(input[3], 1);

    // A blocking read waits until a report comes.
    std::thread later([this] {
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        auto guard = bus().lock();
        frame_.sendEdgeKeyReport({1, 3, 1, 0});
    });
    // A timeout of -1 blocks until the other thread's report arrives about 30 ms later.
    EXPECT_EQ(hid_read_timeout(dev, input, sizeof(input), -1), 64);
    EXPECT_EQ(input[3], 3);
    later.join();

    // The test expects the 25 ms latency on both the send and the fetch, giving at least 50 ms for
    // the exchange.
    frame_.faults().latencyMs = 25;
    Report reply;
    const auto exchangeStart = std::chrono::steady_clock::now();
    ASSERT_EQ(sendReport(dev, request(13)), 64);
    ASSERT_EQ(getReport(dev, reply), 64);
    EXPECT_GE(std::chrono::steady_clock::now() - exchangeStart, std::chrono::milliseconds(50));
    frame_.faults().latencyMs = 0;

    {
        auto guard = bus().lock();
        // Unplugging makes a blocking read return -1 instead of waiting forever.
        frame_.unplug();
    }
    EXPECT_EQ(hid_read_timeout(dev, input, sizeof(input), -1), -1);
    hid_close(dev);
}

}  // namespace
}  // namespace framesim

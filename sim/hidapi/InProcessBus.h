#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "FrameModel.h"
#include "HidBackend.h"

namespace framesim {

// What one enumeration entry looks like to hidapi's caller.
struct BusEntry {
    std::uint16_t vendorId = kFrameVendorId;
    std::uint16_t productId = kReadyProductId;
    std::uint16_t usagePage = kVendorUsagePage;
    std::uint16_t usage = kVendorUsage;
    std::string path;
    FrameModel* frame = nullptr;   // answers the reports; an entry without a frame cannot be opened
    bool openByPathFails = false;  // only hid_open by vendor and product id reaches it
};

class BusConnection;

// The hidapi stand-in's device list when the frame lives in the test's own process.
// Linking the static library hidapi_framesim_inproc gives hid_* functions that serve this bus.
// An entry with a frame is listed while its frame is present; one without a frame always is.
// A frame must stay alive while it is on the bus: take it off (clear, attach, setEntries) before
// destroying it. Handles still open on a frame that leaves the bus go dead instead of dangling.
class InProcessBus : public HidBackend {
public:
    static InProcessBus& instance();

    // Replaces the list by one entry made from the frame's own identity (path kFramePath); it
    // follows the frame's plug state and product id at each enumeration.
    void attach(FrameModel& frame);
    void setEntries(std::vector<BusEntry> entries);
    // Back to the starting state: no entries, hid_init succeeds, no hook.
    void clear();
    void setInitFails(bool fails);
    // How many times the list was asked for: a test sees a device monitor's passes by it.
    int enumerations() const { return enumerations_; }

    // Called after every feature-report read through the bus (tests use it to change
    // process state in the middle of a multi-report command).
    void setAfterRead(std::function<void()> hook);

    // Hold this while touching a frame on the bus from another thread than the one calling
    // hid_* (the bus takes the same lock around every call into a frame).
    std::unique_lock<std::mutex> lock();

    // What the hid_* functions use.
    bool init() override;
    std::vector<DeviceEntry> enumerate() override;
    std::unique_ptr<HidConnection> openPath(const std::string& path, DeviceEntry& entry) override;
    std::unique_ptr<HidConnection> openIds(std::uint16_t vendorId, std::uint16_t productId,
                                           DeviceEntry& entry) override;

private:
    friend class BusConnection;

    InProcessBus() = default;
    // Entries as they enumerate now; the caller holds the lock.
    std::vector<BusEntry> listed() const;
    std::unique_ptr<HidConnection> open(const BusEntry& listedEntry, DeviceEntry& entry);
    void replaceEntries(std::vector<BusEntry> entries, bool followsFrame);

    std::mutex mutex_;
    std::vector<BusEntry> entries_;
    bool followsFrame_ = false;  // the one entry was made by attach()
    bool initFails_ = false;
    std::atomic<int> enumerations_{0};
    std::function<void()> afterRead_;
    std::set<BusConnection*> connections_;
};

}  // namespace framesim

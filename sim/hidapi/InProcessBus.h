#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "FrameModel.h"

namespace framesim {

// What one enumeration entry looks like to hidapi's caller.
struct BusEntry {
    std::uint16_t vendorId = kFrameVendorId;
    std::uint16_t productId = kReadyProductId;
    std::uint16_t usagePage = kVendorUsagePage;
    std::uint16_t usage = kVendorUsage;
    std::string path;
    FrameModel* frame = nullptr;  // answers the reports; an entry without a frame cannot be opened
    bool openByPathFails = false;  // only hid_open by vendor and product id reaches it
};

// The hidapi stand-in's device list when the frame lives in the test's own process.
// Linking the static library hidapi_framesim_inproc gives hid_* functions that serve this bus.
class InProcessBus {
public:
    static InProcessBus& instance();

    // One entry made from the frame's own identity; it follows the frame's plug state and
    // product id at each enumeration.
    void attach(FrameModel& frame);
    void setEntries(std::vector<BusEntry> entries);
    void clear();
    void setInitFails(bool fails);

    // Called after every feature-report read through the bus (tests use it to change
    // process state in the middle of a multi-report command).
    void setAfterRead(std::function<void()> hook);
};

}  // namespace framesim

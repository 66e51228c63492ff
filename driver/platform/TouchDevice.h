#pragma once

#include <cstdint>

// What the frame's edge keys reported last, in the order the touch-device library fills it.
struct EdgeKeyReport {
    std::uint8_t kind = 0;
    std::uint8_t code = 0;
    std::uint8_t type = 0;
    std::uint8_t keys = 0;
};

// The touch-device library: the frame kept open, and its edge-key reports. Every call may come
// from any thread.
class TouchDevice {
public:
    virtual ~TouchDevice() = default;
    // True once the frame is open.
    virtual bool open() = 0;
    // True while the open frame is still usable; false when it must be opened again.
    virtual bool check() = 0;
    // Harmless when the frame is not open.
    virtual void close() = 0;
    virtual EdgeKeyReport edgeKeys() = 0;
};

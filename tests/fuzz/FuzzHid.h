#pragma once

#include <cstddef>
#include <cstdint>

#include "FuzzSupport.h"
#include "HidCmd.h"

// hidapi's functions for the fuzz targets of the frame's replies: one frame is attached, and what
// it answers comes from the fuzz input. The device link and libvarnex call these instead of a
// hidapi library. Waiting (the link's pacing and polling pauses) is skipped while a target runs,
// so that an input's time is spent parsing.
namespace FuzzHid {

// Every feature-report read takes the next 64 bytes as the frame's reply and fails once fewer
// are left; every input-report read takes a length byte and that many bytes (0 makes the read
// fail; above 64 it is taken modulo 65, where 0 means no report has come yet), and finds none
// once the bytes run out.
void Feed(const std::uint8_t* data, std::size_t size);
// Bytes of the input not taken yet.
std::size_t Left();

// FuzzSupport::Start, then the frame opened through the device link (deviceType becomes
// DeviceReady). Call once, from LLVMFuzzerInitialize.
inline void Start() {
    FuzzSupport::Start();
    OpenHidDevice();
}

}  // namespace FuzzHid

#pragma once

#include <cstddef>
#include <cstdint>

#include "FrameDescription.h"
#include "FrameFlash.h"

namespace framesim {

// What a frame holds when it leaves the factory.

constexpr std::uint32_t kIdentityAddress = 0x11000;
constexpr std::uint32_t kErasedWord = 0xFFFFFFFF;

constexpr std::uint32_t kRecordAddress = 0x14000;
constexpr std::size_t kRecordSize = 1936;

// Erases the flash and programs the described identity word and a valid configuration record
// ("FICA") whose signal values are the ones the sensors see best with: the described line
// starts and exposures, the full column window, and for each 32-column band the top row of the
// brightest three rows of the picture the sensor takes. The screen size is the described one;
// the camera model, edge-key data and lens table are left zero: no calibration yet.
void programFactoryContent(FrameFlash& flash, const FrameDescription& description);

}  // namespace framesim

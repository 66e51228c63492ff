#pragma once

#include <array>
#include <cstdint>

#include "FrameFlash.h"

namespace framesim {

// What a frame holds when it leaves the factory: the values its sensors start with, the flash
// content that matches them and the backlight images they see with nothing on the board.

constexpr std::uint32_t kIdentityAddress = 0x11000;
constexpr std::uint32_t kFactoryIdentityWord = 0x0102000E;  // version 1.2, build 14

constexpr std::uint32_t kRecordAddress = 0x14000;
constexpr std::size_t kRecordSize = 1936;

constexpr int kSensorCount = 2;
constexpr int kImageRows = 24;
constexpr int kImageColumns = 640;
constexpr int kBacklightTopRow = 10;  // the bright backlight band covers this row and the next two

struct SensorDefaults {
    std::uint16_t lineStart;
    std::uint8_t exposure;
    std::uint8_t exposureExtra;
};
extern const std::array<SensorDefaults, kSensorCount> kSensorDefaults;

// Erases the flash and programs the identity word and a valid configuration record ("FICA",
// the sensor defaults above, full column window, band rows on the backlight band, a 1920 x 1080
// screen). The camera model, edge-key data and lens table are left zero: no calibration yet.
void programFactoryContent(FrameFlash& flash);

// A grey image of 24 rows x 640 columns: the backlight band bright, every other row dark.
void paintBacklightImage(std::uint8_t* image);

}  // namespace framesim

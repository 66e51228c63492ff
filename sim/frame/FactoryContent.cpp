#include "FactoryContent.h"

#include <algorithm>
#include <vector>

#include "ReportBytes.h"

namespace framesim {

namespace {

constexpr std::uint8_t kDark = 12;
constexpr std::uint8_t kBright = 220;

constexpr std::size_t kSensorBlockOffset = 4;  // per sensor: line start, exposure, exposure extra
constexpr std::size_t kSensorBlockSize = 4;
constexpr std::size_t kWindowBlockOffset = 12;  // per sensor: column start, column end, band rows
constexpr std::size_t kWindowBlockSize = 33;
constexpr std::size_t kBandRowsInBlock = 13;
constexpr std::size_t kBandCount = 20;
constexpr std::size_t kScreenSizeOffset = 522;
constexpr std::uint16_t kScreenWidth = 1920;
constexpr std::uint16_t kScreenHeight = 1080;

std::vector<std::uint8_t> factoryRecord() {
    std::vector<std::uint8_t> record(kRecordSize, 0);
    std::copy_n("FICA", 4, record.begin());
    for (int s = 0; s < kSensorCount; ++s) {
        std::uint8_t* sensor = &record[kSensorBlockOffset + kSensorBlockSize * s];
        writeLe(sensor, kSensorDefaults[s].lineStart, 2);
        sensor[2] = kSensorDefaults[s].exposure;
        sensor[3] = kSensorDefaults[s].exposureExtra;

        std::uint8_t* window = &record[kWindowBlockOffset + kWindowBlockSize * s];
        writeLe(window, 0, 2);
        writeLe(window + 2, kImageColumns - 1, 2);
        std::fill_n(window + kBandRowsInBlock, kBandCount, kBacklightTopRow);
    }
    writeLe(&record[kScreenSizeOffset], kScreenWidth, 2);
    writeLe(&record[kScreenSizeOffset + 2], kScreenHeight, 2);
    return record;
}

}  // namespace

const std::array<SensorDefaults, kSensorCount> kSensorDefaults = {{
    {240, 0x60, 0x02},
    {236, 0x58, 0x02},
}};

void programFactoryContent(FrameFlash& flash) {
    flash.eraseAll();
    std::uint8_t identity[4];
    writeLe(identity, kFactoryIdentityWord, 4);
    flash.program(kIdentityAddress, identity, sizeof(identity));
    const std::vector<std::uint8_t> record = factoryRecord();
    flash.program(kRecordAddress, record.data(), record.size());
}

void paintBacklightImage(std::uint8_t* image) {
    for (int row = 0; row < kImageRows; ++row) {
        const bool lit = row >= kBacklightTopRow && row < kBacklightTopRow + 3;
        std::fill_n(image + row * kImageColumns, kImageColumns, lit ? kBright : kDark);
    }
}

}  // namespace framesim

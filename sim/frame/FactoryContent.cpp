/*
 * Builds the flash content of an uncalibrated frame. factoryRecord fills a zeroed record of
 * kRecordSize bytes from the description, and programFactoryContent erases the flash, then writes
 * the identity word and that record at their fixed addresses.
 */
#include "FactoryContent.h"

#include <algorithm>
#include <vector>

#include "BoardScene.h"
#include "ReportBytes.h"

namespace framesim {

namespace {

constexpr std::size_t kSensorBlockOffset = 4;  // per sensor: line start, exposure, exposure extra
constexpr std::size_t kSensorBlockSize = 4;
constexpr std::size_t kWindowBlockOffset = 12;  // per sensor: column start, column end, band rows
constexpr std::size_t kWindowBlockSize = 33;
constexpr std::size_t kBandRowsInBlock = 13;
constexpr std::size_t kScreenSizeOffset = 522;

std::vector<std::uint8_t> factoryRecord(const FrameDescription& description) {
    const BoardScene emptyBoard(description);
    std::vector<std::uint8_t> record(kRecordSize, 0);
    // Only the four letters are copied, not the string's terminator.
    std::copy_n("FICA", 4, record.begin());
    for (int s = 0; s < kSensorCount; ++s) {
        const SensorDescription& best = description.sensors[s];
        std::uint8_t* sensor = &record[kSensorBlockOffset + kSensorBlockSize * s];
        writeLe(sensor, best.lineStart, 2);
        sensor[2] = best.exposure;
        sensor[3] = best.exposureExtra;

        // The band as the frame's description places it: where it truly lies in the picture.
        const BandWindows rows = emptyBoard.sensorImage(s).trueWindows(best.lineStart);
        std::uint8_t* window = &record[kWindowBlockOffset + kWindowBlockSize * s];
        // Window block: column start 0 and column end kImageColumns - 1 as two-byte words, then
        // the band rows from byte 13 on.
        writeLe(window, 0, 2);
        writeLe(window + 2, kImageColumns - 1, 2);
        std::copy(rows.begin(), rows.end(), window + kBandRowsInBlock);
    }
    writeLe(&record[kScreenSizeOffset], static_cast<std::uint32_t>(description.width), 2);
    writeLe(&record[kScreenSizeOffset + 2], static_cast<std::uint32_t>(description.height), 2);
    return record;
}

}  // namespace

void programFactoryContent(FrameFlash& flash, const FrameDescription& description) {
    flash.eraseAll();
    std::uint8_t identity[4];
    // The identity word is written little-endian, as four bytes.
    writeLe(identity, description.identityWord, 4);
    flash.program(kIdentityAddress, identity, sizeof(identity));
    const std::vector<std::uint8_t> record = factoryRecord(description);
    flash.program(kRecordAddress, record.data(), record.size());
}

}  // namespace framesim

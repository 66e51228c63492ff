#include "FactoryContent.h"

#include <algorithm>
#include <array>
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

constexpr int kBandColumns = 32;
constexpr int kBandCount = kImageColumns / kBandColumns;
constexpr int kWindowRows = 3;

// For each 32-column band the top row of its brightest three rows; the first row wins a tie,
// and a band without light keeps the row of the band before it.
std::array<std::uint8_t, kBandCount> brightestRows(const std::uint8_t* image) {
    std::array<std::uint8_t, kBandCount> rows{};
    std::uint8_t chosen = 0;
    for (int band = 0; band < kBandCount; ++band) {
        int best = 0;
        for (int top = 0; top + kWindowRows <= kImageRows; ++top) {
            int sum = 0;
            for (int row = top; row < top + kWindowRows; ++row) {
                const std::uint8_t* start = image + row * kImageColumns + band * kBandColumns;
                for (int column = 0; column < kBandColumns; ++column) {
                    sum += start[column];
                }
            }
            if (sum > best) {
                best = sum;
                chosen = static_cast<std::uint8_t>(top);
            }
        }
        rows[band] = chosen;
    }
    return rows;
}

std::vector<std::uint8_t> factoryRecord(const FrameDescription& description) {
    const BoardScene emptyBoard(description);
    std::vector<std::uint8_t> record(kRecordSize, 0);
    std::copy_n("FICA", 4, record.begin());
    std::vector<std::uint8_t> image(kImageRows * kImageColumns);
    for (int s = 0; s < kSensorCount; ++s) {
        const SensorDescription& best = description.sensors[s];
        std::uint8_t* sensor = &record[kSensorBlockOffset + kSensorBlockSize * s];
        writeLe(sensor, best.lineStart, 2);
        sensor[2] = best.exposure;
        sensor[3] = best.exposureExtra;

        emptyBoard.paint(s, image.data(), best.lineStart, best.exposure);
        const auto rows = brightestRows(image.data());
        std::uint8_t* window = &record[kWindowBlockOffset + kWindowBlockSize * s];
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
    writeLe(identity, description.identityWord, 4);
    flash.program(kIdentityAddress, identity, sizeof(identity));
    const std::vector<std::uint8_t> record = factoryRecord(description);
    flash.program(kRecordAddress, record.data(), record.size());
}

}  // namespace framesim

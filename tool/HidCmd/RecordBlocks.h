#pragma once

#include <array>
#include <cstdint>

#include "DeviceConfig.h"

// The blocks of the configuration record, each read and written through typed fields, so that
// no job packs record bytes by hand. A job changes only the blocks it owns and writes the others
// back as it read them. Multi-byte fields are little-endian.
namespace RecordBlocks {

constexpr int kSensorCount = 2;
constexpr int kBandSampleCount = 20;
constexpr int kModelSize = 444;
constexpr int kLensTableSize = 97;
constexpr int kKeyTableEntries = 24;

// Signal block of a sensor: the value sent with command 18 and what command 16 returned.
struct SensorSignal {
    std::uint16_t signalValue = 0;
    std::uint8_t exposure = 0;
    std::uint8_t exposureExtra = 0;
};

// The sensor columns that look at the board; the boundary adjustment owns them.
struct ColumnRange {
    std::uint16_t start = 0;
    std::uint16_t end = 0;
};

// Top row of the backlight band window, one per band of 32 columns.
using BandSamples = std::array<std::uint8_t, kBandSampleCount>;
// The calibration's camera model as the frame reads it.
using ModelBytes = std::array<std::uint8_t, kModelSize>;
using LensTable = std::array<std::uint16_t, kLensTableSize>;

struct ScreenSize {
    std::uint16_t width = 0;
    std::uint16_t height = 0;
};

enum KeySide : int { LeftKeys = 0, RightKeys = 1 };

// One edge key in screen pixels, edges included.
struct KeyRect {
    std::int32_t left = 0;
    std::int32_t top = 0;
    std::int32_t right = 0;
    std::int32_t bottom = 0;
    bool operator==(const KeyRect& other) const {
        return left == other.left && top == other.top && right == other.right &&
               bottom == other.bottom;
    }
};

SensorSignal GetSensorSignal(const ConfigRecord& record, int sensor);
void PutSensorSignal(ConfigRecord& record, int sensor, const SensorSignal& signal);

ColumnRange GetColumns(const ConfigRecord& record, int sensor);
void PutColumns(ConfigRecord& record, int sensor, const ColumnRange& columns);

BandSamples GetBandSamples(const ConfigRecord& record, int sensor);
void PutBandSamples(ConfigRecord& record, int sensor, const BandSamples& samples);

ModelBytes GetModel(const ConfigRecord& record);
void PutModel(ConfigRecord& record, const ModelBytes& model);

ScreenSize GetScreenSize(const ConfigRecord& record);
void PutScreenSize(ConfigRecord& record, const ScreenSize& size);

LensTable GetLensTable(const ConfigRecord& record);
void PutLensTable(ConfigRecord& record, const LensTable& table);

// The edge-key block: the camera model the keys were measured with, a key total per side and
// a table of 24 key rectangles per side.
ModelBytes GetKeyModel(const ConfigRecord& record);
void PutKeyModel(ConfigRecord& record, const ModelBytes& model);
std::uint16_t GetKeyTotal(const ConfigRecord& record, KeySide side);
void PutKeyTotal(ConfigRecord& record, KeySide side, std::uint16_t total);
// Entries outside the table (index below 0 or from 24 on) read as all zero and are never
// written: a key count from outside can not reach past the table.
KeyRect GetKeyRect(const ConfigRecord& record, KeySide side, int index);
bool PutKeyRect(ConfigRecord& record, KeySide side, int index, const KeyRect& rect);

}  // namespace RecordBlocks

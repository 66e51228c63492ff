/*
 * Maps typed fields onto fixed byte offsets of the configuration record. Every getter copies its
 * field out into a fresh value, and every putter writes only its own bytes and leaves the rest of
 * the record as it was. This lets a job read a record, change one block and write it back.
 * Per-sensor accessors ignore a sensor outside 0 and 1: getters return zeroed fields and putters
 * do nothing. Key-rectangle accessors do the same for an index outside the table, and PutKeyRect
 * reports that case by returning false.
 */
#include "RecordBlocks.h"

#include <algorithm>

namespace RecordBlocks {

namespace {

// Where the blocks stand in the record.
constexpr int kSignalBlocks = 4;
// Sensor 0's signal block is bytes 4 to 7 and sensor 1's is bytes 8 to 11: two bytes of signal
// value, then exposure, then its extra byte.
constexpr int kSignalBlockSize = 4;
constexpr int kWindowBlocks = 12;
// The window block of sensor s starts at 12 + 33·s, so sensor 0 uses bytes 12 to 44 and sensor 1
// uses 45 to 77.
constexpr int kWindowBlockSize = 33;
// Band samples sit 13 bytes into a window block. Sensor 1's samples run from 58 to 77 and end just
// where the model starts at 78.
constexpr int kBandSamplesInWindowBlock = 13;
constexpr int kModel = 78;
constexpr int kScreenWidth = 522;
constexpr int kScreenHeight = 524;
// The fields abut. The model ends at 78 + 444 = 522, where the screen width starts. The key model
// ends at 526 + 444 = 970, where the two key totals start.
constexpr int kKeyModel = 526;
constexpr int kKeyTotals = 970;
constexpr int kKeyTables = 974;
constexpr int kKeyEntrySize = 16;
// Two tables of 24 entries of 16 bytes take 768 bytes from 974, reaching 1742. The 97 two-byte
// lens entries then take 194 bytes up to 1936, as the asserts below check.
constexpr int kLensTable = 1742;

static_assert(kKeyTables + 2 * kKeyTableEntries * kKeyEntrySize == kLensTable,
              "the key tables end where the lens table starts");
static_assert(kLensTable + 2 * kLensTableSize == kConfigRecordSize,
              "the lens table ends the record");

bool ValidSensor(int sensor) {
    return sensor >= 0 && sensor < kSensorCount;
}

// Assembles width bytes from the highest address down, so the byte at offset is least significant;
// width can be at most 4, the size of the result.
std::uint32_t GetLe(const ConfigRecord& record, int offset, int width) {
    std::uint32_t value = 0;
    for (int i = width - 1; i >= 0; --i) {
        value = value << 8 | record[offset + i];
    }
    return value;
}

// Bytes above width are dropped: width 2 with 0x12345 writes 45 23.
void PutLe(ConfigRecord& record, int offset, int width, std::uint32_t value) {
    for (int i = 0; i < width; ++i) {
        record[offset + i] = std::uint8_t(value >> (8 * i));
    }
}

int WindowBlock(int sensor) {
    return kWindowBlocks + kWindowBlockSize * sensor;
}

// Left entries come first, then right; right entry 3 starts at 974 + (24 + 3) × 16 = 1406.
int KeyEntry(KeySide side, int index) {
    return kKeyTables + (side * kKeyTableEntries + index) * kKeyEntrySize;
}

// Copies exactly the array's size starting at offset; the offset must leave that many bytes in the
// record.
template <typename Array>
Array CopyOut(const ConfigRecord& record, int offset) {
    Array bytes{};
    std::copy_n(record.begin() + offset, bytes.size(), bytes.begin());
    return bytes;
}

template <typename Array>
void CopyIn(ConfigRecord& record, int offset, const Array& bytes) {
    std::copy(bytes.begin(), bytes.end(), record.begin() + offset);
}

}  // namespace

SensorSignal GetSensorSignal(const ConfigRecord& record, int sensor) {
    SensorSignal signal;
    if (ValidSensor(sensor)) {
        const int at = kSignalBlocks + kSignalBlockSize * sensor;
        signal.signalValue = std::uint16_t(GetLe(record, at, 2));
        signal.exposure = record[at + 2];
        signal.exposureExtra = record[at + 3];
    }
    return signal;
}

void PutSensorSignal(ConfigRecord& record, int sensor, const SensorSignal& signal) {
    if (ValidSensor(sensor)) {
        const int at = kSignalBlocks + kSignalBlockSize * sensor;
        PutLe(record, at, 2, signal.signalValue);
        record[at + 2] = signal.exposure;
        record[at + 3] = signal.exposureExtra;
    }
}

ColumnRange GetColumns(const ConfigRecord& record, int sensor) {
    ColumnRange columns;
    if (ValidSensor(sensor)) {
        // The column range is the first four bytes of the window block: start, then end.
        columns.start = std::uint16_t(GetLe(record, WindowBlock(sensor), 2));
        columns.end = std::uint16_t(GetLe(record, WindowBlock(sensor) + 2, 2));
    }
    return columns;
}

void PutColumns(ConfigRecord& record, int sensor, const ColumnRange& columns) {
    if (ValidSensor(sensor)) {
        PutLe(record, WindowBlock(sensor), 2, columns.start);
        PutLe(record, WindowBlock(sensor) + 2, 2, columns.end);
    }
}

BandSamples GetBandSamples(const ConfigRecord& record, int sensor) {
    if (!ValidSensor(sensor)) {
        return {};
    }
    // An invalid sensor gets all-zero samples rather than bytes from another block.
    return CopyOut<BandSamples>(record, WindowBlock(sensor) + kBandSamplesInWindowBlock);
}

void PutBandSamples(ConfigRecord& record, int sensor, const BandSamples& samples) {
    if (ValidSensor(sensor)) {
        CopyIn(record, WindowBlock(sensor) + kBandSamplesInWindowBlock, samples);
    }
}

ModelBytes GetModel(const ConfigRecord& record) {
    return CopyOut<ModelBytes>(record, kModel);
}

void PutModel(ConfigRecord& record, const ModelBytes& model) {
    CopyIn(record, kModel, model);
}

ScreenSize GetScreenSize(const ConfigRecord& record) {
    return {std::uint16_t(GetLe(record, kScreenWidth, 2)),
            std::uint16_t(GetLe(record, kScreenHeight, 2))};
}

void PutScreenSize(ConfigRecord& record, const ScreenSize& size) {
    PutLe(record, kScreenWidth, 2, size.width);
    PutLe(record, kScreenHeight, 2, size.height);
}

LensTable GetLensTable(const ConfigRecord& record) {
    LensTable table{};
    for (int i = 0; i < kLensTableSize; ++i) {
        // Each entry is assembled as a little-endian pair, not copied raw, so the result does not
        // depend on the host's byte order.
        table[i] = std::uint16_t(GetLe(record, kLensTable + 2 * i, 2));
    }
    return table;
}

void PutLensTable(ConfigRecord& record, const LensTable& table) {
    for (int i = 0; i < kLensTableSize; ++i) {
        PutLe(record, kLensTable + 2 * i, 2, table[i]);
    }
}

ModelBytes GetKeyModel(const ConfigRecord& record) {
    return CopyOut<ModelBytes>(record, kKeyModel);
}

void PutKeyModel(ConfigRecord& record, const ModelBytes& model) {
    CopyIn(record, kKeyModel, model);
}

std::uint16_t GetKeyTotal(const ConfigRecord& record, KeySide side) {
    return std::uint16_t(GetLe(record, kKeyTotals + 2 * side, 2));
}

void PutKeyTotal(ConfigRecord& record, KeySide side, std::uint16_t total) {
    PutLe(record, kKeyTotals + 2 * side, 2, total);
}

KeyRect GetKeyRect(const ConfigRecord& record, KeySide side, int index) {
    KeyRect rect;
    if (index < 0 || index >= kKeyTableEntries) {
        return rect;
    }
    const int at = KeyEntry(side, index);
    // Signed edges travel as their 32-bit two's-complement pattern, so a left of -1 is stored as
    // FF FF FF FF and reads back as -1.
    rect.left = std::int32_t(GetLe(record, at, 4));
    rect.top = std::int32_t(GetLe(record, at + 4, 4));
    rect.right = std::int32_t(GetLe(record, at + 8, 4));
    rect.bottom = std::int32_t(GetLe(record, at + 12, 4));
    return rect;
}

bool PutKeyRect(ConfigRecord& record, KeySide side, int index, const KeyRect& rect) {
    if (index < 0 || index >= kKeyTableEntries) {
        return false;
    }
    const int at = KeyEntry(side, index);
    PutLe(record, at, 4, std::uint32_t(rect.left));
    PutLe(record, at + 4, 4, std::uint32_t(rect.top));
    PutLe(record, at + 8, 4, std::uint32_t(rect.right));
    PutLe(record, at + 12, 4, std::uint32_t(rect.bottom));
    return true;
}

}  // namespace RecordBlocks

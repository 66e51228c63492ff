/*
 * Reads and writes a sensor model held as one little-endian byte buffer, with each field at a
 * fixed offset: the two camera records, then the scale, the cell corrections and the grid points.
 * Each accessor turns a field into a byte offset through CameraField, CellWord or GridPointField.
 * It then hands that offset to Word32 or Word16 to read, or SetWord32 or SetWord16 to write, and
 * these build or split the value byte by byte, so the layout does not depend on the host's byte
 * order.
 */
#include "SensorModel.h"

#include <cassert>

namespace {

// Each camera record is 12 bytes: x and y as 32-bit words at 0 and 4, then the angle offset and
// pixel shift as 16-bit words at 8 and 10. Left starts at 0 and Right at 12, so the scale follows
// at 24.
constexpr std::size_t kCameraBytes = 12;
constexpr std::size_t kCameraX = 0;
constexpr std::size_t kCameraY = 4;
constexpr std::size_t kAngleOffset = 8;
constexpr std::size_t kPixelShift = 10;
constexpr std::size_t kScale = 24;
constexpr std::size_t kCells = 28;
// A cell holds eight 32-bit words, and a grid point holds x and y as two 32-bit words.
constexpr std::size_t kCellBytes = 32;
constexpr std::size_t kGridPoints = 316;
constexpr std::size_t kGridPointBytes = 8;

std::size_t CameraField(Sensor sensor, std::size_t field) {
    return (sensor == Sensor::Left ? 0 : kCameraBytes) + field;
}

std::size_t CellWord(int cell, int word) {
    // The range check only runs when assertions are enabled.
    assert(cell >= 0 && cell < SensorModel::kCellCount && word >= 0 && word < 8);
    // Example: cell 2, word 3 lies at 28 + 64 + 12 = 104.
    return kCells + kCellBytes * static_cast<std::size_t>(cell) +
           4 * static_cast<std::size_t>(word);
}

std::size_t GridPointField(int index) {
    assert(index >= 0 && index < kGridPointCount);
    return kGridPoints + kGridPointBytes * static_cast<std::size_t>(index);
}

}  // namespace

int32_t SensorModel::CameraX(Sensor sensor) const {
    return Word32(CameraField(sensor, kCameraX));
}

int32_t SensorModel::CameraY(Sensor sensor) const {
    return Word32(CameraField(sensor, kCameraY));
}

// The 16-bit inputs are sign-extended into the 32-bit words, so CameraX and CameraY return them
// unchanged.
void SensorModel::SetCameraPosition(Sensor sensor, int16_t x, int16_t y) {
    SetWord32(CameraField(sensor, kCameraX), x);
    SetWord32(CameraField(sensor, kCameraY), y);
}

int16_t SensorModel::AngleOffset(Sensor sensor) const {
    return Word16(CameraField(sensor, kAngleOffset));
}

void SensorModel::SetAngleOffset(Sensor sensor, int16_t offset) {
    SetWord16(CameraField(sensor, kAngleOffset), offset);
}

int16_t SensorModel::PixelShift(Sensor sensor) const {
    return Word16(CameraField(sensor, kPixelShift));
}

void SensorModel::SetPixelShift(Sensor sensor, int16_t shift) {
    SetWord16(CameraField(sensor, kPixelShift), shift);
}

int32_t SensorModel::Scale() const {
    return Word32(kScale);
}

void SensorModel::SetScale(int32_t scale) {
    SetWord32(kScale, scale);
}

SensorModel::CellWords SensorModel::CellCorrection(int cell) const {
    CellWords words{};
    for (int i = 0; i < 8; ++i) {
        words[i] = Word32(CellWord(cell, i));
    }
    return words;
}

void SensorModel::SetCellCorrection(int cell, const CellWords& words) {
    for (int i = 0; i < 8; ++i) {
        SetWord32(CellWord(cell, i), words[i]);
    }
}

TargetPoint SensorModel::GridPoint(int index) const {
    const std::size_t field = GridPointField(index);
    return {Word32(field), Word32(field + 4)};
}

void SensorModel::SetGridPoint(int index, TargetPoint point) {
    const std::size_t field = GridPointField(index);
    SetWord32(field, point.x);
    SetWord32(field + 4, point.y);
}

int32_t SensorModel::Word32(std::size_t offset) const {
    // The byte at offset is the least significant one: bytes 01 02 03 04 read as 0x04030201.
    const uint32_t value = static_cast<uint32_t>(bytes_[offset]) |
                           static_cast<uint32_t>(bytes_[offset + 1]) << 8 |
                           static_cast<uint32_t>(bytes_[offset + 2]) << 16 |
                           static_cast<uint32_t>(bytes_[offset + 3]) << 24;
    return static_cast<int32_t>(value);
}

void SensorModel::SetWord32(std::size_t offset, int32_t value) {
    const uint32_t bits = static_cast<uint32_t>(value);
    for (std::size_t i = 0; i < 4; ++i) {
        bytes_[offset + i] = static_cast<uint8_t>(bits >> (8 * i));
    }
}

int16_t SensorModel::Word16(std::size_t offset) const {
    // Bytes FE FF form 0xFFFE, which the cast turns into -2.
    return static_cast<int16_t>(bytes_[offset] | bytes_[offset + 1] << 8);
}

void SensorModel::SetWord16(std::size_t offset, int16_t value) {
    const uint16_t bits = static_cast<uint16_t>(value);
    bytes_[offset] = static_cast<uint8_t>(bits);
    bytes_[offset + 1] = static_cast<uint8_t>(bits >> 8);
}

#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "CalibrationTypes.h"

// The camera model that the frame keeps in its configuration record: 444 bytes, little-endian,
// laid out as the frame's firmware reads them.
//
//   0  Left camera x, 1/16 units of the scaled x axis (screen x times the scale p); a 16-bit
//      value widened to 32 bits
//   4  Left camera y, 1/16 pixel; a 16-bit value widened to 32 bits
//   8  Left angle offset, 1/1024 degree, 16 bits
//  10  Left pixel shift, pixels, 16 bits
//  12..23  the same four fields for the Right camera
//  24  scale p times 1024, 32 bits
//  28  9 cell corrections of 8 coefficients times 2^20, 32 bits each, cells in row order
// 316  16 grid points in row order, x then y, 32 bits each
class SensorModel {
public:
    static constexpr std::size_t kSize = 444;
    static constexpr int kCellCount = 9;
    using Bytes = std::array<uint8_t, kSize>;
    using CellWords = std::array<int32_t, 8>;

    SensorModel() = default;  // all bytes zero
    explicit SensorModel(const Bytes& bytes) : bytes_(bytes) {}

    const Bytes& bytes() const { return bytes_; }

    int32_t CameraX(Sensor sensor) const;
    int32_t CameraY(Sensor sensor) const;
    void SetCameraPosition(Sensor sensor, int16_t x, int16_t y);

    int16_t AngleOffset(Sensor sensor) const;  // 1/1024 degree
    void SetAngleOffset(Sensor sensor, int16_t offset);

    int16_t PixelShift(Sensor sensor) const;
    void SetPixelShift(Sensor sensor, int16_t shift);

    int32_t Scale() const;  // p times 1024
    void SetScale(int32_t scale);

    CellWords CellCorrection(int cell) const;
    void SetCellCorrection(int cell, const CellWords& words);

    TargetPoint GridPoint(int index) const;
    void SetGridPoint(int index, TargetPoint point);

private:
    int32_t Word32(std::size_t offset) const;
    void SetWord32(std::size_t offset, int32_t value);
    int16_t Word16(std::size_t offset) const;
    void SetWord16(std::size_t offset, int16_t value);

    Bytes bytes_{};
};

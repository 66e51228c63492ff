/*
 * Checks the byte layout of SensorModel. Each setter's value must appear at a fixed offset in
 * little-endian order, every byte no expectation names must stay zero, and a model built from
 * those bytes must read the values back.
 */
#include "SensorModel.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// One expected run of bytes, starting at offset in model.bytes().
struct Field {
    std::size_t offset;
    std::vector<uint8_t> bytes;
};

// A model with a distinct value in each kind of field, and where each value must land.
TEST(SensorModel, FieldsLandAtTheirOffsetsLittleEndian) {
    SensorModel model;
    model.SetCameraPosition(Sensor::Left, -2, 300);
    model.SetAngleOffset(Sensor::Left, -1024);
    model.SetPixelShift(Sensor::Left, 5);
    // The int16 extremes show the sign widened into four bytes: 32767 becomes FF 7F 00 00 and
    // -32768 becomes 00 80 FF FF.
    model.SetCameraPosition(Sensor::Right, 32767, -32768);
    model.SetAngleOffset(Sensor::Right, 0x1234);
    model.SetPixelShift(Sensor::Right, -100);
    model.SetScale(1075);
    // 1 << 20 is 0x100000, so elements 0 and 4 of cell 0 read 00 00 10 00 at offsets 28 and 44. A
    // cell is eight four-byte values, 32 bytes in all.
    model.SetCellCorrection(0, {1 << 20, 0, 0, 0, 1 << 20, 0, 0, 0});
    model.SetCellCorrection(8, {0, 0, 0, 0, 0, 0, 0, -7});
    // Grid points start at 316, which is 28 plus 9 cells of 32 bytes, and take 8 bytes each, so
    // point 15 sits at 436.
    model.SetGridPoint(0, {110, 38});
    model.SetGridPoint(15, {1810, -32768});

    const Field expected[] = {
        {0, {0xFE, 0xFF, 0xFF, 0xFF}},  // 16-bit position widened with its sign
        {4, {0x2C, 0x01, 0x00, 0x00}},
        {8, {0x00, 0xFC}},
        {10, {0x05, 0x00}},
        {12, {0xFF, 0x7F, 0x00, 0x00}},
        {16, {0x00, 0x80, 0xFF, 0xFF}},
        {20, {0x34, 0x12}},
        {22, {0x9C, 0xFF}},
        {24, {0x33, 0x04, 0x00, 0x00}},
        {28, {0x00, 0x00, 0x10, 0x00}},
        {44, {0x00, 0x00, 0x10, 0x00}},
        {28 + 8 * 32 + 28, {0xF9, 0xFF, 0xFF, 0xFF}},
        {316, {0x6E, 0x00, 0x00, 0x00, 0x26, 0x00, 0x00, 0x00}},
        {316 + 15 * 8, {0x12, 0x07, 0x00, 0x00, 0x00, 0x80, 0xFF, 0xFF}},
    };
    // Marks each byte an expectation names, so the next loop can demand zero everywhere else and
    // catch a setter that writes past its field.
    std::vector<bool> covered(SensorModel::kSize, false);
    for (const Field& field : expected) {
        for (std::size_t i = 0; i < field.bytes.size(); ++i) {
            EXPECT_EQ(model.bytes()[field.offset + i], field.bytes[i])
                << "byte " << field.offset + i;
            covered[field.offset + i] = true;
        }
    }
    for (std::size_t i = 0; i < SensorModel::kSize; ++i) {
        if (!covered[i]) {
            EXPECT_EQ(model.bytes()[i], 0) << "byte " << i << " was not written";
        }
    }

    // Reading back through the byte constructor checks that the getters decode the same layout,
    // signs included.
    const SensorModel read(model.bytes());
    EXPECT_EQ(read.CameraX(Sensor::Left), -2);
    EXPECT_EQ(read.CameraY(Sensor::Right), -32768);
    EXPECT_EQ(read.AngleOffset(Sensor::Left), -1024);
    EXPECT_EQ(read.PixelShift(Sensor::Right), -100);
    EXPECT_EQ(read.Scale(), 1075);
    EXPECT_EQ(read.CellCorrection(8)[7], -7);
    EXPECT_EQ(read.GridPoint(15).x, 1810);
    EXPECT_EQ(read.GridPoint(15).y, -32768);
}

}  // namespace

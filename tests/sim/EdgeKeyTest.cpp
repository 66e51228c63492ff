// Edge keys: touches triangulated with the key model stored in the configuration record, looked
// up in its key tables, answered by command 21 and sent as edge-key input reports.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "FactoryContent.h"
#include "FrameRequests.h"
#include "FrameSession.h"
#include "LensTable.h"
#include "SensorModel.h"

namespace framesim {
namespace {

// Eight keys a side on the default frame's border: left keys at x -30 to -10, right keys at x
// 1930 to 1950 (beyond the 1920-pixel screen), 80 pixels high, 100 apart from y 150 down.
KeyRectangle keyAt(KeySide side, int number) {
    const long x = side == KeySide::Left ? -30 : 1930;
    const long y = 150 + 100 * (number - 1);
    return {x, y, x + 20, y + 80};
}

// The camera model that the key calibration stores, as it would come out for this frame.
SensorModel::Bytes keyModel(const FrameDescription& d) {
    SensorModel model;
    const Sensor sensors[] = {Sensor::Left, Sensor::Right};
    for (int s = 0; s < 2; ++s) {
        const CameraDescription& c = d.cameras[s];
        model.SetCameraPosition(sensors[s], static_cast<int16_t>(c.x * d.scale * 16),
                                static_cast<int16_t>(c.y * 16));
        model.SetAngleOffset(sensors[s], static_cast<int16_t>(std::lround(c.angleOffset * 1024)));
        model.SetPixelShift(sensors[s], static_cast<int16_t>(c.pixelShift));
    }
    model.SetScale(static_cast<int32_t>(std::lround(d.scale * 1024)));
    return model.bytes();
}

class EdgeKeys : public FrameSession {
protected:
    void SetUp() override { storeKeys(keyModel(frame_.description()), 8); }

    void storeKeys(const SensorModel::Bytes& model, int keysPerSide) {
        std::vector<std::uint8_t> record = frame_.configRecord();
        std::copy(model.begin(), model.end(), record.begin() + 526);
        // The lens table that a calibration stores beside its model.
        for (std::size_t i = 0; i < lensTable.size(); ++i) {
            writeLe(&record[1742 + 2 * i], lensTable[i], 2);
        }
        writeLe(&record[970], keysPerSide, 2);
        writeLe(&record[972], keysPerSide, 2);
        for (int side = 0; side < 2; ++side) {
            for (int n = 1; n <= keysPerSide; ++n) {
                const KeyRectangle key = keyAt(side == 0 ? KeySide::Left : KeySide::Right, n);
                std::uint8_t* entry = &record[974 + 384 * side + 16 * (n - 1)];
                const long edges[] = {key.left, key.top, key.right, key.bottom};
                for (int i = 0; i < 4; ++i) {
                    writeLe(entry + 4 * i, static_cast<std::uint32_t>(edges[i]), 4);
                }
            }
        }
        frame_.flash().erase(kRecordAddress, kRecordSize);
        frame_.flash().program(kRecordAddress, record.data(), record.size());
    }

    void press(int finger, KeySide side, int number) {
        const KeyRectangle key = keyAt(side, number);
        frame_.touch(finger, (key.left + key.right) / 2.0, (key.top + key.bottom) / 2.0);
    }

    std::pair<int, int> keyTest() {
        const Report reply = exchange(request(21));
        EXPECT_EQ(reply[2], 0);
        return {reply[3], reply[4]};
    }

    // The edge-key reports waiting for the session: kind, code, type, keys.
    std::vector<std::vector<int>> reports() {
        std::vector<std::vector<int>> result;
        for (;;) {
            Report report{};
            std::size_t given = 0;
            EXPECT_TRUE(frame_.readInput(session_, report.data(), report.size(), given));
            if (given == 0) {
                return result;
            }
            EXPECT_EQ(report[0], 0xAA);
            EXPECT_EQ(report[1], kEdgeKeyReportCode);
            EXPECT_EQ(report[6], sequence_++) << "reports are numbered";
            result.push_back({report[2], report[3], report[4], report[5]});
        }
    }

    std::uint8_t sequence_ = 0;
};

TEST_F(EdgeKeys, KeyTestAnswersTheKeyUnderTheTouch) {
    struct Case {
        const char* name;
        double x;
        double y;
        int workMode;
        std::pair<int, int> expected;
    };
    const KeyRectangle left3 = keyAt(KeySide::Left, 3);
    const KeyRectangle right8 = keyAt(KeySide::Right, 8);
    const Case cases[] = {
        {"left key 3", -20, 380, 0x11, {1, 3}},
        {"near the corner of left key 3", left3.left + 3.0, left3.top + 3.0, 0x11, {1, 3}},
        {"right key 8", 1940, 890, 0x11, {2, 8}},
        {"near the corner of right key 8", right8.right - 3.0, right8.bottom - 3.0, 0, {2, 8}},
        {"between two left keys", -20, 340, 0x11, {0, 0}},
        {"on the screen", 960, 540, 0x11, {0, 0}},
        {"left key 3 while a tool has the frame", -20, 380, 0x33, {0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        exchange(request(5, {static_cast<std::uint8_t>(c.workMode)}));
        frame_.touch(1, c.x, c.y);
        EXPECT_EQ(keyTest(), c.expected);
        frame_.releaseAll();
        EXPECT_EQ(keyTest(), std::make_pair(0, 0));
    }
}

// Held keys go into the key mask while touched; an event key sends its kind, code and type
// once when pressed, and a report of kind 0 when let go.
TEST_F(EdgeKeys, ReportsFollowEveryChangeOfTheTouchedKeys) {
    EXPECT_TRUE(reports().empty());
    press(1, KeySide::Left, 1);  // held key 1
    EXPECT_EQ(reports(), (std::vector<std::vector<int>>{{0, 0, 0, 0x01}}));
    // Held key 6 as well; it is far enough down the border that the Left camera sees two
    // shadows (closer together, they would be one object to it).
    press(2, KeySide::Left, 6);
    EXPECT_EQ(reports(), (std::vector<std::vector<int>>{{0, 0, 0, 0x21}}));
    frame_.release(1);
    EXPECT_EQ(reports(), (std::vector<std::vector<int>>{{0, 0, 0, 0x20}}));
    press(1, KeySide::Right, 1);  // event: kind 2, type 2, code 1, with key 6 still held
    EXPECT_EQ(reports(), (std::vector<std::vector<int>>{{2, 1, 2, 0x20}}));
    press(1, KeySide::Right, 1);  // the same touch again changes nothing
    EXPECT_TRUE(reports().empty());
    frame_.releaseAll();
    EXPECT_EQ(reports(), (std::vector<std::vector<int>>{{0, 0, 0, 0}}));

    press(1, KeySide::Left, 8);   // event: kind 1, type 1, code 15
    press(1, KeySide::Right, 6);  // event: kind 5, code 1; the left key is let go meanwhile
    EXPECT_EQ(reports(), (std::vector<std::vector<int>>{{1, 15, 1, 0}, {5, 1, 0, 0}}));

    // A tool taking the frame over lets every key go; a raw report goes out as it is.
    exchange(request(5, {0x33}));
    frame_.sendEdgeKeyReport({1, 2, 2, 0x3F});
    EXPECT_EQ(reports(), (std::vector<std::vector<int>>{{0, 0, 0, 0}, {1, 2, 2, 0x3F}}));
}

TEST_F(EdgeKeys, NoKeysWithoutAKeyCalibration) {
    storeKeys(SensorModel::Bytes{}, 8);  // tables but no model
    press(1, KeySide::Left, 3);
    EXPECT_EQ(keyTest(), std::make_pair(0, 0));
    frame_.releaseAll();

    storeKeys(keyModel(frame_.description()), 2);  // the totals cut the tables
    press(1, KeySide::Left, 3);
    EXPECT_EQ(keyTest(), std::make_pair(0, 0));
    press(1, KeySide::Left, 2);
    EXPECT_EQ(keyTest(), std::make_pair(1, 2));

    frame_.flash().erase(kRecordAddress, kRecordSize);  // erased: totals read 0xFFFF
    EXPECT_EQ(keyTest(), std::make_pair(0, 0));
    EXPECT_TRUE(keyTable(frame_.configRecord().data(), KeySide::Left).size() <= 24);
}

}  // namespace
}  // namespace framesim

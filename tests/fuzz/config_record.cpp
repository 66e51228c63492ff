// The configuration record as read from the frame, and every block of it: the tool's typed
// blocks and what it builds from them (signal settings, the camera model, the key block), and
// what the simulated frame reads from a record the tool stored (its reported points and edge
// keys). The first 1936 bytes are the record (short inputs are padded with zeros); the bytes after
// it give sensor centres and objects.
#include <algorithm>
#include <cstring>

#include "DeviceConfig.h"
#include "EdgeKeyLookup.h"
#include "KeyCalibrationThread.h"
#include "RecordBlocks.h"
#include "ReportedPoint.h"
#include "SensorModel.h"
#include "SignalSettings.h"

namespace {

// Reads the rest of the input little by little, zeros once it ends.
class Tail {
public:
    Tail(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    std::uint8_t byte() { return at_ < size_ ? data_[at_++] : 0; }
    std::uint16_t word() { return std::uint16_t(byte() | byte() << 8); }

private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t at_ = 0;
};

void ReadBlocks(const ConfigRecord& record) {
    IsConfigRecordValid(record);
    for (int sensor = 0; sensor < RecordBlocks::kSensorCount; ++sensor) {
        RecordBlocks::GetSensorSignal(record, sensor);
        RecordBlocks::GetColumns(record, sensor);
        RecordBlocks::GetBandSamples(record, sensor);
        SettingsFromRecord(record, sensor);
    }
    RecordBlocks::GetScreenSize(record);
    RecordBlocks::GetLensTable(record);
    RecordBlocks::GetKeyModel(record);
    const SensorModel model(RecordBlocks::GetModel(record));
    for (Sensor sensor : {Sensor::Left, Sensor::Right}) {
        model.CameraX(sensor);
        model.CameraY(sensor);
        model.AngleOffset(sensor);
        model.PixelShift(sensor);
    }
    model.Scale();
    for (int cell = 0; cell < 9; ++cell) {
        model.CellCorrection(cell);
    }
    for (int point = 0; point < 16; ++point) {
        model.GridPoint(point);
    }
    for (RecordBlocks::KeySide side : {RecordBlocks::LeftKeys, RecordBlocks::RightKeys}) {
        const int total = RecordBlocks::GetKeyTotal(record, side);
        for (int index = -1; index <= std::min(total, RecordBlocks::kKeyTableEntries); ++index) {
            RecordBlocks::GetKeyRect(record, side, index);
        }
    }
}

void ReadAsFrame(const ConfigRecord& record, Tail& tail) {
    framesim::keyTable(record.data(), framesim::KeySide::Left);
    framesim::keyTable(record.data(), framesim::KeySide::Right);
    const framesim::FingerCentres centres{tail.word(), tail.word()};
    framesim::reportedPoint(record.data(), centres);
    std::vector<framesim::SensorObject> objects[2];
    for (auto& sensor : objects) {
        const int count = tail.byte() % 6;
        for (int k = 0; k < count; ++k) {
            sensor.push_back({tail.word(), tail.word(), tail.byte()});
        }
    }
    framesim::keysTouched(record.data(), objects[0], objects[1]);
}

// The key calibration's store of the key block into the record, from measured centres.
void PutKeys(ConfigRecord record, Tail& tail) {
    KeyLayout layout;
    for (int side = 0; side < KeyLayout::kSides; ++side) {
        layout.groups[side] = tail.byte() % (KeyLayout::kMaxGroups + 1);
        for (auto& keys : layout.keys[side]) {
            keys = tail.byte() % 9;
        }
    }
    if (CheckKeyLayout(layout) != KeyLayoutFault::None) {
        return;
    }
    Captures left{};
    Captures right{};
    for (std::size_t i = 0; i < left.size(); ++i) {
        left[i].blobs[0].centre = tail.word();
        right[i].blobs[0].centre = tail.word();
    }
    KeyCalibrationThread::PutKeyBlock(record, layout, 1920, 1080, left, right);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    ConfigRecord record{};
    const std::size_t taken = std::min(size, record.size());
    std::memcpy(record.data(), data, taken);
    Tail tail(data + taken, size - taken);
    ReadBlocks(record);
    ReadAsFrame(record, tail);
    PutKeys(record, tail);
    return 0;
}

#include "KeyCalibrationThread.h"

#include <QDebug>
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "DeviceConfig.h"
#include "KeyPlan.h"
#include "SensorModel.h"
#include "Triangulate.h"

Captures leftKeyCaptures{};
Captures rightKeyCaptures{};

namespace {

constexpr int kLineMiddle = 320;
constexpr int kTargetsPerGroup = 3;

// Moves the object whose centre is nearest the middle of the line to entry 0 (the earlier one
// on a tie); only the five stored objects are walked, whatever count the record carries.
void KeepMiddleObject(SensorCapture& record) {
    const int objects = std::min<int>(record.count, kMaxObjects);
    int best = -1;
    int bestDistance = 2 * kLineMiddle;
    for (int k = 0; k < objects; ++k) {
        const int distance = std::abs(record.blobs[k].centre - kLineMiddle);
        if (distance < bestDistance) {
            best = k;
            bestDistance = distance;
        }
    }
    if (best > 0) {
        record.blobs[0] = record.blobs[best];
    }
}

// Halves away from zero. A camera model from a damaged record can give points far beyond any
// screen (or none at all): they are held at 2^20 pixels either way, so that the key rectangles
// made from them stay in range too.
std::int32_t RoundPixel(float value) {
    constexpr float kLimit = 1 << 20;
    if (std::isnan(value)) {
        return 0;
    }
    const float rounded = value > 0 ? value + 0.5f : value - 0.5f;
    return std::int32_t(std::clamp(rounded, -kLimit, kLimit));
}

}  // namespace

KeyCalibrationThread::KeyCalibrationThread(QObject* parent, const KeyLayout& layout)
    : PointCaptureThread(parent, leftKeyCaptures, rightKeyCaptures), layout_(layout) {}

std::vector<TargetPoint> KeyCalibrationThread::layTargets(int width, int height) {
    std::vector<TargetPoint> points;
    for (const KeyTarget& target : PlanKeys(layout_, width, height).targets) {
        points.push_back(target.point);
    }
    return points;
}

void KeyCalibrationThread::PutKeyBlock(ConfigRecord& record, const KeyLayout& layout, int width,
                                       int height, Captures& left, Captures& right) {
    const SensorModel model(RecordBlocks::GetModel(record));
    const float scale = float(model.Scale()) / 1024.0f;
    const float leftOffset = float(model.AngleOffset(Sensor::Left)) / 1024.0f;
    const float rightOffset = float(model.AngleOffset(Sensor::Right)) / 1024.0f;
    RecordBlocks::PutKeyModel(record, model.bytes());
    const RecordBlocks::KeySide sides[] = {RecordBlocks::LeftKeys, RecordBlocks::RightKeys};
    for (int side = 0; side < KeyLayout::kSides; ++side) {
        RecordBlocks::PutKeyTotal(record, sides[side], std::uint16_t(layout.sideTotal(side)));
    }

    const std::vector<KeyTarget> targets = PlanKeys(layout, width, height).targets;
    std::vector<TargetPoint> measured;
    for (std::size_t i = 0; i < targets.size() && i < left.size(); ++i) {
        KeepMiddleObject(left[i]);
        KeepMiddleObject(right[i]);
        const ScreenPoint point =
            Triangulate(model, left[i].blobs[0].centre, right[i].blobs[0].centre, scale, leftOffset,
                        rightOffset);
        measured.push_back({RoundPixel(point.x), RoundPixel(point.y)});
    }

    int next[KeyLayout::kSides] = {0, 0};
    for (std::size_t g = 0; g + kTargetsPerGroup <= measured.size(); g += kTargetsPerGroup) {
        const int side = targets[g].side;
        for (const RecordBlocks::KeyRect& rect :
             GroupKeyRects(measured[g], measured[g + 1], measured[g + 2], targets[g].groupKeys)) {
            RecordBlocks::PutKeyRect(record, sides[side], next[side]++, rect);
        }
    }
}

bool KeyCalibrationThread::finish() {
    // The other jobs' blocks are written back as the frame holds them: a record that could not
    // be read whole is not stored at all.
    if (!ReadConfigRecordRetrying(configRecord)) {
        qDebug("KeyCalibrationThread: the configuration record could not be read; nothing stored");
        reportNotStored();
        return false;
    }
    PutKeyBlock(configRecord, layout_, screenWidth(), screenHeight(), leftKeyCaptures,
                rightKeyCaptures);
    return storeRecord(configRecord).stored();
}

/*
 * Keeps the fingers on the board by number and shows each one through both cameras: CameraView
 * gives a finger's shadow on a sensor line, and SensorImage turns shadows into levels or painted
 * pixels. objects sorts and merges overlapping shadows before measuring them, while paint draws
 * the unmerged shadows.
 */
#include "BoardScene.h"

#include <algorithm>
#include <cmath>

namespace framesim {

BoardScene::BoardScene(const FrameDescription& description)
    : cameras_{CameraView(description, 0), CameraView(description, 1)},
      images_{SensorImage(description, 0, cameras_[0]), SensorImage(description, 1, cameras_[1])} {}

bool BoardScene::touch(int finger, double x, double y) {
    // Fingers 1 to 9 only; a NaN or infinite point is refused before it can reach a camera.
    // Touching a finger that is already down moves it.
    if (finger < 1 || finger > kMaxFingers || !std::isfinite(x) || !std::isfinite(y)) {
        return false;
    }
    fingers_[finger] = {x, y};
    return true;
}

void BoardScene::release(int finger) {
    // Releasing a finger that is not down changes nothing.
    fingers_.erase(finger);
}

void BoardScene::releaseAll() {
    fingers_.clear();
}

std::vector<FingerShadow> BoardScene::shadows(int sensor) const {
    std::vector<FingerShadow> result;
    for (const auto& entry : fingers_) {
        // A finger this camera does not see leaves no shadow; the rest follow in finger-number
        // order.
        if (const auto shadow = cameras_[sensor].look(entry.second.x, entry.second.y)) {
            result.push_back(*shadow);
        }
    }
    return result;
}

std::optional<FingerCentres> BoardScene::fingerCentres(int finger) const {
    const auto found = fingers_.find(finger);
    if (found == fingers_.end()) {
        return std::nullopt;
    }
    const FingerPoint& point = found->second;
    // Both cameras must see the finger, or there are no centres.
    const auto left = cameras_[0].look(point.x, point.y);
    const auto right = cameras_[1].look(point.x, point.y);
    if (!left || !right) {
        return std::nullopt;
    }
    // Each centre is rounded to the nearest whole half pixel.
    return FingerCentres{static_cast<std::uint16_t>(std::lround(left->centre)),
                         static_cast<std::uint16_t>(std::lround(right->centre))};
}

std::vector<SensorObject> BoardScene::objects(int sensor, std::uint16_t lineStart,
                                              std::uint8_t exposure,
                                              const BandWindows& windows) const {
    std::vector<FingerShadow> spans = shadows(sensor);
    // With spans sorted by centre, each one only needs comparing with the last merged span.
    std::sort(spans.begin(), spans.end(),
              [](const FingerShadow& a, const FingerShadow& b) { return a.centre < b.centre; });
    std::vector<FingerShadow> merged;
    for (const FingerShadow& span : spans) {
        if (!merged.empty() &&
            merged.back().centre + merged.back().halfWidth >= span.centre - span.halfWidth) {
            FingerShadow& last = merged.back();
            const double low = last.centre - last.halfWidth;
            const double high =
                std::max(last.centre + last.halfWidth, span.centre + span.halfWidth);
            last = {(low + high) / 2, (high - low) / 2};
        } else {
            merged.push_back(span);
        }
    }
    std::vector<SensorObject> result;
    for (const FingerShadow& shadow : merged) {
        const double level = images_[sensor].shadowLevel(shadow, lineStart, exposure, windows);
        // Merged shadows fainter than kFaintestLevel are not reported.
        if (level < kFaintestLevel) {
            continue;
        }
        result.push_back({static_cast<std::uint16_t>(std::lround(shadow.centre)),
                          static_cast<std::uint16_t>(std::max(1L, std::lround(shadow.halfWidth))),
                          static_cast<std::uint8_t>(std::lround(level))});
    }
    return result;
}

void BoardScene::paint(int sensor, std::uint8_t* image, std::uint16_t lineStart,
                       std::uint8_t exposure, std::uint32_t noiseSeed) const {
    // Painting uses the raw shadows; merging applies only to the reported objects.
    images_[sensor].paint(image, lineStart, exposure, shadows(sensor), noiseSeed);
}

}  // namespace framesim

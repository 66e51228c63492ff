#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <vector>

#include "CameraView.h"
#include "FrameDescription.h"
#include "SensorImage.h"

namespace framesim {

// One object as a sensor reports it: centre and half-width in half pixels, and its level (the
// grey its shadow takes from the backlight).
struct SensorObject {
    std::uint16_t centre;
    std::uint16_t halfWidth;
    std::uint8_t level;
};

struct FingerPoint {
    double x;
    double y;
};

// The centre each sensor reports for one finger on its own, in whole half pixels.
struct FingerCentres {
    std::uint16_t left;
    std::uint16_t right;
};

// The fingers on the board and what each sensor makes of them.
class BoardScene {
public:
    static constexpr int kMaxFingers = 9;  // numbered 1 to 9
    // A shadow fainter than this is lost in the sensor's noise.
    static constexpr double kFaintestLevel = 24;

    explicit BoardScene(const FrameDescription& description);

    // False for a finger number out of range or a point that is not finite.
    bool touch(int finger, double x, double y);
    void release(int finger);
    void releaseAll();
    const std::map<int, FingerPoint>& fingers() const { return fingers_; }
    // None when the finger is not on the board or a camera does not see it.
    std::optional<FingerCentres> fingerCentres(int finger) const;

    // The objects a sensor with this line start, exposure and detection windows sees, in
    // centre order; fingers whose shadows overlap on its line are one object to it.
    std::vector<SensorObject> objects(int sensor, std::uint16_t lineStart, std::uint8_t exposure,
                                      const BandWindows& windows) const;
    void paint(int sensor, std::uint8_t* image, std::uint16_t lineStart, std::uint8_t exposure,
               std::uint32_t noiseSeed) const;
    const SensorImage& sensorImage(int sensor) const { return images_.at(sensor); }

private:
    std::vector<FingerShadow> shadows(int sensor) const;

    std::array<CameraView, kSensorCount> cameras_;
    std::array<SensorImage, kSensorCount> images_;
    std::map<int, FingerPoint> fingers_;
};

}  // namespace framesim

#pragma once

#include <array>
#include <cstdint>

// The two cameras, numbered as the frame numbers its sensors.
enum class Sensor { Left = 1, Right = 2 };

// The 16-point calibration grid: 4 rows of 4 targets.
constexpr int kGridPointCount = 16;

// A point on the screen in whole pixels (calibration targets, stored grid points).
struct TargetPoint {
    int32_t x;
    int32_t y;
};

// A point on the screen as the triangulation gives it.
struct ScreenPoint {
    float x;
    float y;
};

// One sensor's object centre for each grid target, in half pixels of its 640-pixel line.
using SensorCentres = std::array<uint16_t, kGridPointCount>;
using GridTargets = std::array<TargetPoint, kGridPointCount>;

// The camera model computes with this value of pi; results must not move with a better one.
constexpr double kPi = 3.14159265;

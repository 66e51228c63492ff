#pragma once

#include <memory>
#include <mutex>

#include "SignalSettings.h"

// The latest image of each sensor and the background image taken on request. The signal window
// allocates them when it starts and releases them when it ends; the image worker writes them
// and the painter reads them. Images go in and out as whole copies under a short lock, so the
// painter never sees an image half written. While no blocks are allocated every transfer does
// nothing and reports false.
class ImageBuffers {
public:
    enum class Allocation { Done, LiveFailed, BackgroundFailed };

    // Allocates the four blocks, all zero. Blocks already held are zeroed again.
    Allocation allocate();
    void release();

    // Copies an image into the live block of the sensor.
    bool storeLive(int sensor, const SensorImage& image);
    // Copies the live block of the sensor out.
    bool loadLive(int sensor, SensorImage& image) const;
    // The background of both sensors becomes a copy of their live images.
    bool copyLiveToBackground();

    struct Snapshot {
        std::array<SensorImage, kSensorCount> live;
        std::array<SensorImage, kSensorCount> background;
    };
    // Copies all four blocks out.
    bool snapshot(Snapshot& copy) const;

private:
    using Pair = std::array<SensorImage, kSensorCount>;
    mutable std::mutex mutex_;
    std::unique_ptr<Pair> live_;
    std::unique_ptr<Pair> background_;
};

// g_ImageBuffer and g_ImageBufferBK of both sensors.
extern ImageBuffers imageBuffers;

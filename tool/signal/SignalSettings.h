#pragma once

#include <array>
#include <cstdint>
#include <mutex>

#include "DeviceConfig.h"

// The two camera sensors and the grey image each of them delivers: 24 rows of 640 columns, one
// byte per pixel, row after row.
enum SensorIndex : int { SENSOR_LEFT = 0, SENSOR_RIGHT = 1 };
constexpr int kSensorCount = 2;
constexpr int kImageRows = 24;
constexpr int kImageColumns = 640;
constexpr int kImageBytes = kImageRows * kImageColumns;
using SensorImage = std::array<std::uint8_t, kImageBytes>;

// The adjustment picks a three-row window in every band of 32 columns.
constexpr int kBandWidth = 32;
constexpr int kBandCount = kImageColumns / kBandWidth;
constexpr int kBandWindowRows = 3;
constexpr int kLastBandRow = kImageRows - kBandWindowRows;
using BandRows = std::array<std::uint8_t, kBandCount>;

// The signal settings of one sensor as the tool holds them until they are stored in the
// configuration record.
struct SignalSettings {
    std::uint8_t exposure = 0;
    std::uint8_t exposureExtra = 0;  // stored with the exposure, never shown
    // Per column, the top row of the window chosen for the column's band.
    std::array<std::uint8_t, kImageColumns> bandRow{};
    std::uint16_t lineStart = 0;  // sensor line at which the image window starts
    std::uint16_t columnStart = 0;
    std::uint16_t columnEnd = 0;

    // Every column takes the row of its band.
    void setBandRows(const BandRows& rows);
    // The row of each band, read at the band's first column.
    BandRows bandRows() const;
};

// Copies line start, exposure, its extra byte and the column range of a sensor into their
// places in a configuration record; with withBandRows also the band rows.
void PutSettingsInRecord(const SignalSettings& settings, int sensor, ConfigRecord& record,
                         bool withBandRows);
// The settings of a sensor as a record holds them.
SignalSettings SettingsFromRecord(const ConfigRecord& record, int sensor);

// The settings of both sensors, shared by the image worker, the number boxes and the painter.
// Each access copies under a short lock, so no reader ever sees a half-written value.
class SharedSignalSettings {
public:
    SignalSettings get(int sensor) const;
    void set(int sensor, const SignalSettings& settings);
    // Runs change on the sensor's settings under the lock.
    template <typename Change>
    void update(int sensor, Change change) {
        std::lock_guard<std::mutex> lock(mutex_);
        change(settings_.at(sensor));
    }
    // Both sensors back to all zero.
    void clear();

private:
    mutable std::mutex mutex_;
    std::array<SignalSettings, kSensorCount> settings_{};
};

extern SharedSignalSettings signalSettings;

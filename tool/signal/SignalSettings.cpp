#include "SignalSettings.h"

#include <algorithm>

SharedSignalSettings signalSettings;

namespace {

// Where a sensor's fields stand in the configuration record.
struct SensorPlaces {
    int lineStart, exposure, exposureExtra, columnStart, columnEnd, bandRows;
};

constexpr int kSignalBlockSize = 4;
constexpr int kWindowBlockSize = 33;
constexpr int kBandRowsInWindowBlock = 13;

SensorPlaces PlacesOf(int sensor) {
    const int signal = ConfigRecordOffset::SignalValues + kSignalBlockSize * sensor;
    const int window = ConfigRecordOffset::WindowBlocks + kWindowBlockSize * sensor;
    return {signal, signal + 2, signal + 3, window, window + 2, window + kBandRowsInWindowBlock};
}

void Put16(ConfigRecord& record, int offset, std::uint16_t value) {
    record[offset] = std::uint8_t(value);
    record[offset + 1] = std::uint8_t(value >> 8);
}

std::uint16_t Get16(const ConfigRecord& record, int offset) {
    return std::uint16_t(record[offset] | record[offset + 1] << 8);
}

}  // namespace

void SignalSettings::setBandRows(const BandRows& rows) {
    for (int column = 0; column < kImageColumns; ++column) {
        bandRow[column] = rows[column / kBandWidth];
    }
}

BandRows SignalSettings::bandRows() const {
    BandRows rows{};
    for (int band = 0; band < kBandCount; ++band) {
        rows[band] = bandRow[band * kBandWidth];
    }
    return rows;
}

void PutSettingsInRecord(const SignalSettings& settings, int sensor, ConfigRecord& record,
                         bool withBandRows) {
    const SensorPlaces places = PlacesOf(sensor);
    Put16(record, places.lineStart, settings.lineStart);
    record[places.exposure] = settings.exposure;
    record[places.exposureExtra] = settings.exposureExtra;
    Put16(record, places.columnStart, settings.columnStart);
    Put16(record, places.columnEnd, settings.columnEnd);
    if (withBandRows) {
        const BandRows rows = settings.bandRows();
        std::copy(rows.begin(), rows.end(), record.begin() + places.bandRows);
    }
}

SignalSettings SettingsFromRecord(const ConfigRecord& record, int sensor) {
    const SensorPlaces places = PlacesOf(sensor);
    SignalSettings settings;
    settings.lineStart = Get16(record, places.lineStart);
    settings.exposure = record[places.exposure];
    settings.exposureExtra = record[places.exposureExtra];
    settings.columnStart = Get16(record, places.columnStart);
    settings.columnEnd = Get16(record, places.columnEnd);
    BandRows rows{};
    std::copy_n(record.begin() + places.bandRows, kBandCount, rows.begin());
    settings.setBandRows(rows);
    return settings;
}

SignalSettings SharedSignalSettings::get(int sensor) const {
    std::lock_guard<std::mutex> lock(mutex_);
    return settings_.at(sensor);
}

void SharedSignalSettings::set(int sensor, const SignalSettings& settings) {
    std::lock_guard<std::mutex> lock(mutex_);
    settings_.at(sensor) = settings;
}

void SharedSignalSettings::clear() {
    std::lock_guard<std::mutex> lock(mutex_);
    settings_ = {};
}

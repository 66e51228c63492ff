/*
 * Converts one sensor's settings to and from a configuration record, and keeps the settings of
 * both sensors in the global signalSettings object. bandRow has one entry per column. It is filled
 * from one row per 32-column band and read back at each band's first column, so a round trip
 * through a record keeps one value per band. Every access to signalSettings goes through its
 * mutex.
 */
#include "SignalSettings.h"

#include "RecordBlocks.h"

SharedSignalSettings signalSettings;

void SignalSettings::setBandRows(const BandRows& rows) {
    for (int column = 0; column < kImageColumns; ++column) {
        // Integer division maps columns 0–31 to band 0, 32–63 to band 1, 64–95 to band 2, and so
        // on.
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

static_assert(kBandCount == RecordBlocks::kBandSampleCount, "one band sample per band");

void PutSettingsInRecord(const SignalSettings& settings, int sensor, ConfigRecord& record,
                         bool withBandRows) {
    RecordBlocks::PutSensorSignal(record, sensor,
                                  {settings.lineStart, settings.exposure, settings.exposureExtra});
    RecordBlocks::PutColumns(record, sensor, {settings.columnStart, settings.columnEnd});
    if (withBandRows) {
        RecordBlocks::PutBandSamples(record, sensor, settings.bandRows());
    }
}

SignalSettings SettingsFromRecord(const ConfigRecord& record, int sensor) {
    const RecordBlocks::SensorSignal signal = RecordBlocks::GetSensorSignal(record, sensor);
    const RecordBlocks::ColumnRange columns = RecordBlocks::GetColumns(record, sensor);
    SignalSettings settings;
    settings.lineStart = signal.signalValue;
    settings.exposure = signal.exposure;
    settings.exposureExtra = signal.exposureExtra;
    settings.columnStart = columns.start;
    settings.columnEnd = columns.end;
    // Band rows are always read from the record, even when PutSettingsInRecord was called without
    // them.
    settings.setBandRows(RecordBlocks::GetBandSamples(record, sensor));
    return settings;
}

SignalSettings SharedSignalSettings::get(int sensor) const {
    std::lock_guard<std::mutex> lock(mutex_);
    // at throws std::out_of_range for any sensor other than 0 or 1.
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

#include "AutoAdjustSensor.h"

#include <chrono>
#include <thread>

#include "FindBandRows.h"
#include "HidCommands.h"
#include "ImageBuffers.h"
#include "ReadSensorImage.h"
#include "SignalFlags.h"
#include "SignalSettings.h"

namespace {

// Sensor registers and the values the frame's searches take.
constexpr int kEnableRegister = 71;
constexpr unsigned char kEnableAll = 0xFF;
constexpr int kBandRowRegister = 54;
constexpr int kLineSearchLow = 200;
constexpr int kLineSearchHigh = 300;
constexpr int kExposureSearchLow = 150;
constexpr int kExposureSearchHigh = 490;
constexpr auto kBandWritePause = std::chrono::milliseconds(5);

bool Fail() {
    StopAcquisition();
    return false;
}

// A fresh image into the sensor's live block, its band rows into the settings and the sensor.
// False when the image could not be read: band rows from a broken image would be stored.
bool AdjustBandRows(int sensor) {
    SensorImage image{};
    imageBuffers.loadLive(sensor, image);  // rows a stopped read leaves keep the shown image
    const bool read = ReadSensorImage(image, sensor) == 0;
    imageBuffers.storeLive(sensor, image);
    if (!read) {
        return false;
    }
    if (!AcquisitionRunning()) {
        return true;
    }
    BandRows rows{};
    FindBandRows(image, rows);
    signalSettings.update(sensor, [&rows](SignalSettings& settings) {
        settings.setBandRows(rows);
        settings.columnStart = 0;
        settings.columnEnd = kImageColumns - 1;
    });
    for (int band = 0; band < kBandCount && AcquisitionRunning(); ++band) {
        // The sensor counts its rows from 1.
        const unsigned char window[3] = {std::uint8_t(band), std::uint8_t(rows[band] + 1),
                                         std::uint8_t(rows[band] + 1)};
        HidWriteSensorRegister(sensor, kBandRowRegister, window, sizeof window);
        std::this_thread::sleep_for(kBandWritePause);
    }
    return true;
}

}  // namespace

bool AutoAdjustSensor(int sensor) {
    if (HidWriteSensorRegister(sensor, kEnableRegister, &kEnableAll, 1) != HidOk) {
        return Fail();
    }
    if (!AcquisitionRunning()) {
        return true;
    }
    std::uint16_t lineStart = 0;
    if (HidFindLineStart(sensor, kLineSearchLow, kLineSearchHigh, lineStart) != HidOk) {
        return Fail();
    }
    if (!AcquisitionRunning()) {
        return true;
    }
    const bool lineStartTaken = HidSetSignalValue(sensor, lineStart) == HidOk;
    signalSettings.update(
        sensor, [lineStart](SignalSettings& settings) { settings.lineStart = lineStart; });
    if (!lineStartTaken) {
        return Fail();
    }
    if (!AcquisitionRunning()) {
        return true;
    }
    if (!AdjustBandRows(sensor)) {
        return Fail();
    }

    // Asked even when the image read above was stopped.
    std::uint8_t exposure = 0;
    std::uint8_t exposureExtra = 0;
    const bool exposureRead = HidReadExposure(sensor, kExposureSearchLow, kExposureSearchHigh,
                                              exposure, exposureExtra) == HidOk;
    if (exposureRead) {
        signalSettings.update(sensor, [exposure, exposureExtra](SignalSettings& settings) {
            settings.exposure = exposure;
            settings.exposureExtra = exposureExtra;
        });
    } else {
        Fail();
    }
    PutSettingsInRecord(signalSettings.get(sensor), sensor, configRecord, AcquisitionRunning());
    return exposureRead;
}

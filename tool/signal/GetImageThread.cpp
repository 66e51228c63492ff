#include "GetImageThread.h"

#include "AutoAdjustSensor.h"
#include "DeviceConfig.h"
#include "HidCmd.h"
#include "HidCommands.h"
#include "ImageBuffers.h"
#include "ReadSensorImage.h"
#include "SignalFlags.h"
#include "ToolCodes.h"

namespace {

constexpr int kPassPauseMs = 10;
// The background is the image of this image pass after the request.
constexpr int kBackgroundPass = 4;

}  // namespace

GetImageThread::GetImageThread(QObject* parent) : StoringThread(parent) {}

void GetImageThread::onStopRequested() {
    StopAcquisition();
}

void GetImageThread::work() {
    backgroundCount_ = 0;
    while (!stopRequested()) {
        runPass();
    }
}

void GetImageThread::runPass() {
    if (deviceType == DeviceNone) {
        StopAcquisition();
    }
    msleep(kPassPauseMs);
    if (imageRun == 1) {
        imageStep();
    }
    if (saveRequest.exchange(0) == 1) {
        saveStep();
    }
    if (adjustRun == 1) {
        adjustStep();
    }
}

void GetImageThread::imageStep() {
    for (int sensor = 0; sensor < kSensorCount; ++sensor) {
        if (sensor > 0 && imageRun == 0) {
            break;
        }
        if (ReadSensorImage(image_, sensor) != 0) {
            emit sendData(Code::CommandFailed);
            imageRun = 0;
        }
        // A partly read image is shown too; the next pass replaces it.
        imageBuffers.storeLive(sensor, image_);
    }
    if (backgroundRequest == 1 && ++backgroundCount_ >= kBackgroundPass) {
        imageBuffers.copyLiveToBackground();
        backgroundRequest = 0;
        backgroundCount_ = 0;
    }
    if (adjustSucceeded.exchange(0) == 1) {
        emit sendData(Code::FirstAdjustedImage);
    }
    frameReady = 1;
    emit sendData(Code::ImagePass);
}

void GetImageThread::saveStep() {
    StopAcquisition();
    // Band rows stay as the record buffer holds them.
    for (int sensor = 0; sensor < kSensorCount; ++sensor) {
        PutSettingsInRecord(signalSettings.get(sensor), sensor, configRecord, false);
    }
    const bool stored = storeRecord(configRecord).stored();
    backgroundRequest = 0;
    emit sendData(stored ? Code::Saved : Code::CommandFailed);
}

void GetImageThread::adjustStep() {
    adjustSucceeded = 0;
    // Nothing is stored from a record that could not be read whole.
    if (!ReadConfigRecordRetrying(configRecord)) {
        StopAcquisition();
        emit sendData(Code::CommandFailed);
        return;
    }
    for (int sensor = 0; sensor < kSensorCount; ++sensor) {
        if (!AcquisitionRunning()) {
            continue;
        }
        if (!AutoAdjustSensor(sensor)) {
            emit sendData(Code::CommandFailed);
        }
    }
    // A failure or a stop leaves the frame's record as it was.
    if (!AcquisitionRunning()) {
        return;
    }
    if (!storeRecord(configRecord).stored()) {
        StopAcquisition();
        emit sendData(Code::CommandFailed);
        return;
    }
    frameReady = 1;
    adjustSucceeded = 1;
    adjustRun = 0;
    backgroundRequest = 1;
    emit sendData(Code::Adjusted);
}

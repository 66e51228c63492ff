#include "AdjustBoundaryThread.h"

#include <QDebug>

#include "BoundaryLayout.h"
#include "DeviceConfig.h"
#include "SignalSettings.h"

AdjustBoundaryThread::AdjustBoundaryThread(QObject* parent)
    : PointCaptureThread(parent, leftCaptures, rightCaptures) {}

std::vector<TargetPoint> AdjustBoundaryThread::layTargets(int width, int height) {
    const auto targets = BoundaryTargets(width, height);
    return {targets.begin(), targets.end()};
}

bool AdjustBoundaryThread::finish() {
    const BoundaryColumns columns = ComputeBoundary(leftCaptures, rightCaptures);
    const RecordBlocks::ColumnRange perSensor[kSensorCount] = {columns.left, columns.right};
    // The other jobs' blocks are written back as the frame holds them: a record that could not
    // be read whole is not stored at all.
    if (!ReadConfigRecordRetrying(configRecord)) {
        qDebug("AdjustBoundaryThread: the configuration record could not be read; nothing stored");
        reportNotStored();
        return false;
    }
    for (int sensor = 0; sensor < kSensorCount; ++sensor) {
        RecordBlocks::PutColumns(configRecord, sensor, perSensor[sensor]);
    }
    if (!storeRecord(configRecord).stored()) {
        return false;
    }
    // The live display goes on with the columns the frame now holds.
    for (int sensor = 0; sensor < kSensorCount; ++sensor) {
        signalSettings.update(sensor, [&](SignalSettings& settings) {
            settings.columnStart = perSensor[sensor].start;
            settings.columnEnd = perSensor[sensor].end;
        });
    }
    return true;
}

/*
 * Turns the captured 16-point grid into a camera model stored in the frame's configuration record.
 * finish puts both sensors' captures into row order and renumbers them before SaveCalibration16
 * runs. SaveCalibration16 then mirrors the right sensor's rows, keeps one blob per capture, and
 * solves the model. It writes the model, the lens table and the screen size into the record.
 */
#include "CalibrationThread.h"

#include <QDebug>

#include "CalibrationRecords.h"
#include "DeviceConfig.h"
#include "LensTable.h"
#include "RecordBlocks.h"
#include "SolveCalibration.h"

bool CalibrationThread::finish() {
    TransposeToRowOrder(leftCaptures);
    TransposeToRowOrder(rightCaptures);
    RenumberRowOrder(leftCaptures);
    RenumberRowOrder(rightCaptures);
    return SaveCalibration16();
}

bool CalibrationThread::SaveCalibration16() {
    MirrorRows(rightCaptures);
    PickCalibrationBlob(leftCaptures);
    PickCalibrationBlob(rightCaptures);
    SensorModel model;
    // The solver gets the chosen centres of each sensor and both target sets; any outcome other
    // than Solved stops here, before the record is read.
    if (SolveCalibration(model, CentresOf(leftCaptures), CentresOf(rightCaptures), gridTargets,
                         mirroredGridTargets) != SolveOutcome::Solved) {
        qDebug("SaveCalibration16: no camera model fits the samples; nothing stored");
        reportNotStored();
        return false;
    }
    // The other jobs' blocks are written back as the frame holds them: a record that could not
    // be read whole is not stored at all.
    if (!ReadConfigRecordRetrying(configRecord)) {
        qDebug("SaveCalibration16: the configuration record could not be read; nothing stored");
        reportNotStored();
        return false;
    }
    RecordBlocks::PutLensTable(configRecord, lensTable);
    RecordBlocks::PutScreenSize(configRecord,
                                {std::uint16_t(screenWidth()), std::uint16_t(screenHeight())});
    RecordBlocks::PutModel(configRecord, model.bytes());
    return storeRecord(configRecord, true).stored();
}

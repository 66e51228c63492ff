/*
 * Measures a calibration check against the model the frame holds. ModelOf accepts a record only if
 * the record is valid, its lens table equals the tool's and its model is usable. Refusal uses
 * ModelOf to tell the opener which text to show before a check starts. At the end of the run,
 * finish measures each target's touch with that model into result_ and logs a summary.
 */
#include "CheckCaptureThread.h"

#include <QDebug>
#include <algorithm>

#include "CalibrationRecords.h"
#include "FrameReport.h"
#include "LensTable.h"
#include "RecordBlocks.h"
#include "ToolCodes.h"

std::optional<SensorModel> CheckCaptureThread::ModelOf(const ConfigRecord& record) {
    if (!IsConfigRecordValid(record)) {
        return std::nullopt;
    }
    const RecordBlocks::LensTable lens = RecordBlocks::GetLensTable(record);
    // std::equal over both ranges also requires equal lengths, so a table of another size fails
    // too.
    if (!std::equal(lens.begin(), lens.end(), lensTable.begin(), lensTable.end())) {
        return std::nullopt;
    }
    const SensorModel model(RecordBlocks::GetModel(record));
    if (!FrameReport(model).usable()) {
        return std::nullopt;
    }
    return model;
}

int CheckCaptureThread::Refusal(bool read) {
    if (!read) {
        return Text::NoValidRecord;
    }
    if (!ModelOf(configRecord)) {
        qDebug("calibration check: the record holds no camera model");
        return Text::CheckNoModel;
    }
    return -1;
}

std::vector<CheckPoint> CheckCaptureThread::Measure(const SensorModel& model, const Captures& left,
                                                    const Captures& right,
                                                    const CaptureTargets& targets, int count) {
    const FrameReport frame(model);
    std::vector<CheckPoint> points;
    // Never more than kMaxCalibrationPoints entries, however large count is.
    for (int i = 0; i < std::min<int>(count, kMaxCalibrationPoints); ++i) {
        CheckPoint point{targets[i], CheckPoint::NotSeen, {0, 0}};
        // A target that either sensor saw nothing for stays NotSeen. If both saw something but the
        // frame gives no point, the target is NoPoint with (0,0).
        if (left[i].count != 0 && right[i].count != 0) {
            const std::optional<ScreenPoint> reported =
                frame.pointFor(left[i].blobs[WidestObject(left[i])].centre,
                               right[i].blobs[WidestObject(right[i])].centre);
            point.state = reported ? CheckPoint::Measured : CheckPoint::NoPoint;
            point.reported = reported.value_or(ScreenPoint{0, 0});
        }
        points.push_back(point);
    }
    return points;
}

bool CheckCaptureThread::finish() {
    const int count = targetCount();
    const std::optional<SensorModel> model = ModelOf(configRecord);
    if (model) {
        result_ = Measure(*model, leftCaptures, rightCaptures, captureTargets, count);
    } else {
        // The opener refuses a record without a model; one that changed under the run gives no
        // point for any touch.
        result_.clear();
        for (int i = 0; i < count; ++i) {
            result_.push_back({captureTargets[i], CheckPoint::NoPoint, {0, 0}});
        }
    }
    const CheckSummary summary(result_);
    QString line = QString("calibration check: %1 points").arg(summary.measured());
    if (summary.measured() > 0) {
        // Mean and worst appear only when some point was measured.
        line += QString::asprintf(", mean %.2f px, worst %.2f px", summary.mean(), summary.worst());
    }
    if (summary.notSeen() + summary.noPoint() > 0) {
        line += QString(", %1 not seen, %2 without a reported point")
                    .arg(summary.notSeen())
                    .arg(summary.noPoint());
    }
    qDebug().noquote() << line;
    // Returns true whatever was measured, as a check stores nothing that could fail.
    return true;
}

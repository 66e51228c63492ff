#pragma once

#include <optional>
#include <vector>

#include "CheckSummary.h"
#include "DeviceConfig.h"
#include "LayoutCaptureThread.h"
#include "SensorModel.h"

// A calibration check: the targets of an N-point layout are touched as in a calibration, and at
// the end each touch is put through the camera model that the frame holds, as the frame does, to
// see how far from its target the frame reports it. Nothing is stored.
class CheckCaptureThread : public LayoutCaptureThread {
    Q_OBJECT
public:
    // The camera model a check computes with: that of a record with the tag, the tool's lens
    // table and a model with a scale. None otherwise: the frame then reports no touch that a
    // check could measure, and only the 16-point calibration makes a model.
    static std::optional<SensorModel> ModelOf(const ConfigRecord& record);
    // Why a check cannot start with the record the opener has just read into configRecord (`read`
    // tells whether it was read whole): the number of the text that says so, or -1 when it can.
    static int Refusal(bool read);
    // For each of the first `count` targets, where the frame reports the touch that was sampled
    // for it (each sensor's widest object).
    static std::vector<CheckPoint> Measure(const SensorModel& model, const Captures& left,
                                           const Captures& right, const CaptureTargets& targets,
                                           int count);

    // The check's points once the run has finished; empty before.
    const std::vector<CheckPoint>& result() const { return result_; }

protected:
    CheckCaptureThread(QObject* parent, int points) : LayoutCaptureThread(parent, points) {}
    bool finish() override;

private:
    std::vector<CheckPoint> result_;
};

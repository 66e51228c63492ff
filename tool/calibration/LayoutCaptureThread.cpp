/*
 * Supplies an N-point job's targets in capture order; the 4- and 16-point jobs also fill
 * gridTargets and its row-mirrored copy.
 */
#include "LayoutCaptureThread.h"

#include "TargetLayouts.h"

LayoutCaptureThread::LayoutCaptureThread(QObject* parent, int points)
    : PointCaptureThread(parent, leftCaptures, rightCaptures), points_(points) {}

std::vector<TargetPoint> LayoutCaptureThread::layTargets(int width, int height) {
    if (points_ == kGridPointCount || points_ == 4) {
        gridTargets = RowOrderGrid(width, height);
        mirroredGridTargets = MirroredRows(gridTargets);
    }
    // points_ must be one of kCalibrationPointCounts, for LayoutFor gives nullptr for any other
    // count.
    return CaptureOrderTargets(*LayoutFor(points_), width, height);
}

/*
 * Runs the full-screen window of an N-point calibration or check. The constructor creates one
 * worker per point count as children of the window and routes each worker's sample notices to
 * recvSubData. It then starts the worker whose point count matches calPointCount, or the 16-point
 * worker when none matches. A check worker also switches the code the window sends when it
 * completes. paintEvent redraws the targets from captureTargets after each sample, with the
 * current target highlighted and a hint placed beside it.
 */
#include "CalibrationWin.h"

#include <QLabel>
#include <QPainter>

#include "Calibration12Thread.h"
#include "Calibration20Thread.h"
#include "Calibration25Thread.h"
#include "Calibration6Thread.h"
#include "Calibration9Thread.h"
#include "CalibrationState.h"
#include "CalibrationThread.h"
#include "CaptureColours.h"
#include "FastCalibrationThread.h"
#include "ToolCodes.h"
#include "ToolSettings.h"

// Set to 1 once a window has been built; nothing in this file clears it.
int CalibrationWin::instanceFlag = 0;

using namespace CaptureColours;

namespace {

// Half the length of each target cross in pixels: a cross runs from x-15 to x+15.
constexpr int kCrossArm = 15;

QPen TargetPen(const QColor& colour) {
    return QPen(colour, 4, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin);
}

void DrawCross(QPainter& painter, TargetPoint at) {
    painter.drawLine(at.x - kCrossArm, at.y, at.x + kCrossArm, at.y);
    painter.drawLine(at.x, at.y - kCrossArm, at.x, at.y + kCrossArm);
}

}  // namespace

CalibrationWin::CalibrationWin(QWidget* parent)
    : CaptureWindow(parent, Qt::Dialog, {Code::CalibrationDone, 1, nullptr}) {
    instanceFlag = 1;
    calPointIndex = 0;
    thread16_ = new CalibrationThread(this);
    threadFast_ = new FastCalibrationThread(this);
    thread25_ = new Calibration25Thread(this);
    thread6_ = new Calibration6Thread(this);
    thread9_ = new Calibration9Thread(this);
    thread12_ = new Calibration12Thread(this);
    thread20_ = new Calibration20Thread(this);
    // findChildren finds the workers because each was created with this window as parent, so this
    // loop must follow their creation.
    for (PointCaptureThread* thread : findChildren<PointCaptureThread*>()) {
        connect(thread, &PointCaptureThread::sendSubData, this, &CalibrationWin::recvSubData);
    }
    // Called only now, as watchStores also finds the workers among the children.
    watchStores();
    running_ = threadFor(calPointCount);
    // qobject_cast gives null unless the chosen worker is a CheckCaptureThread, so only checks end
    // with CheckDone.
    check_ = qobject_cast<CheckCaptureThread*>(running_);
    if (check_ != nullptr) {
        setDoneCode(Code::CheckDone);
    }
    layout_ = LayoutFor(running_->points());
    running_->StartCalibration();
    showOverScreen();
}

// The 16-point worker is the fallback: a count of 16, or any count no other worker has, such as 0,
// picks it.
LayoutCaptureThread* CalibrationWin::threadFor(int points) const {
    LayoutCaptureThread* const threads[] = {threadFast_, thread25_, thread6_,
                                            thread9_,    thread12_, thread20_};
    for (LayoutCaptureThread* thread : threads) {
        if (thread->points() == points) {
            return thread;
        }
    }
    return thread16_;
}

std::vector<CheckPoint> CalibrationWin::checkResult() const {
    return check_ != nullptr ? check_->result() : std::vector<CheckPoint>();
}

int CalibrationWin::targetCount() const {
    return running_->points();
}

TargetPoint CalibrationWin::touchPoint(int index) const {
    return captureTargets[index];
}

void CalibrationWin::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setFont(QFont(toolSettings.m_font.family(), toolSettings.m_font.pointSize() + 4));
    // Once calDone is set, nothing is drawn over the window's white background.
    if (calDone != 0) {
        return;
    }
    painter.setPen(TargetPen(kBorderBlue));
    painter.drawRect(QRect(QPoint(0, 0), QPoint(W - 1, H - 1)));
    showCounts();
    const int current = calPointIndex;
    const int count = targetCount();
    // An index at or past the count means every target is captured and the run is finishing.
    if (current >= count) {
        // A check stores nothing and ends at once.
        if (check_ == nullptr) {
            painter.setPen(QPen(kRed, 1));
            painter.drawText(QRect(QPoint(0, 0), QPoint(W - 1, H - 1)), Qt::AlignCenter,
                             toolSettings.text(Text::SavingCalibration));
        }
        hideHints();
        return;
    }
    const TargetPoint target = captureTargets[current];
    placeHint(PlaceHint(*layout_, current, target, leftPicture_.width(), leftPicture_.height()));
    // While the frame sees a touch, the current cross turns cyan; otherwise it is red with a small
    // 4 px cyan ring at its centre.
    if (touchDown != 0) {
        painter.setPen(TargetPen(kCyan));
        DrawCross(painter, target);
    } else {
        painter.setPen(TargetPen(kRed));
        DrawCross(painter, target);
        painter.setPen(TargetPen(kCyan));
        painter.drawEllipse(
            QRect(QPoint(target.x - 2, target.y - 2), QPoint(target.x + 1, target.y + 1)));
    }
    painter.setPen(TargetPen(kGrey));
    for (int i = 0; i < count; ++i) {
        if (i != current) {
            DrawCross(painter, captureTargets[i]);
        }
    }
}

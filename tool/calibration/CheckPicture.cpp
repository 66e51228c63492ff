/*
 * Draws a calibration check scaled down to the widget. Each target gets a black cross. A target
 * that was not measured also gets a word; a measured one gets an arrow along its error, magnified
 * by arrowScale_ and coloured by whether the error is within CheckSummary's advice limit.
 */
#include "CheckPicture.h"

#include <QPainter>
#include <QtMath>

#include "CaptureColours.h"
#include "ToolCodes.h"
#include "ToolSettings.h"

using namespace CaptureColours;

namespace {

constexpr int kCrossArm = 6;
constexpr double kHeadLength = 8;
constexpr double kHeadAngle = 25;  // degrees between the shaft and each side of the head
const QColor kGood(0, 160, 0);

void DrawCross(QPainter& painter, QPointF at) {
    painter.drawLine(at + QPointF(-kCrossArm, 0), at + QPointF(kCrossArm, 0));
    painter.drawLine(at + QPointF(0, -kCrossArm), at + QPointF(0, kCrossArm));
}

void DrawArrow(QPainter& painter, QPointF from, QPointF to) {
    painter.drawLine(from, to);
    const QPointF shaft = to - from;
    const double length = std::hypot(shaft.x(), shaft.y());
    // Below a pixel the head's direction means nothing, so only the shaft is drawn.
    if (length < 1) {
        return;
    }
    // The head's sides point back along the shaft, 25 degrees either side of its reverse
    // direction, each 8 px long.
    const double back = std::atan2(-shaft.y(), -shaft.x());
    for (double side : {-kHeadAngle, kHeadAngle}) {
        const double angle = back + qDegreesToRadians(side);
        painter.drawLine(to, to + QPointF(std::cos(angle), std::sin(angle)) * kHeadLength);
    }
}

}  // namespace

CheckPicture::CheckPicture(const std::vector<CheckPoint>& points, int screenWidth, int screenHeight,
                           QWidget* parent)
    : QWidget(parent),
      points_(points),
      screenWidth_(screenWidth),
      screenHeight_(screenHeight),
      arrowScale_(ArrowScale(CheckSummary(points).worst(), screenWidth)) {}

int CheckPicture::ArrowScale(double worst, int screenWidth) {
    // For example, on a 1920-wide screen with a worst error of 12 px, largest is 16, so 10 is
    // chosen and the worst arrow is 120 px. Factors above largest are skipped, and 1 remains when
    // even 2 is too much. A worst error of 0 makes largest infinite and gives 100.
    const double largest = 0.1 * screenWidth / worst;
    int chosen = 1;
    for (int factor : {2, 5, 10, 20, 50, 100}) {
        if (factor <= largest) {
            chosen = factor;
        }
    }
    return chosen;
}

void CheckPicture::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(rect(), Qt::white);
    painter.setPen(QPen(kBorderBlue, 2));
    painter.drawRect(rect().adjusted(1, 1, -1, -1));
    // Without a screen size there is no scale to compute, so only the border is drawn.
    if (screenWidth_ <= 0 || screenHeight_ <= 0) {
        return;
    }
    const double sx = double(width()) / screenWidth_;
    const double sy = double(height()) / screenHeight_;
    for (const CheckPoint& point : points_) {
        const QPointF target(point.target.x * sx, point.target.y * sy);
        painter.setPen(QPen(Qt::black, 2));
        DrawCross(painter, target);
        if (point.state != CheckPoint::Measured) {
            painter.setPen(kRed);
            const int word =
                point.state == CheckPoint::NotSeen ? Text::CheckNotSeen : Text::CheckNoPoint;
            painter.drawText(target + QPointF(kCrossArm + 2, -kCrossArm - 2),
                             toolSettings.text(word));
            continue;
        }
        const bool good = CheckSummary::Error(point) <= CheckSummary::kAdviceMeanPixels;
        painter.setPen(QPen(good ? kGood : kRed, 2));
        // The error in screen pixels is scaled by the same factors as the target, then lengthened
        // by arrowScale_.
        const QPointF error(point.reported.x - point.target.x, point.reported.y - point.target.y);
        DrawArrow(painter, target, target + QPointF(error.x() * sx, error.y() * sy) * arrowScale_);
    }
}

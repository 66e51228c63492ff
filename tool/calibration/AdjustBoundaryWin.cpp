/*
 * Draws the boundary adjustment's full-screen board and four corner targets while an
 * AdjustBoundaryThread takes the samples. The constructor connects the worker's sendSubData to
 * recvSubData, starts the worker and then shows the window. Each paint draws the board; until
 * calDone is set it also shows the counts, the hint beside the current target and all four targets
 * from the shared captureTargets, and once calPointIndex passes the last target the hints are
 * hidden.
 */
#include "AdjustBoundaryWin.h"

#include <QLabel>
#include <QPainter>

#include "AdjustBoundaryThread.h"
#include "BoundaryLayout.h"
#include "CalibrationState.h"
#include "CaptureColours.h"
#include "ToolCodes.h"
#include "ToolSettings.h"

int AdjustBoundaryWin::instanceFlag = 0;

using namespace CaptureColours;

namespace {

const QColor kLightGrey(235, 235, 235);
constexpr int kKeyBoxesPerSide = 3;
// Box tops as fractions of the height: with H = 1080 they are 378, 486 and 594, and each box is 54
// high, so neighbours stay 54 pixels apart.
constexpr double kKeyBoxTops[kKeyBoxesPerSide] = {0.35, 0.45, 0.55};
constexpr int kBoundaryPauseMs = 500;

// A QRect built from two points includes both corners, so Corners(0, 0, W - 1, H - 1) covers
// exactly W by H pixels.
QRect Corners(int left, int top, int right, int bottom) {
    return QRect(QPoint(left, top), QPoint(right, bottom));
}

}  // namespace

AdjustBoundaryWin::AdjustBoundaryWin(QWidget* parent)
    : CaptureWindow(parent, Qt::Dialog | Qt::FramelessWindowHint,
                    {Code::BoundaryDone, kBoundaryPauseMs, "boundarywin close"}) {
    instanceFlag = 1;
    // Reset before the worker starts, since the worker raises this shared index as it takes each
    // target.
    calPointIndex = 0;
    thread_ = new AdjustBoundaryThread(this);
    connect(thread_, &AdjustBoundaryThread::sendSubData, this, &AdjustBoundaryWin::recvSubData);
    watchStores();
    thread_->StartCalibration();
    showOverScreen();
}

int AdjustBoundaryWin::targetCount() const {
    return kBoundaryTargetCount;
}

TargetPoint AdjustBoundaryWin::touchPoint(int index) const {
    const TargetPoint corner = captureTargets[index];
    // The centre of the 15-pixel square: 15 / 2 is 7, so a corner at (325, 207) is touched at
    // (332, 214).
    return {corner.x + kBoundaryTargetSize / 2, corner.y + kBoundaryTargetSize / 2};
}

void AdjustBoundaryWin::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    paintBoard(painter);
    if (calDone != 0) {
        return;
    }
    showCounts();
    // Read once, so the bound check and the drawing use the same target even if the worker raises
    // the index meanwhile.
    const int current = calPointIndex;
    if (current < kBoundaryTargetCount) {
        placeHint(PlaceBoundaryHint(current, captureTargets[current], leftPicture_.width(),
                                    leftPicture_.height()));
        paintTargets(painter, current);
    } else {
        hideHints();
    }
}

// The whiteboard: its outline with a wider band at top and bottom, its name in the bands, the
// request to touch the targets, and three edge-key boxes on each side.
void AdjustBoundaryWin::paintBoard(QPainter& painter) const {
    // Margins are 15% of each side; most band sizes below scale with H even horizontally. For 1920
    // by 1080: sx 288, sy 162, thin 35, thick 59.
    const int sx = int(0.15 * W);
    const int sy = int(0.15 * H);
    const QFont& font = toolSettings.m_font;
    painter.setFont(QFont(font.family(), font.pointSize() + 4));
    painter.setPen(QPen(kBorderBlue, 4));
    painter.drawRect(Corners(0, 0, W - 1, H - 1));

    painter.setBrush(kBoardBlue);
    painter.setPen(QPen(kBoardBlue, 1));
    const int topWidth = int(0.044 * H);
    const int topHeight = int(0.04 * H);
    painter.drawRect(sx, sy, topWidth, topHeight);
    painter.drawRect(int(W - 0.044 * H - sx), sy, topWidth, topHeight);
    const int thin = int(0.033 * H);
    const int thick = int(0.055 * H);
    const int verticalY = int(H - 0.055 * H - sy);
    const int bandY = int(H - 0.033 * H - sy);
    painter.drawRect(sx, verticalY, thin, thick);
    painter.drawRect(int(W - 0.033 * H - sx), verticalY, thin, thick);
    painter.drawRect(sx, bandY, thick, thin);
    painter.drawRect(int(W - 0.055 * H - sx), bandY, thick, thin);

    painter.setFont(QFont(font.family(), font.pointSize() + 3));
    painter.drawText(Corners(sx, sy + 2, W - sx - 1, sy + 1 + topHeight), Qt::AlignCenter,
                     toolSettings.text(Text::BoardTop));
    painter.drawText(Corners(sx, bandY, W - sx - 1, bandY + thin - 1), Qt::AlignCenter,
                     toolSettings.text(Text::BoardBottom));
    painter.setPen(QPen(kRed, 1));
    painter.drawText(Corners(sx, sy, W - sx - 1, H - sy - 1), Qt::AlignCenter,
                     toolSettings.text(Text::TouchTheTargets));

    painter.setPen(QPen(kBoardBlue, 1));
    // For the same width and height, BoundaryTargets puts the left and top targets 2 pixels inside
    // leftBandX and topBandY, and the right and bottom squares end 3 pixels short of rightBandX
    // and bandY.
    const int topBandY = int(0.04 * H + sy);
    const int leftBandX = int(0.033 * H + sx);
    const int rightBandX = int(W - 0.033 * H - sx);
    painter.drawLine(sx, sy, W - sx, sy);
    painter.drawLine(sx, topBandY, W - sx, topBandY);
    painter.drawLine(sx, sy, sx, H - sy);
    painter.drawLine(leftBandX, sy, leftBandX, H - sy);
    painter.drawLine(rightBandX, sy, rightBandX, H - sy);
    painter.drawLine(W - sx, sy, W - sx, H - sy);
    painter.drawLine(sx, bandY, W - sx, bandY);
    painter.drawLine(sx, H - sy, W - sx, H - sy);

    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(kBoardBlue, 2));
    const int boxWidth = int(0.07 * H);
    const int boxHeight = int(0.05 * H);
    // The two columns mirror each other: left boxes begin 0.04 H right of sx, and right boxes end
    // 0.04 H left of W - sx.
    const int boxXs[] = {int(0.04 * H + sx), int(W - 0.04 * H - sx - 0.07 * H)};
    for (const int x : boxXs) {
        for (int box = 0; box < kKeyBoxesPerSide; ++box) {
            const QRect rect(x, int(kKeyBoxTops[box] * H), boxWidth, boxHeight);
            painter.drawRect(rect);
            painter.drawText(rect, Qt::AlignCenter, toolSettings.text(Text::FirstKeyBox + box));
        }
    }
}

void AdjustBoundaryWin::paintTargets(QPainter& painter, int current) const {
    for (int i = 0; i < kBoundaryTargetCount; ++i) {
        // Only the current target is coloured: red while waiting, cyan while touchDown says both
        // sensors see something.
        const QColor colour = i != current ? kLightGrey : touchDown != 0 ? kCyan : kRed;
        painter.setPen(QPen(colour, 4));
        const TargetPoint corner = captureTargets[i];
        painter.drawEllipse(Corners(corner.x, corner.y, corner.x + kBoundaryTargetSize,
                                    corner.y + kBoundaryTargetSize));
    }
}

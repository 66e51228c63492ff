#pragma once

#include <QColor>

// The colours every touch-target window paints with.
namespace CaptureColours {
const QColor kBorderBlue(220, 242, 255);  // the window's outline
const QColor kBoardBlue(72, 132, 254);    // the whiteboard picture
const QColor kRed(255, 0, 0);             // the current target, requests to the user
const QColor kCyan(0, 255, 255);          // the current target while the frame sees the finger
const QColor kGrey(182, 182, 182);        // targets not current
}  // namespace CaptureColours

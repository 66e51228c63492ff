#pragma once

#include "CaptureWindow.h"

class AdjustBoundaryThread;
class QPainter;

// The full-screen window of the boundary adjustment: a picture of the whiteboard with four
// targets near its corners. It reports 10 (columns stored) and 15 to its opener, or 15 alone
// when the run was left.
class AdjustBoundaryWin : public CaptureWindow {
    Q_OBJECT
public:
    static int instanceFlag;

    explicit AdjustBoundaryWin(QWidget* parent);

protected:
    int targetCount() const override;
    TargetPoint touchPoint(int index) const override;
    void paintEvent(QPaintEvent* event) override;

private:
    void paintBoard(QPainter& painter) const;
    void paintTargets(QPainter& painter, int current) const;

    AdjustBoundaryThread* thread_;
};

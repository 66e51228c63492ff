#pragma once

#include <QWidget>
#include <vector>

#include "CheckSummary.h"

// The screen in small with the targets of a calibration check: an arrow from each target towards
// where the frame reports its touch, lengthened so that errors of a few pixels show; green when
// the error is within what a good calibration leaves, red beyond. A target that could not be
// measured carries the word that says why.
class CheckPicture : public QWidget {
    Q_OBJECT
public:
    CheckPicture(const std::vector<CheckPoint>& points, int screenWidth, int screenHeight,
                 QWidget* parent);

    // How many times longer than the error the arrows are drawn: a round factor that makes the
    // worst error about a tenth of the screen's width, never below 1.
    static int ArrowScale(double worst, int screenWidth);
    int arrowScale() const { return arrowScale_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::vector<CheckPoint> points_;
    int screenWidth_;
    int screenHeight_;
    int arrowScale_;
};

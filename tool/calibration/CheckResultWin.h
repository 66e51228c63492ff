#pragma once

#include <QDialog>
#include <vector>

#include "CheckSummary.h"

// The result of a calibration check: the mean and the worst error, whether the 16-point
// calibration is advised, and the picture of the targets with their errors; OK closes it.
class CheckResultWin : public QDialog {
    Q_OBJECT
public:
    CheckResultWin(const std::vector<CheckPoint>& points, QWidget* parent = nullptr);
};

#pragma once

#include <QDialog>
#include <vector>

class QRadioButton;

// The small dialog in which the user picks the number of calibration points. Its constructor
// runs it modally; OK writes the choice into calPointCount, any other way out leaves 0 there.
class GetCalibrationNumWin : public QDialog {
    Q_OBJECT
public:
    static int instanceFlag;

    explicit GetCalibrationNumWin(QWidget* parent);

public slots:
    void checkChange();

private:
    struct Choice {
        QRadioButton* button;
        int points;
    };
    std::vector<Choice> choices_;
};

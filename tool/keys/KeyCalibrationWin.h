#pragma once

#include "CaptureWindow.h"
#include "KeyLayout.h"
#include "KeyPlan.h"

class KeyCalibrationThread;
class KeyTestThread;
class QPushButton;

// The full-screen window of the key calibration: a picture of the whiteboard with a box for
// every configured edge key. It asks for three corner points of each key group, and once the
// worker has stored the keys it turns into the key test, which fills the box of the key the
// frame finds touched. It reports 12 (keys stored) and 15 to its opener, 15 alone when the run
// was left, and 13 alone when the settings file holds no key layout that can be calibrated.
class KeyCalibrationWin : public CaptureWindow {
    Q_OBJECT
public:
    static int instanceFlag;

    explicit KeyCalibrationWin(QWidget* parent);

    bool testing() const { return testing_; }

public slots:
    // From the key test worker: repaints and reports the key.
    void recvTestData(int code);

protected:
    int targetCount() const override;
    TargetPoint touchPoint(int index) const override;
    // " SIDE KEY CORNER": which corner of which key the target marks.
    QString targetNote(int index) const override;
    // Keys stored: the window turns into the key test. Otherwise it ends.
    void runFinished() override;
    void paintEvent(QPaintEvent* event) override;

private:
    void refuse();
    void paintBoard(QPainter& painter) const;
    void paintTargets(QPainter& painter, int current) const;
    void paintTouchedKey(QPainter& painter) const;

    KeyLayout layout_;
    KeyPlan plan_;
    KeyCalibrationThread* calibrationThread_ = nullptr;
    KeyTestThread* testThread_;
    QPushButton* okButton_;
    bool testing_ = false;
    int reportedKey_ = -1;
};

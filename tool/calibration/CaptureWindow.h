#pragma once

#include <QDialog>
#include <QPixmap>
#include <QString>

#include "CalibrationTypes.h"
#include "TargetLayouts.h"

class QLabel;
class StoreProgressBar;

// What the calibration window and the boundary window share: a full-screen white window over
// a capture worker, a text label with the object counts, a hint picture beside the current
// target, Escape to leave, Backspace to take the previous target again, and the report of the
// run's end to the opener.
class CaptureWindow : public QDialog {
    Q_OBJECT
public:
    ~CaptureWindow() override;

signals:
    // doneCode when the run completed, then 15 (alone when it did not; after 19 when its store
    // failed).
    void sendData(int code);

public slots:
    // From the worker: 0 a new sample, 1 the job is finished.
    void recvSubData(int code);
    // Stops the worker, closes the window and reports the end; runs once.
    void ReturnSlot();
    // The user ends the run: as ReturnSlot, and its end is a cancel, not a failure.
    void cancel();
    // From the worker's store of the record: how it ended.
    void storeEndedSlot(int outcome, const QString& backupFile);
    // A window manager's close (Alt+F4, the title bar's button) reaches the dialog here: it
    // ends the run as Escape does, not only hides the window over a worker that samples on.
    void reject() override;

protected:
    struct Ending {
        int doneCode;      // sent when the run completed
        int pauseMs;       // between closing and the report
        const char* note;  // debug line when the window closes, or nullptr
    };
    CaptureWindow(QWidget* parent, Qt::WindowFlags flags, const Ending& ending);

    // Targets of the job that runs.
    virtual int targetCount() const = 0;
    // Where a finger touches target `index`.
    virtual TargetPoint touchPoint(int index) const = 0;
    // What the report of a current target adds after its point, for unattended runs.
    virtual QString targetNote(int) const { return {}; }
    // What the window sends its opener when the run completed, from now on.
    void setDoneCode(int code) { ending_.doneCode = code; }
    // The worker reported the end of its run; by default the window ends with it.
    virtual void runFinished() { ReturnSlot(); }

    void keyPressEvent(QKeyEvent* event) override;
    // The text label shows text 23 with the two object counts.
    void showCounts();
    void placeHint(const HintPlacement& placement);
    void hideHints();
    // A top-level window over the whole screen that stays on top, modal.
    void showOverScreen();
    // Follows the stores of every worker of the window (a bar under the middle of the screen
    // shows their progress); called once the workers exist.
    void watchStores();

    int W;
    int H;
    QLabel* textLabel_;
    QLabel* leftHintLabel_;
    QLabel* rightHintLabel_;
    QPixmap leftPicture_;
    QPixmap rightPicture_;

private:
    // For unattended runs: says which target is current and whether the frame sees the touch,
    // whenever either changes.
    void reportProgress();

    Ending ending_;
    StoreProgressBar* storeBar_;
    // Why the run's store did not store, for the user; empty when it stored or never ran.
    QString storeFailure_;
    bool returned_ = false;
    // The user ended the run (Escape, the window's close, OK): its end is no failure.
    bool cancelled_ = false;
    int reportedIndex_ = -1;
    int reportedTouch_ = -1;
};

/*
 * Provides the behaviour the full-screen capture windows share. The constructor sizes the window
 * to the screen, loads the two hint pictures and lays out the count label, the hint labels and the
 * store bar. Subclasses then call watchStores once their workers exist, and showOverScreen to show
 * the window. Worker notices arrive at recvSubData, which repaints and reports on each sample and
 * ends the run on completion. Every way out goes through ReturnSlot, which runs once: it stops the
 * workers, closes the window and sends the opener its codes, ending with JobEnded.
 */
#include "CaptureWindow.h"

#include <QDebug>
#include <QKeyEvent>
#include <QLabel>
#include <algorithm>
#include <thread>

#include "CalibrationState.h"
#include "HidCmd.h"
#include "HidCommands.h"
#include "LanguageTexts.h"
#include "StoreProgressBar.h"
#include "StoreTexts.h"
#include "StoringThread.h"
#include "ToolCodes.h"
#include "ToolSettings.h"
#include "UiScript.h"
#include "WarningBox.h"

// The pictures are compiled into the tool's library; its resources are registered by hand.
// Outside any namespace, as the resource's initialiser is declared here.
static void InitPictures() {
    Q_INIT_RESOURCE(calibration);
}

CaptureWindow::CaptureWindow(QWidget* parent, Qt::WindowFlags flags, const Ending& ending)
    : QDialog(parent, flags), ending_(ending) {
    InitPictures();
    setMouseTracking(true);
    W = LanguageTexts::ScreenWidth(toolSettings);
    H = LanguageTexts::ScreenHeight();
    calStarted = 0;
    calDone = 0;
    touchDown = 0;

    QPalette white = palette();
    white.setColor(QPalette::Window, QColor(255, 255, 255));
    setPalette(white);
    setAutoFillBackground(true);

    leftPicture_ = QPixmap(":/new/prefix1/calibrationL.png");
    rightPicture_ = QPixmap(":/new/prefix1/calibrationR.png");
    textLabel_ = new QLabel(this);
    textLabel_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // The count label starts at H/1.35 and is a twentieth of the screen high: on a 1080-high
    // screen, at y 800 and 54 px high.
    textLabel_->setGeometry(0, int(H / 1.35), W, H / 20);
    showCounts();
    leftHintLabel_ = new QLabel(this);
    leftHintLabel_->setPixmap(leftPicture_);
    leftHintLabel_->setGeometry(20, 20, leftPicture_.width(), leftPicture_.height());
    rightHintLabel_ = new QLabel(this);
    rightHintLabel_->setPixmap(rightPicture_);
    rightHintLabel_->setGeometry(20, 300, rightPicture_.width(), rightPicture_.height());
    storeBar_ = new StoreProgressBar(this);
    // The store bar spans the middle half of the width, just under the centre: on 1920x1080 it
    // sits at x 480, y 594, 960 by 36.
    storeBar_->setGeometry(W / 4, H / 2 + H / 20, W / 2, H / 30);
}

// Also when the opener deletes the window without it having been left: no worker outlives it.
CaptureWindow::~CaptureWindow() {
    StoppableThread::StopAllBelow(this);
}

void CaptureWindow::showOverScreen() {
    setWindowFlags(windowFlags() | Qt::Window | Qt::WindowStaysOnTopHint);
    setWindowModality(Qt::ApplicationModal);
    setGeometry(0, 0, W, H);
    showFullScreen();
}

void CaptureWindow::showCounts() {
    textLabel_->setText(
        toolSettings.text(Text::ExitWithCounts).arg(int(leftBlobCount)).arg(int(rightBlobCount)));
}

void CaptureWindow::placeHint(const HintPlacement& placement) {
    QLabel* shown = placement.leftPicture ? leftHintLabel_ : rightHintLabel_;
    QLabel* hidden = placement.leftPicture ? rightHintLabel_ : leftHintLabel_;
    shown->move(placement.hint.x, placement.hint.y);
    shown->show();
    hidden->hide();
    // As wide as the screen leaves it from where it starts: the text stays on the screen.
    textLabel_->setGeometry(placement.text.x, placement.text.y, std::max(0, W - placement.text.x),
                            H / 20);
    textLabel_->show();
}

void CaptureWindow::hideHints() {
    textLabel_->hide();
    leftHintLabel_->hide();
    rightHintLabel_->hide();
}

void CaptureWindow::recvSubData(int code) {
    if (returned_) {
        return;  // samples still queued when the run ended
    }
    // With no device the run cannot go on, so any notice ends it at once.
    if (deviceType == DeviceNone) {
        ReturnSlot();
        return;
    }
    // Samples before the run has started are neither painted nor reported; codes other than 0 and
    // 1 are ignored.
    if (code == 0 && calStarted != 0) {
        update();
        reportProgress();
    } else if (code == 1) {
        runFinished();
    }
}

void CaptureWindow::ReturnSlot() {
    if (returned_) {
        return;
    }
    // Set first, so a close or reject reached from inside this method returns at the guard above.
    returned_ = true;
    // The worker has ended before the frame is given back: calDone is final from here on.
    StoppableThread::StopAllBelow(this);
    close();
    if (ending_.note != nullptr) {
        qDebug("%s", ending_.note);
    }
    // The pause blocks the GUI thread for pauseMs.
    std::this_thread::sleep_for(std::chrono::milliseconds(ending_.pauseMs));
    // A completed run sends only its done code before JobEnded. Otherwise the frame goes back to
    // normal work mode and the opener hears of a failed store (after a warning) or a failure. A
    // cancel sends nothing but JobEnded.
    if (calDone != 0) {
        emit sendData(ending_.doneCode);
    } else {
        HidSetWorkMode(kWorkModeNormal);
        if (!storeFailure_.isEmpty()) {
            WarningBox(storeFailure_).exec();
            emit sendData(Code::StoreFailed);
        } else if (!cancelled_) {
            emit sendData(Code::JobFailed);
        }
    }
    emit sendData(Code::JobEnded);
}

void CaptureWindow::watchStores() {
    for (StoringThread* thread : findChildren<StoringThread*>()) {
        connect(thread, &StoringThread::storeProgress, storeBar_, &StoreProgressBar::showStep);
        connect(thread, &StoringThread::storeEnded, this, &CaptureWindow::storeEndedSlot);
    }
}

void CaptureWindow::storeEndedSlot(int outcome, const QString& backupFile) {
    storeBar_->ended();
    // The last store to end decides what ReturnSlot reports.
    storeFailure_ = StoreTexts::Failure(StoreOutcome(outcome), backupFile);
}

void CaptureWindow::cancel() {
    // The window's own close at the end comes back here through reject(): no cancel then.
    if (!returned_) {
        cancelled_ = true;
    }
    ReturnSlot();
}

void CaptureWindow::reject() {
    // cancel runs ReturnSlot first, so the worker is stopped before the dialog's own reject hides
    // the window.
    cancel();
    QDialog::reject();
}

void CaptureWindow::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        cancel();
    } else if (event->key() == Qt::Key_Backspace) {
        // Not while the finished run is being saved: every target is captured then.
        int index = calPointIndex;
        // The compare-exchange steps back one target only if no sample moved the index meanwhile.
        // On a race, or a spurious failure, index reloads and the bounds are checked again. For
        // example, at 3 of 16 the index becomes 2; index 0 or a finished run is left unchanged.
        while (index > 0 && index < targetCount() &&
               !calPointIndex.compare_exchange_weak(index, index - 1)) {
        }
        update();
    }
}

void CaptureWindow::reportProgress() {
    if (!UiScript::Reporting()) {
        return;
    }
    const int index = calPointIndex;
    // Reports go out only on change; reportedIndex_ starts at -1, so the first call reports the
    // current target.
    if (index != reportedIndex_) {
        reportedIndex_ = index;
        if (index < targetCount()) {
            const TargetPoint point = touchPoint(index);
            UiScript::Report(QString("target: %1 %2 %3%4")
                                 .arg(index)
                                 .arg(point.x)
                                 .arg(point.y)
                                 .arg(targetNote(index)));
        } else {
            UiScript::Report("target: none");
        }
    }
    const int touch = touchDown;
    if (touch != reportedTouch_) {
        reportedTouch_ = touch;
        UiScript::Report(touch != 0 ? "touch: down" : "touch: up");
    }
}

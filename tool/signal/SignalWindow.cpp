/*
 * Base of the signal windows. It sets up the screen size, image buffers, view and image worker,
 * turns number-box changes into writes of the shared settings, and routes the codes of the worker
 * and the lock dialog. A derived window must call initSignal before createView, because the view
 * is built from the screen size that initSignal stores. Codes arrive at recvData, which repaints,
 * reports a lost frame and switches the layout on lock codes. It leaves every other code to
 * handleCode.
 */
#include "SignalWindow.h"

#include <QKeyEvent>
#include <QSpinBox>
#include <QtGlobal>
#include <utility>

#include "ControlWin.h"
#include "GetImageThread.h"
#include "HidCmd.h"
#include "HidCommands.h"
#include "ImageBuffers.h"
#include "LanguageTexts.h"
#include "SignalFlags.h"
#include "SignalView.h"
#include "StoreProgressBar.h"
#include "StoreTexts.h"
#include "ToolCodes.h"
#include "ToolSettings.h"

namespace {

void Store16(int sensor, std::uint16_t SignalSettings::*field, int value) {
    // The change runs inside update, under the settings lock, so only this one field is written
    // and a concurrent change to another field of the same sensor is not lost. The int is narrowed
    // to 16 bits; the connected boxes' ranges stay within 0–639.
    signalSettings.update(sensor,
                          [field, value](SignalSettings& settings) { settings.*field = value; });
}

void StoreExposure(int sensor, int value) {
    signalSettings.update(sensor, [value](SignalSettings& settings) { settings.exposure = value; });
}

}  // namespace

SignalWindow::SignalWindow(QWidget* parent, Qt::WindowFlags flags) : QDialog(parent, flags) {}

void SignalWindow::initSignal(const char* windowName) {
    screenWidth_ = LanguageTexts::ScreenWidth(toolSettings);
    screenHeight_ = LanguageTexts::ScreenHeight();
    // A failed allocation is only reported; initialisation carries on.
    switch (imageBuffers.allocate()) {
        case ImageBuffers::Allocation::LiveFailed:
            qDebug("%s: g_ImageBuffer malloc failed!", windowName);
            break;
        case ImageBuffers::Allocation::BackgroundFailed:
            qDebug("%s: g_ImageBufferBK malloc failed!", windowName);
            break;
        case ImageBuffers::Allocation::Done:
            break;
    }
}

void SignalWindow::createView() {
    view_ = new SignalView(this, screenWidth_, screenHeight_);
    using Setter = void (SignalWindow::*)(int);
    struct Binding {
        int sensor;
        SignalView::Box box;
        Setter setter;
    };
    const Binding bindings[] = {
        {SENSOR_LEFT, SignalView::LineStart, &SignalWindow::LineStartLSlot},
        {SENSOR_LEFT, SignalView::ColumnStart, &SignalWindow::ColumnStartLSlot},
        {SENSOR_LEFT, SignalView::ColumnEnd, &SignalWindow::ColumnEndLSlot},
        {SENSOR_LEFT, SignalView::Exposure, &SignalWindow::ExposureLSlot},
        {SENSOR_RIGHT, SignalView::LineStart, &SignalWindow::LineStartRSlot},
        {SENSOR_RIGHT, SignalView::ColumnStart, &SignalWindow::ColumnStartRSlot},
        {SENSOR_RIGHT, SignalView::ColumnEnd, &SignalWindow::ColumnEndRSlot},
        {SENSOR_RIGHT, SignalView::Exposure, &SignalWindow::ExposureRSlot},
    };
    for (const Binding& binding : bindings) {
        // qOverload picks the int form of valueChanged; each binding ties one setter to one box of
        // one sensor.
        connect(view_->box(binding.sensor, binding.box), qOverload<int>(&QSpinBox::valueChanged),
                this, binding.setter);
    }
}

void SignalWindow::createWorker() {
    worker_ = new GetImageThread(this);
    connect(worker_, &GetImageThread::sendData, this, &SignalWindow::recvData);
    storeBar_ = new StoreProgressBar(this);
    connect(worker_, &GetImageThread::storeProgress, storeBar_, &StoreProgressBar::showStep);
    connect(worker_, &GetImageThread::storeEnded, this, &SignalWindow::storeEnded);
}

void SignalWindow::storeEnded(int outcome, const QString& backupFile) {
    storeBar_->ended();
    // Kept until takeStoreFailure collects it; a later store overwrites it.
    storeFailure_ = StoreTexts::Failure(StoreOutcome(outcome), backupFile);
}

QString SignalWindow::takeStoreFailure() {
    // Returns the message and leaves storeFailure_ empty, so each failure is reported once.
    return std::exchange(storeFailure_, QString());
}

void SignalWindow::stopDisplay() {
    displayOn = 0;
    worker_->stopAndWait();  // which clears both run flags first
}

void SignalWindow::LineStartLSlot(int value) {
    Store16(SENSOR_LEFT, &SignalSettings::lineStart, value);
}
void SignalWindow::ColumnStartLSlot(int value) {
    Store16(SENSOR_LEFT, &SignalSettings::columnStart, value);
}
void SignalWindow::ColumnEndLSlot(int value) {
    Store16(SENSOR_LEFT, &SignalSettings::columnEnd, value);
}
void SignalWindow::ExposureLSlot(int value) {
    StoreExposure(SENSOR_LEFT, value);
}
void SignalWindow::LineStartRSlot(int value) {
    Store16(SENSOR_RIGHT, &SignalSettings::lineStart, value);
}
void SignalWindow::ColumnStartRSlot(int value) {
    Store16(SENSOR_RIGHT, &SignalSettings::columnStart, value);
}
void SignalWindow::ColumnEndRSlot(int value) {
    Store16(SENSOR_RIGHT, &SignalSettings::columnEnd, value);
}
void SignalWindow::ExposureRSlot(int value) {
    StoreExposure(SENSOR_RIGHT, value);
}

void SignalWindow::recvData(int code) {
    if (code == Code::ImagePass || code == Code::Adjusted) {
        // update only schedules a repaint, so several codes that arrive before it runs give one
        // paint.
        update();
    }
    if (deviceType == DeviceNone) {
        // Runs for every code, lock codes included, before the code is handled.
        frameLost();
    }
    if (!applyLockCode(code)) {
        // Lock codes stop here, so handleCode never sees them.
        handleCode(code);
    }
}

void SignalWindow::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        // No key is passed on to QDialog, so keys such as Enter lose the dialog's default
        // handling.
        ExitButSlot();
    } else if (event->key() == Qt::Key_F1) {
        openLockDialog();
    }
}

void SignalWindow::openLockDialog() {
    ControlWin* dialog = ControlWin::OpenFor(this, lockDialog_);
    // The dialog's codes take the same path as the worker's, so its lock codes switch the layout.
    connect(dialog, &ControlWin::sendData, this, &SignalWindow::recvData);
}

bool SignalWindow::applyLockCode(int code) {
    if (code == Code::Unlocked) {
        applyServiceLayout();
        return true;
    }
    if (code == Code::Locked) {
        applyUserLayout();
        return true;
    }
    return false;
}

void SignalWindow::applyUserLayout() {
    view_->applyUserLayout();
}

void SignalWindow::applyServiceLayout() {
    view_->applyServiceLayout();
}

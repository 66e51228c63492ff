/*
 * Runs the single adjustment job in a modal full-screen window. The constructor builds the success
 * label, the view and the OK button, starts the image worker, switches the frame to tool mode and
 * sets adjustRun, so a later worker pass does the adjustment. handleCode turns the live display on
 * once the adjustment is stored, shows the success text with the first image after it, and leaves
 * on a failure. OK, closing the window, losing the frame and a failed command all end in
 * ExitButSlot.
 */
#include "AdjustSignalWin.h"

#include <QCloseEvent>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

#include "DeviceConfig.h"
#include "GetImageThread.h"
#include "HidCmd.h"
#include "HidCommands.h"
#include "ImageBuffers.h"
#include "SignalFlags.h"
#include "SignalView.h"
#include "StoreProgressBar.h"
#include "ToolCodes.h"
#include "ToolSettings.h"
#include "WarningBox.h"

int AdjustSignalWin::instanceFlag = 0;

AdjustSignalWin::AdjustSignalWin(QWidget* parent) : SignalWindow(parent, Qt::Dialog) {
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);
    setAutoFillBackground(true);
    setWindowFlags(Qt::FramelessWindowHint);
    setWindowFlags(Qt::Window);
    setModal(true);
    init();

    instanceFlag = 1;
    successLabel_ = new QLabel(this);
    QFont labelFont = toolSettings.m_font;
    labelFont.setPointSize(toolSettings.m_font.pointSize() + 4);
    successLabel_->setFont(labelFont);
    successLabel_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // On a 1920 by 1080 screen this gives x 341, y 864 and a size of 1487 by 86. The store bar
    // sits just above it, at 76% of the height.
    successLabel_->setGeometry(int(0.175 * screenWidth_ + 5), int(0.8 * screenHeight_),
                               int(0.78 * screenWidth_ - 10), int(0.08 * screenHeight_));
    createView();
    okButton_ = new QPushButton(toolSettings.text(Text::Ok), this);
    okButton_->setFont(toolSettings.m_font);
    okButton_->setGeometry(15, int(0.9 * screenHeight_), int(0.12 * screenWidth_),
                           int(0.06 * screenHeight_));
    connect(okButton_, &QPushButton::clicked, this, &AdjustSignalWin::ExitButSlot);

    createWorker();
    storeBar_->setGeometry(int(0.175 * screenWidth_ + 5), int(0.76 * screenHeight_),
                           int(0.5 * screenWidth_), int(0.03 * screenHeight_));
    worker_->startWorker();

    if (deviceType == DeviceNone) {
        // Left once the opener has connected sendToolData, so that it hears the code.
        QTimer::singleShot(0, this, &AdjustSignalWin::ExitButSlot);
        return;
    }
    applyUserLayout();
    view_->retranslate();

    // The record and the settings are reset before adjustRun is set, because the running worker
    // may begin adjusting on its next pass.
    HidSetWorkMode(kWorkModeTool);
    configRecord.fill(0);
    signalSettings.clear();
    adjustRun = 1;
    showFullScreen();
}

AdjustSignalWin::~AdjustSignalWin() {
    stopDisplay();
}

void AdjustSignalWin::init() {
    initSignal("AdjustSignalWin");
    // displayOn stays 0 until the Adjusted code. frameReady and backgroundRequest are cleared so
    // that no earlier request paints a frame or takes a background.
    stretch = 3;
    displayOn = 0;
    frameReady = 0;
    backgroundRequest = 0;
}

void AdjustSignalWin::ExitButSlot() {
    // close() below sends closeEvent, which calls this slot again. The guard ends that second
    // call, so the teardown runs once.
    if (left_) {
        return;
    }
    left_ = true;
    stopDisplay();
    HidSetWorkMode(kWorkModeNormal);
    imageBuffers.release();
    emit sendToolData(Code::SignalWindowLeft);
    close();
}

void AdjustSignalWin::closeEvent(QCloseEvent* event) {
    ExitButSlot();
    event->accept();
}

void AdjustSignalWin::frameLost() {
    ExitButSlot();
}

void AdjustSignalWin::handleCode(int code) {
    switch (code) {
        case Code::CommandFailed: {
            // A store failure text gets its own message and an extra StoreFailed code for the
            // opener. Without one, the generic adjustment failure is shown. The window is left
            // either way.
            const QString storeFailure = takeStoreFailure();
            if (storeFailure.isEmpty()) {
                WarningBox(Text::AdjustFailed, this).exec();
            } else {
                WarningBox(storeFailure, this).exec();
                emit sendToolData(Code::StoreFailed);
            }
            ExitButSlot();
            break;
        }
        case Code::Adjusted:
            // Live image passes begin only after the adjustment is stored.
            displayOn = 1;
            imageRun = 1;
            break;
        case Code::FirstAdjustedImage:
            successLabel_->setText(toolSettings.text(Text::AdjustSucceeded));
            break;
        default:
            break;
    }
}

void AdjustSignalWin::paintEvent(QPaintEvent*) {
    view_->paint();
}

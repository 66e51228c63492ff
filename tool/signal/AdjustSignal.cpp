/*
 * Builds the tool's full-screen main window: a painted title bar with its own minimise and close
 * buttons, the frame's identity line, the signal view, job buttons placed from kJobButtons in a
 * user or service layout, a language box and a log. The device monitor and the job windows send
 * status codes to recvData, and handleCode turns each code into button states, log lines, the live
 * display and the frame's work mode. Shared globals such as deviceType, displayOn, adjustRun,
 * saveRequest, reportState and configRecord hold the device and display state this window reads
 * and sets. Most jobs put the frame in tool work mode, and their end puts it back to normal.
 */
#include "AdjustSignal.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QDebug>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QTextEdit>
#include <thread>
#include <utility>

#include "AdjustBoundaryWin.h"
#include "BusyCursor.h"
#include "CalibrationState.h"
#include "CalibrationWin.h"
#include "CheckCaptureThread.h"
#include "CheckDeviceThread.h"
#include "CheckResultWin.h"
#include "ConfigRecordReader.h"
#include "DeviceConfig.h"
#include "GetCalibrationNumWin.h"
#include "GetImageThread.h"
#include "HidCmd.h"
#include "HidCommands.h"
#include "ImageBuffers.h"
#include "KeyCalibrationWin.h"
#include "KeyLayout.h"
#include "LanguageTexts.h"
#include "ReopenJobWindow.h"
#include "RestoreOffer.h"
#include "ServiceBackups.h"
#include "SetWin.h"
#include "SignalFlags.h"
#include "SignalView.h"
#include "SingleTool.h"
#include "StoppableThread.h"
#include "StoreProgressBar.h"
#include "SystemSetWin.h"
#include "ToolCodes.h"
#include "ToolSettings.h"
#include "UpdateWin.h"
#include "UserSettingsFile.h"
#include "WarningBox.h"

namespace {

// One row per job button, indexed like jobButtons_. The y values are shares of screenHeight_, so
// 0.11 on a 1000-pixel desktop puts the button at y 110.
struct JobButton {
    int text;
    void (AdjustSignal::*slot)();
    double userY;     // share of the desktop height; below 0: hidden in the user layout
    double serviceY;  // share of the desktop height in the service layout
};
// Connect stands apart at the bottom of the column.
constexpr double kConnectY = 0.9;
// Row order must match the button indices used elsewhere, such as ConnectButton and UpdateButton.
// The four rows with userY -1 (Save, Key Set, Save Backup, Restore Backup) appear only in the
// service layout, and System Set moves down from 0.46 to 0.53 there.
const JobButton kJobButtons[AdjustSignal::kButtonCount] = {
    {Text::AdjustSignalButton, &AdjustSignal::AdjustSignalButSlot, 0.11, 0.11},
    {Text::BoundaryButton, &AdjustSignal::AdjustBoundaryButSlot, 0.18, 0.18},
    {Text::CalibrateButton, &AdjustSignal::CalibrateButSlot, 0.25, 0.25},
    {Text::KeyCalibrateButton, &AdjustSignal::KeyCalibrateButSlot, 0.32, 0.32},
    {Text::UpdateButton, &AdjustSignal::UpgradeButSlot, 0.39, 0.39},
    {Text::SaveButton, &AdjustSignal::SaveButSlot, -1, 0.605},
    {Text::Connect, &AdjustSignal::EnableButSlot, kConnectY, kConnectY},
    {Text::KeySetButton, &AdjustSignal::SetButSlot, -1, 0.46},
    {Text::SystemSet, &AdjustSignal::SystemSetButSlot, 0.46, 0.53},
    // Below the language box, which keeps its place.
    {Text::SaveBackupButton, &AdjustSignal::SaveBackupButSlot, -1, 0.735},
    {Text::RestoreBackupButton, &AdjustSignal::RestoreBackupButSlot, -1, 0.805},
};
// In the user layout the box sits just under System Set, which ends at 0.46 + 0.06 = 0.52. In the
// service layout it fits between Save, which ends at 0.665, and Save Backup at 0.735.
constexpr double kLanguageBoxUserY = 0.53;
constexpr double kLanguageBoxServiceY = 0.68;

// Blocks the calling GUI thread for 1 ms; it is used after the display is stopped and before the
// next step.
void PauseOneMillisecond() {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

// Bottom edge of the painted title bar: a height of 1000 gives int(48.0) + 1 = 49.
int TitleBarBottom(int height) {
    return int(0.048 * height) + 1;
}

}  // namespace

AdjustSignal::AdjustSignal(QWidget* parent) : SignalWindow(parent, Qt::Dialog) {
    // Each setWindowFlags call replaces the whole set, so only FramelessWindowHint stays in
    // effect; the title bar and its buttons are drawn by this class instead.
    setWindowFlags(Qt::Window);
    setWindowFlags(Qt::FramelessWindowHint);
    // Runs before any widget is made, because languageBox_ below takes its index from
    // m_languageNum, which init first brings into range.
    init();

    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);
    setAutoFillBackground(true);
    createTitleButtons();
    identityLabel_ = new QLabel(
        IdentityLine(HidVendorId(), HidProductId(), CheckDeviceThread::identityWord()), this);
    identityLabel_->setGeometry(int(0.5 * screenWidth_), int(0.06 * screenHeight_),
                                int(0.45 * screenWidth_), int(0.04 * screenHeight_));
    identityLabel_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    createView();
    createJobButtons();

    languageBox_ = new QComboBox(this);
    // With no language names loaded, the box still offers one entry, so the index 0 that init may
    // set stays valid.
    languageBox_->addItems(languageNames_.isEmpty() ? QStringList{"English"} : languageNames_);
    languageBox_->setCurrentIndex(toolSettings.m_languageNum);
    languageBox_->setObjectName("LanguageBox");
    connect(languageBox_, qOverload<int>(&QComboBox::activated), this,
            &AdjustSignal::LanguageButSlot);

    log_ = new QTextEdit(this);
    log_->setGeometry(int(0.175 * screenWidth_ + 5), int(0.78 * screenHeight_),
                      int(0.78 * screenWidth_ - 10), int(0.19 * screenHeight_));
    QFont logFont(toolSettings.m_font.family(), toolSettings.m_font.pointSize() + 1);
    log_->setFont(logFont);
    log(Text::Welcome);

    monitor_ = new CheckDeviceThread(this);
    connect(monitor_, &CheckDeviceThread::sendData, this, &AdjustSignal::recvData);
    monitor_->start(QThread::InheritPriority);
    createWorker();
    // Over the foot of the log while a store runs.
    storeBar_->setGeometry(int(0.175 * screenWidth_ + 5), int(0.935 * screenHeight_),
                           int(0.78 * screenWidth_ - 10), int(0.03 * screenHeight_));
    recordReader_ = new ConfigRecordReader(this);
    connect(recordReader_, &ConfigRecordReader::recordRead, this, &AdjustSignal::RecordReadSlot);
    serviceBackups_ = new ServiceBackups(this);
    // When a backup save or restore ends, the buttons come back according to the device state and
    // the frame returns to normal work mode.
    connect(serviceBackups_, &ServiceBackups::finished, this, [this] {
        enableAfterJob();
        HidSetWorkMode(kWorkModeNormal);
    });

    // The window opens in the user layout; retranslate then sets the texts and fonts on the placed
    // buttons.
    applyUserLayout();
    retranslate();
    resize(screenWidth_, screenHeight_);
    move(0, 0);
}

AdjustSignal::~AdjustSignal() {
    shutDown();
}

// Setting reportState to -1 makes the first FrameReady, FrameMissing or FrameNeedsUpdate always
// act. A language index past the available names drops to 0. Rewrite then writes that 0 to byte 0
// of the file at once, together with the rest of the in-memory block.
void AdjustSignal::init() {
    initSignal("AdjustSignal");
    reportState = -1;
    updateExpectsLoss = 0;
    languageNames_ = LanguageTexts::LanguageNames();
    if (toolSettings.m_languageNum >= languageNames_.size()) {
        toolSettings.m_languageNum = 0;
        UserSettingsFile::block()[0] = 0;
        UserSettingsFile::Rewrite();
    }
}

void AdjustSignal::createTitleButtons() {
    // For a height of 1000, barHeight is 47 and buttonWidth is 94. The close button then sits at x
    // = width - 102 and minimise at width - 200, both at y 3 and 45 high.
    const int barHeight = TitleBarBottom(screenHeight_) - 2;
    const int buttonWidth = 2 * barHeight;
    minButton_ = new QPushButton("-", this);
    exitButton_ = new QPushButton("X", this);
    minButton_->setGeometry(screenWidth_ - 2 * buttonWidth - 12, 3, buttonWidth, barHeight - 2);
    exitButton_->setGeometry(screenWidth_ - buttonWidth - 8, 3, buttonWidth, barHeight - 2);
    connect(minButton_, &QPushButton::clicked, this, &AdjustSignal::MinButSlot);
    connect(exitButton_, &QPushButton::clicked, this, &AdjustSignal::ExitButSlot);
}

void AdjustSignal::createJobButtons() {
    // Each button is wired straight to its row's slot; texts come later from retranslate and
    // positions from placeJobButtons.
    for (int job = 0; job < kButtonCount; ++job) {
        auto* button = new QPushButton(this);
        connect(button, &QPushButton::clicked, this, kJobButtons[job].slot);
        jobButtons_[job] = button;
    }
}

// A button with a negative y is hidden but still given geometry. Connect is a little narrower, at
// 12% of the width instead of 13%. For example, in the service layout on a 1000-pixel-high
// desktop, Save lands at y 605.
void AdjustSignal::placeJobButtons(bool service) {
    const int x = 15;
    const int width = int(0.13 * screenWidth_);
    const int height = int(0.06 * screenHeight_);
    for (int job = 0; job < kButtonCount; ++job) {
        const double y = service ? kJobButtons[job].serviceY : kJobButtons[job].userY;
        QPushButton* button = jobButtons_[job];
        button->setVisible(y >= 0);
        const int buttonWidth = job == ConnectButton ? int(0.12 * screenWidth_) : width;
        button->setGeometry(x, int(y * screenHeight_), buttonWidth, height);
    }
    const double boxY = service ? kLanguageBoxServiceY : kLanguageBoxUserY;
    languageBox_->setGeometry(x, int(boxY * screenHeight_), width, int(0.04 * screenHeight_));
}

void AdjustSignal::applyUserLayout() {
    SignalWindow::applyUserLayout();
    placeJobButtons(false);
}

void AdjustSignal::applyServiceLayout() {
    SignalWindow::applyServiceLayout();
    placeJobButtons(true);
}

void AdjustSignal::retranslate() {
    for (int job = 0; job < kButtonCount; ++job) {
        jobButtons_[job]->setFont(toolSettings.m_font);
        jobButtons_[job]->setText(toolSettings.text(kJobButtons[job].text));
    }
    // Set after the loop, because the table's Connect text is wrong while the display is on.
    jobButtons_[ConnectButton]->setText(
        toolSettings.text(displayOn ? Text::Disconnect : Text::Connect));
    view_->retranslate();
}

void AdjustSignal::log(int textNumber) {
    log_->append(toolSettings.text(textNumber));
}

// Draws a 4-pixel light border, then the blue title bar from (2,2) down to TitleBarBottom of the
// current height, then the title. It ends its own painter before view_ paints.
void AdjustSignal::paintEvent(QPaintEvent*) {
    const int w = width();
    const int h = height();
    const int barBottom = TitleBarBottom(h);
    QPainter painter(this);
    QPen border(QColor(220, 242, 255), 4, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin);
    painter.setPen(border);
    painter.drawRect(QRect(QPoint(0, 0), QPoint(w - 1, h - 1)));
    painter.setPen(QPen(QColor(60, 100, 160), 1));
    painter.setBrush(QColor(72, 132, 254));
    painter.drawRect(QRect(QPoint(2, 2), QPoint(w - 4, barBottom)));
    QFont titleFont(toolSettings.m_font.family(), toolSettings.m_font.pointSize() + 4);
    painter.setFont(titleFont);
    painter.setPen(Qt::white);
    painter.drawText(QRect(QPoint(15, 2), QPoint(w + 9, barBottom)),
                     Qt::AlignLeft | Qt::AlignVCenter, tr("Corvane"));
    painter.end();
    view_->paint();
}

void AdjustSignal::closeEvent(QCloseEvent* event) {
    // The frame is erased by then and takes nothing but the rest of the image.
    if (updateWin_ != nullptr && updateWin_->refusesClose()) {
        event->ignore();
        return;
    }
    // shutDown guards itself with shutDown_, so the destructor's later call does nothing.
    shutDown();
    event->accept();
}

void AdjustSignal::MinButSlot() {
    showMinimized();
}

void AdjustSignal::ExitButSlot() {
    close();
}

// Runs once, from closeEvent or from the destructor, whichever comes first. The monitor stops
// first so that no further code arrives during teardown, and the HID handle is closed last, after
// the work mode is reset and the buffers are released.
void AdjustSignal::shutDown() {
    if (shutDown_) {
        return;
    }
    shutDown_ = true;
    monitor_->stopAndWait();
    displayOff();
    // A job window's worker too, before the frame is given back and the handle goes.
    StoppableThread::StopAllBelow(this);
    HidSetWorkMode(kWorkModeNormal);
    imageBuffers.release();
    CloseHidDevice();
}

// Called on every path that leaves the live view, so the Connect button never keeps its Disconnect
// label.
void AdjustSignal::displayOff() {
    stopDisplay();
    jobButtons_[ConnectButton]->setText(toolSettings.text(Text::Connect));
}

void AdjustSignal::startWorker() {
    worker_->startWorker();
}

// Restarts the worker and raises displayOn and imageRun for live images. It does not change the
// work mode, so the frame stays in the mode the job left.
void AdjustSignal::resumeDisplay() {
    startWorker();
    displayOn = 1;
    imageRun = 1;
    jobButtons_[ConnectButton]->setText(toolSettings.text(Text::Disconnect));
}

// Setting jobTold_ makes the JobEnded or SystemSetDone that follows log no cancel line.
void AdjustSignal::finishJob(int textNumber) {
    jobTold_ = true;
    enableAfterJob();
    log(textNumber);
    HidSetWorkMode(kWorkModeNormal);
}

void AdjustSignal::enableJobs(bool enabled) {
    for (QPushButton* button : jobButtons_) {
        button->setEnabled(enabled);
    }
}

void AdjustSignal::enableOnlyUpdate() {
    enableJobs(false);
    jobButtons_[UpdateButton]->setEnabled(true);
}

// With any other deviceType the buttons keep their current enabled state.
void AdjustSignal::enableAfterJob() {
    qDebug("adjustsignal 15");
    if (deviceType == DeviceReady) {
        enableJobs(true);
    } else if (deviceType == DeviceNeedsUpdate) {
        enableOnlyUpdate();
    }
}

void AdjustSignal::frameLost() {
    displayOff();
}

// reportState makes the three frame reports act only on a change: FrameMissing arriving twice logs
// NoFrameFound and stops the display once.
void AdjustSignal::handleCode(int code) {
    switch (code) {
        case Code::FrameReady:
            identityLabel_->setText(
                IdentityLine(HidVendorId(), HidProductId(), CheckDeviceThread::identityWord()));
            if (reportState != 1) {
                enableJobs(true);
                log(Text::DeviceDetected);
                reportState = 1;
            }
            break;
        case Code::FrameMissing:
            if (reportState != 0) {
                enableJobs(false);
                identityLabel_->setText(toolSettings.text(Text::DeviceNotDetected));
                log(Text::NoFrameFound);
                reportState = 0;
                displayOff();
            }
            break;
        case Code::FrameNeedsUpdate:
            if (reportState != 2) {
                reportState = 2;
                // While the update window expects the frame to vanish, its restart into the update
                // state leaves the buttons, log and display as they are.
                if (updateExpectsLoss == 0) {
                    enableOnlyUpdate();
                    log(Text::NeedsFirmwareUpdate);
                    displayOff();
                }
            }
            break;
        case Code::CommandFailed: {
            enableAfterJob();
            displayOff();
            // A failed Save Data is no failed adjustment: its store says what happened. Outside
            // an adjustment only the live view was running: the frame went or stopped answering.
            if (std::exchange(adjusting_, false)) {
                log(Text::AdjustFailed);
            } else if (!std::exchange(saving_, false)) {
                log(Text::FrameDisconnected);
            }
            const QString storeFailure = takeStoreFailure();
            // An empty text means no store failed; otherwise the failure goes both to the log and
            // into a modal box.
            if (!storeFailure.isEmpty()) {
                log_->append(storeFailure);
                WarningBox(storeFailure, this).exec();
            }
            break;
        }
        case Code::Adjusted:
            // Cleared so that a later CommandFailed is not logged as AdjustFailed.
            adjusting_ = false;
            enableAfterJob();
            resumeDisplay();
            break;
        case Code::BoundaryDone:
            enableAfterJob();
            log(Text::SettingsSaved);
            // Marked told so that the JobEnded which follows logs no cancel line.
            jobTold_ = true;
            PauseOneMillisecond();
            resumeDisplay();
            break;
        case Code::Saved:
            saving_ = false;
            // The worker stored on a pass of its own and has nothing more to do.
            worker_->stopAndWait();
            log(Text::SettingsSaved);
            enableAfterJob();
            HidSetWorkMode(kWorkModeNormal);
            break;
        case Code::KeyTestDone:
            enableAfterJob();
            HidSetWorkMode(kWorkModeNormal);
            break;
        case Code::CalibrationDone:
            finishJob(Text::CalibrationComplete);
            log(Text::SettingsSaved);
            break;
        case Code::CheckDone:
            jobTold_ = true;
            enableAfterJob();
            HidSetWorkMode(kWorkModeNormal);
            // The result is shown only while the calibration window still exists; the QPointer is
            // null once that window is gone.
            if (calibrationWin_ != nullptr) {
                CheckResultWin(calibrationWin_->checkResult(), this).exec();
            }
            break;
        case Code::KeyCalibrationDone:
            finishJob(Text::KeyCalibrationComplete);
            log(Text::SettingsSaved);
            break;
        case Code::NoShortcutKey:
            finishJob(Text::NoShortcutKey);
            break;
        case Code::SettingsStored:
            log(Text::SettingsSaved);
            jobTold_ = true;
            break;
        case Code::StoreFailed:
            jobTold_ = true;
            break;
        case Code::SystemSetDone:
            // Consumes jobTold_: JobCancelled is logged only when nothing told the job's end, and
            // the flag starts cleared for the next job.
            if (!std::exchange(jobTold_, false)) {
                log(Text::JobCancelled);
            }
            break;
        // The update is complete whatever state the restarting frame shows just now; the monitor
        // reports the frame as it comes back.
        case Code::UpdateDone:
            jobTold_ = true;
            log(Text::UpdateComplete);
            if (deviceType == DeviceReady) {
                enableAfterJob();
            } else {
                enableOnlyUpdate();
            }
            break;
        case Code::JobFailed:
            // Only remembered here; the next JobEnded uses it and clears it.
            jobFailed_ = true;
            break;
        case Code::JobEnded:
            enableAfterJob();
            // For an untold end, a missing frame gives FrameDisconnected, a failed job gives
            // FrameNotAnswering, and anything else gives JobCancelled. For example, a present
            // frame after JobFailed logs FrameNotAnswering.
            if (!std::exchange(jobTold_, false)) {
                log(IsHidDevicePresent() != 1 ? Text::FrameDisconnected
                    : jobFailed_              ? Text::FrameNotAnswering
                                              : Text::JobCancelled);
            }
            jobFailed_ = false;
            break;
        case Code::ButtonsOff:
            enableJobs(false);
            break;
        case Code::FirstAdjustedImage:
            log(Text::AdjustSucceeded);
            break;
        default:
            break;
    }
}

// Toggles the live view. When it is on, the display stops and the frame returns to normal mode.
// When it is off, displayOn is raised before the record read, so a displayOff during the read
// shows in RecordReadSlot as displayOn no longer being 1.
void AdjustSignal::EnableButSlot() {
    if (deviceType != DeviceReady) {
        return;
    }
    if (displayOn == 1) {
        displayOff();
        PauseOneMillisecond();
        HidSetWorkMode(kWorkModeNormal);
        return;
    }
    displayOn = 1;
    HidSetWorkMode(kWorkModeTool);
    readRecord();
}

// The record's 61 pieces take seconds from a slow frame: they are read on a thread of their own
// while the window waits disabled under the wait cursor, and still repaints.
void AdjustSignal::readRecord() {
    // Disabling the whole window keeps any button from starting another job until RecordReadSlot
    // enables it again; waiting_ holds the busy cursor for that span.
    setEnabled(false);
    waiting_ = std::make_unique<BusyCursor>();
    recordReader_->startWorker();
}

void AdjustSignal::RecordReadSlot(bool whole) {
    // The reader thread is stopped and waited for before anything else, so it is finished before
    // the record it filled is used.
    recordReader_->stopAndWait();
    waiting_.reset();
    setEnabled(true);
    if (displayOn != 1) {
        return;  // the frame went away while the record was read, and the display is off
    }
    jobButtons_[ConnectButton]->setText(toolSettings.text(Text::Disconnect));
    // A record that cannot be read whole is as good as none.
    if (!whole || !IsConfigRecordValid(configRecord)) {
        // True means a restore offer is open, and that offer itself reads again or warns later.
        if (offerRestore(whole)) {
            return;
        }
        // The frame stays in the tool's work mode until the button is pressed again.
        WarningBox(Text::NoValidRecord, this).exec();
        return;
    }
    // Settings for every sensor come from the record before the worker starts.
    for (int sensor = 0; sensor < kSensorCount; ++sensor) {
        signalSettings.set(sensor, SettingsFromRecord(configRecord, sensor));
    }
    startWorker();
    imageRun = 1;
    adjustRun = 0;
    backgroundRequest = 1;
}

// Returns false at once when RestoreOffer holds no backup for this record. Otherwise the answer
// arrives later through finished, and the offer deletes itself. A restored record goes through
// readRecord again, so the whole check runs once more.
bool AdjustSignal::offerRestore(bool whole) {
    const std::optional<RecordBackup> backup = RestoreOffer::BackupFor(configRecord, whole);
    if (!backup) {
        return false;
    }
    auto* offer = new RestoreOffer(this);
    connect(offer, &RestoreOffer::finished, this, [this, offer](bool restored) {
        offer->deleteLater();
        if (displayOn != 1) {
            return;  // the frame went away meanwhile
        }
        if (restored) {
            readRecord();
        } else {
            WarningBox(Text::NoValidRecord, this).exec();
        }
    });
    offer->ask(*backup);
    return true;
}

void AdjustSignal::AdjustSignalButSlot() {
    if (deviceType != DeviceReady) {
        return;
    }
    enableJobs(false);
    // With the display on, Connect has already set tool mode.
    if (displayOn == 0) {
        HidSetWorkMode(kWorkModeTool);
    }
    // Also after a refused Connect, which leaves the display on without a worker: otherwise the
    // adjustment would never run and the buttons would stay disabled.
    if (!worker_->isRunning()) {
        startWorker();
    }
    // The record and all signal settings are cleared before adjustRun is raised, so the adjustment
    // starts from nothing.
    ClearConfigRecord();
    signalSettings.clear();
    adjusting_ = true;
    adjustRun = 1;
}

void AdjustSignal::SaveButSlot() {
    if (deviceType != DeviceReady) {
        return;
    }
    if (!configRecordWhole) {
        // Nothing was read from the frame that the edited settings could go into.
        log(Text::SaveNeedsRecord);
        return;
    }
    // The live view ends first; the worker then stores on its next pass while this window
    // shows the store's progress, and reports its end.
    displayOff();
    enableJobs(false);
    // saving_ keeps a failing store from being logged as FrameDisconnected under CommandFailed.
    saving_ = true;
    saveRequest = 1;
    startWorker();
}

// Every job starts from a stopped display with jobTold_ cleared, so only codes sent during this
// job can mark its end as told. Key Set and System Set pass false and leave the buttons enabled.
void AdjustSignal::prepareJob(bool disableButtons) {
    if (disableButtons) {
        enableJobs(false);
    }
    jobTold_ = false;
    displayOff();
    PauseOneMillisecond();
}

void AdjustSignal::AdjustBoundaryButSlot() {
    if (deviceType != DeviceReady) {
        return;
    }
    prepareJob(true);
    // Tool mode is set before the window opens; the returned window's sendData feeds recvData.
    HidSetWorkMode(kWorkModeTool);
    connect(ReopenJobWindow(adjustBoundaryWin_, this), &AdjustBoundaryWin::sendData, this,
            &AdjustSignal::recvData);
}

void AdjustSignal::CalibrateButSlot() {
    if (deviceType != DeviceReady) {
        return;
    }
    prepareJob(true);
    // The point dialog runs before tool mode is set, so the frame stays in normal mode while the
    // count is chosen.
    ReopenJobWindow(pointDialog_, this);  // runs the point dialog modally
    HidSetWorkMode(kWorkModeTool);
    // A count of 0 ends the job at once. Since prepareJob cleared jobTold_, JobEnded then logs
    // JobCancelled when the frame is present.
    if (calPointCount == 0) {
        HidSetWorkMode(kWorkModeNormal);
        recvData(Code::JobEnded);
        return;
    }
    // Only the 16-point calibration makes the record; the others check the camera model in it.
    if (calPointCount != kGridPointCount) {
        const int refusal = CheckCaptureThread::Refusal(ReadConfigRecord(configRecord));
        // A refusal is a text number, and below 0 means the calibration may go on. jobTold_ is set
        // so JobEnded logs nothing, because the warning box tells instead.
        if (refusal >= 0) {
            HidSetWorkMode(kWorkModeNormal);
            jobTold_ = true;
            recvData(Code::JobEnded);
            WarningBox(refusal, this).exec();
            return;
        }
    }
    connect(ReopenJobWindow(calibrationWin_, this), &CalibrationWin::sendData, this,
            &AdjustSignal::recvData);
}

void AdjustSignal::KeyCalibrateButSlot() {
    if (deviceType != DeviceReady) {
        return;
    }
    prepareJob(true);
    HidSetWorkMode(kWorkModeTool);
    // Unlike Connect, this read runs on the GUI thread, under a busy cursor for its duration.
    const bool recordValid = [] {
        const BusyCursor busy;
        return ReadConfigRecord(configRecord) && IsConfigRecordValid(configRecord);
    }();
    if (!recordValid) {
        HidSetWorkMode(kWorkModeNormal);
        jobTold_ = true;
        recvData(Code::JobEnded);
        WarningBox(Text::NoValidRecord, this).exec();
        return;
    }
    // A settings file that cannot be read has no key set; a layout the key calibration could
    // not follow (a file edited by hand may hold any bytes) counts as none.
    if (CheckKeyLayout(ReadKeyLayout()) != KeyLayoutFault::None) {
        HidSetWorkMode(kWorkModeNormal);
        // Goes through finishJob, which marks the job as told and logs the NoShortcutKey text.
        recvData(Code::NoShortcutKey);
        return;
    }
    connect(ReopenJobWindow(keyCalibrationWin_, this), &KeyCalibrationWin::sendData, this,
            &AdjustSignal::recvData);
}

void AdjustSignal::UpgradeButSlot() {
    // No deviceType check, so the update can also start while the frame needs an update.
    prepareJob(true);
    connect(ReopenJobWindow(updateWin_, this), &UpdateWin::sendData, this, &AdjustSignal::recvData);
}

void AdjustSignal::SetButSlot() {
    prepareJob(false);
    // Runs the key-set window modally without changing the frame's work mode.
    ReopenJobWindow(setWin_, this)->exec();
}

void AdjustSignal::SystemSetButSlot() {
    prepareJob(false);
    connect(ReopenJobWindow(systemSetWin_, this), &SystemSetWin::sendData, this,
            &AdjustSignal::recvData);
}

void AdjustSignal::SaveBackupButSlot() {
    if (deviceType != DeviceReady) {
        return;
    }
    prepareJob(true);
    // The buttons come back through the ServiceBackups finished handler set up in the constructor.
    serviceBackups_->saveBackup();
}

void AdjustSignal::RestoreBackupButSlot() {
    if (deviceType != DeviceReady) {
        return;
    }
    prepareJob(true);
    // Ends through the same finished handler, which enables the buttons by device state and resets
    // the work mode.
    serviceBackups_->restoreBackup();
}

void AdjustSignal::LanguageButSlot(int index) {
    // Choosing the current language does nothing. Otherwise the index goes into byte 0, the file
    // is rewritten whole, and every label is retranslated from the reloaded texts.
    if (index == toolSettings.m_languageNum) {
        return;
    }
    toolSettings.m_languageNum = index;
    UserSettingsFile::block()[0] = std::uint8_t(index);
    UserSettingsFile::Rewrite();
    LanguageTexts::Load(toolSettings);
    retranslate();
}

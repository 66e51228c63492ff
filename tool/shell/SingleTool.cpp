#include "SingleTool.h"

#include <QCloseEvent>
#include <QDebug>
#include <QLabel>
#include <QPainter>
#include <QTimer>
#include <algorithm>
#include <thread>

#include "AdjustBoundaryWin.h"
#include "AdjustSignalWin.h"
#include "BusyCursor.h"
#include "CalibrationState.h"
#include "CalibrationWin.h"
#include "CheckCaptureThread.h"
#include "CheckResultWin.h"
#include "DeviceConfig.h"
#include "GetDeviceConfigThreadSingle.h"
#include "HidCmd.h"
#include "HidCommands.h"
#include "KeyCalibrationWin.h"
#include "LanguageTexts.h"
#include "OutcomeBox.h"
#include "ReopenJobWindow.h"
#include "RestoreOffer.h"
#include "SystemSetWin.h"
#include "TargetLayouts.h"
#include "ToolCodes.h"
#include "ToolSettings.h"
#include "UpdateWin.h"
#include "WarningBox.h"

int reportState = -1;
std::atomic<int> updateExpectsLoss{0};

namespace {

void PauseOneMillisecond() {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

}  // namespace

SingleTool::SingleTool(QWidget* parent) : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint) {
    setMouseTracking(true);
    setAttribute(Qt::WA_TranslucentBackground);
    setWindowFlags(Qt::FramelessWindowHint);
    reportState = -1;
    updateExpectsLoss = 0;
    screenWidth_ = LanguageTexts::ScreenWidth(toolSettings);
    screenHeight_ = LanguageTexts::ScreenHeight();

    banner_ = new QLabel(this);
    banner_->setStyleSheet("color:rgb(0,38,102)");
    banner_->setFont(toolSettings.m_font);
    banner_->setText(toolSettings.text(Text::Welcome));
    banner_->setAlignment(Qt::AlignCenter);
    banner_->setGeometry(0, 0, 599, 49);
    resize(599, 49);
    move((screenWidth_ - width()) / 2, (screenHeight_ - height()) / 2);

    monitor_ = new GetDeviceConfigThreadSingle(this);
    connect(monitor_, &GetDeviceConfigThreadSingle::sendData, this, &SingleTool::recvData);
    monitor_->start(QThread::InheritPriority);
}

// The window itself is transparent; the banner sits on a white panel with rounded corners so it
// reads on any desktop.
void SingleTool::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QColor(0, 38, 102));
    painter.setBrush(Qt::white);
    painter.drawRoundedRect(rect().adjusted(0, 0, -1, -1), 8, 8);
}

void SingleTool::recvData(int code) {
    // Also while the launcher closes (the frame went during the store): the exit status says it.
    if (code == Code::StoreFailed) {
        storeFailed_ = true;
        return;
    }
    if (code == Code::SettingsStored) {
        settingsStored_ = true;
        return;
    }
    if (code == Code::JobFailed) {
        jobFailed_ = true;
        return;
    }
    if (finishing_) {
        return;  // reports still queued from the monitor when the launcher began to close
    }
    switch (code) {
        case Code::FrameReady:
            if (reportState == 1) {
                return;
            }
            reportState = 1;
            if (toolSettings.m_subToolEnable == Job::Update) {
                openUpdate();
            } else if (deviceType == DeviceReady) {
                offerRestoreThenOpenJob();
            }
            return;
        case Code::FrameMissing:
            if (reportState == 0) {
                return;
            }
            if (updateExpectsLoss == 0) {
                frameLost(reportState < 0);
            }
            reportState = 0;
            return;
        case Code::FrameNeedsUpdate:
            if (reportState == 2) {
                return;
            }
            reportState = 2;
            if (updateExpectsLoss != 0) {
                return;
            }
            if (toolSettings.m_subToolEnable == Job::Update) {
                openUpdate();
            } else {
                finish(Text::NeedsFirmwareUpdate);
            }
            return;
        // The signal window and the update window tell their outcome themselves.
        case Code::SignalWindowLeft:
        case Code::UpdateDone:
            qDebug("singletool %d", code);
            finish();
            return;
        case Code::JobEnded:
        case Code::SystemSetDone:
            qDebug("singletool %d", code);
            if (settingsStored_) {
                finishWithOutcome(toolSettings.text(Text::SettingsSaved));
            } else if (IsHidDevicePresent() != 1) {
                // The job ended because its frame went (the monitor may not have said so yet).
                finish(Text::FrameDisconnected);
            } else if (jobFailed_) {
                finish(Text::FrameNotAnswering);
            } else {
                finishWithOutcome(toolSettings.text(Text::JobCancelled));
            }
            return;
        case Code::BoundaryDone:
            PauseOneMillisecond();
            giveFrameBackAndTell(toolSettings.text(Text::SettingsSaved));
            return;
        case Code::CheckDone: {
            HidSetWorkMode(kWorkModeNormal);
            CheckResultWin result(calibrationWin_ != nullptr ? calibrationWin_->checkResult()
                                                             : std::vector<CheckPoint>());
            finishShowing(result);
            return;
        }
        case Code::CalibrationDone:
            giveFrameBackAndTell(toolSettings.text(Text::CalibrationComplete) + ' ' +
                                 toolSettings.text(Text::SettingsSaved));
            return;
        case Code::KeyCalibrationDone:
            giveFrameBackAndTell(toolSettings.text(Text::KeyCalibrationComplete) + ' ' +
                                 toolSettings.text(Text::SettingsSaved));
            return;
        case Code::NoShortcutKey:
            HidSetWorkMode(kWorkModeNormal);
            finish(Text::NoShortcutKey);
            return;
        case Code::KeyTestDone:
            giveFrameBackAndFinish();
            return;
        default:
            return;
    }
}

// Every job but the system settings works with the configuration record: a record that a cut
// store left torn is offered for restore first, and the job then reads the record as it always
// does.
void SingleTool::offerRestoreThenOpenJob() {
    std::optional<RecordBackup> backup;
    if (toolSettings.m_subToolEnable != Job::SystemSet) {
        const BusyCursor busy;
        backup = RestoreOffer::BackupForOpenFrame();
    }
    if (!backup) {
        openJob();
        return;
    }
    auto* offer = new RestoreOffer(this);
    connect(offer, &RestoreOffer::finished, this, [this] {
        if (!finishing_) {
            openJob();
        }
    });
    offer->ask(*backup);
}

void SingleTool::openJob() {
    const int job = toolSettings.m_subToolEnable;
    if (job == Job::Signal) {
        AdjustSignalButSlot();
    } else if (job == Job::Boundary) {
        AdjustBoundaryButSlot();
    } else if (job >= Job::FirstCalibration && job <= Job::LastCalibration) {
        CalibrateButSlot();
    } else if (job == Job::Key) {
        KeyCalibrateButSlot();
    } else if (job == Job::SystemSet) {
        SystemSetButSlot();
    } else {
        jobUnavailable();
    }
}

// The update window opens once. Its worker clears the expected loss as soon as it has the
// update-only frame, which may come before the monitor's report of that frame is handled here;
// that report must not open a second window over the running transfer.
void SingleTool::openUpdate() {
    if (updateWin_ == nullptr) {
        UpgradeButSlot();
    }
}

// A frame never found gets the hint. A job window whose frame went ends by itself and says
// whether it stored anything before (a store that was done, then the frame pulled as it was
// given back, is a success); one that waits for the user is ended here after a while.
void SingleTool::frameLost(bool neverFound) {
    if (neverFound || !jobWindowOpen()) {
        finish(neverFound ? Text::NoFrameFound : Text::FrameDisconnected);
        return;
    }
    QTimer::singleShot(kJobEndWaitMs, this, [this] {
        if (!finishing_) {
            finish(Text::FrameDisconnected);
        }
    });
}

bool SingleTool::jobWindowOpen() const {
    // Not the update window: a frame that goes is part of an update, and it has its own rules.
    const QWidget* windows[] = {adjustSignalWin_, adjustBoundaryWin_, calibrationWin_,
                                keyCalibrationWin_, systemSetWin_};
    return std::any_of(std::begin(windows), std::end(windows), [](const QWidget* window) {
        return window != nullptr && window->isVisible();
    });
}

void SingleTool::jobUnavailable() {
    qDebug("job %d has no window in this build", toolSettings.m_subToolEnable);
    HidSetWorkMode(kWorkModeNormal);
    finish();
}

void SingleTool::AdjustSignalButSlot() {
    PauseOneMillisecond();
    HidSetWorkMode(kWorkModeTool);
    connect(ReopenJobWindow(adjustSignalWin_, this), &AdjustSignalWin::sendToolData, this,
            &SingleTool::recvData);
}

void SingleTool::AdjustBoundaryButSlot() {
    PauseOneMillisecond();
    HidSetWorkMode(kWorkModeTool);
    connect(ReopenJobWindow(adjustBoundaryWin_, this), &AdjustBoundaryWin::sendData, this,
            &SingleTool::recvData);
}

void SingleTool::CalibrateButSlot() {
    PauseOneMillisecond();
    HidSetWorkMode(kWorkModeTool);
    const int job = toolSettings.m_subToolEnable;
    if (job < Job::FirstCalibration || job > Job::LastCalibration) {
        giveFrameBackAndFinish();
        return;
    }
    calPointCount = std::uint8_t(kCalibrationPointCounts[job - Job::FirstCalibration]);
    // Only the 16-point calibration makes the record; the others check the camera model in it.
    if (calPointCount != kGridPointCount) {
        const int refusal = CheckCaptureThread::Refusal(ReadConfigRecord(configRecord));
        if (refusal >= 0) {
            HidSetWorkMode(kWorkModeNormal);
            finish(refusal);
            return;
        }
    }
    connect(ReopenJobWindow(calibrationWin_, this), &CalibrationWin::sendData, this,
            &SingleTool::recvData);
}

// A layout the key calibration could not follow (a file edited by hand may hold any bytes) is
// refused as no key at all.
void SingleTool::KeyCalibrateButSlot() {
    PauseOneMillisecond();
    HidSetWorkMode(kWorkModeTool);
    if (!(ReadConfigRecord(configRecord) && IsConfigRecordValid(configRecord))) {
        HidSetWorkMode(kWorkModeNormal);
        finish(Text::NoValidRecord);
        return;
    }
    if (CheckKeyLayout(ReadKeyLayout()) != KeyLayoutFault::None) {
        HidSetWorkMode(kWorkModeNormal);
        finish(Text::NoShortcutKey);
        return;
    }
    connect(ReopenJobWindow(keyCalibrationWin_, this), &KeyCalibrationWin::sendData, this,
            &SingleTool::recvData);
}

void SingleTool::UpgradeButSlot() {
    PauseOneMillisecond();
    connect(ReopenJobWindow(updateWin_, this), &UpdateWin::sendData, this, &SingleTool::recvData);
}

void SingleTool::SystemSetButSlot() {
    PauseOneMillisecond();
    connect(ReopenJobWindow(systemSetWin_, this), &SystemSetWin::sendData, this,
            &SingleTool::recvData);
}

void SingleTool::giveFrameBackAndFinish() {
    HidSetWorkMode(kWorkModeNormal);
    finish();
}

void SingleTool::giveFrameBackAndTell(const QString& outcome) {
    HidSetWorkMode(kWorkModeNormal);
    finishWithOutcome(outcome);
}

void SingleTool::finish(int warningText) {
    if (warningText < 0) {
        finishing_ = true;
        closeOrListen();
        return;
    }
    WarningBox box(warningText);
    finishShowing(box);
}

// A store failure was told already, by the window whose store it was.
void SingleTool::finishWithOutcome(const QString& outcome) {
    if (storeFailed_) {
        finish();
        return;
    }
    OutcomeBox box(outcome);
    finishShowing(box);
}

// The box is up before the launcher goes, so the program does not end under it.
void SingleTool::finishShowing(QDialog& box) {
    finishing_ = true;
    box.show();
    closeOrListen();
    box.exec();
}

// A close refused for an update in progress leaves the launcher taking reports, the update's
// end among them.
void SingleTool::closeOrListen() {
    if (!close()) {
        finishing_ = false;
    }
}

// Also when the program ends without the launcher being closed first.
SingleTool::~SingleTool() {
    stopMonitor();
}

void SingleTool::stopMonitor() {
    monitor_->stopAndWait();
}

void SingleTool::reject() {
    close();
}

void SingleTool::closeEvent(QCloseEvent* event) {
    // The frame is erased by then and takes nothing but the rest of the image.
    if (updateWin_ != nullptr && updateWin_->refusesClose()) {
        event->ignore();
        return;
    }
    // The monitor and the open job window's worker, before the frame is given back and the
    // handle goes.
    StoppableThread::StopAllBelow(this);
    if (HidFrameInToolMode() && deviceType == DeviceReady) {
        HidSetWorkMode(kWorkModeNormal);
    }
    CloseHidDevice();
    event->accept();
}

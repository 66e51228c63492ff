#include "UpdateWin.h"

#include <QCloseEvent>
#include <QDebug>
#include <QFileDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>

#include "BusyCursor.h"
#include "CellScale.h"
#include "DeviceConfig.h"
#include "FirmwareImage.h"
#include "HidCmd.h"
#include "HidCommands.h"
#include "OutcomeBox.h"
#include "SingleTool.h"
#include "ToolCodes.h"
#include "ToolSettings.h"
#include "UpdateThread.h"

int UpdateWin::instanceFlag = 0;

namespace {
// After command 22 the window waits this long before it starts the worker: the ready frame has
// gone by then and the launcher has seen it go while it expects the loss.
constexpr unsigned long kRestartPauseMs = 500;
constexpr int kCellHeight = 32;

// What is wrong with an image file, in the user's words.
QString ProblemText(const FirmwareImage& image) {
    switch (image.problem()) {
        case FirmwareImage::Problem::None:
            break;
        case FirmwareImage::Problem::Unreadable:
            return toolSettings.text(Text::ImageUnreadable);
        case FirmwareImage::Problem::NoTags:
            return toolSettings.text(Text::ImageNoMark);
        case FirmwareImage::Problem::WrongSize:
            return toolSettings.text(Text::ImageWrongSize)
                .arg(image.bytes().size())
                .arg(image.describedSize());
        case FirmwareImage::Problem::PartTooLarge:
            return toolSettings.text(Text::ImagePartTooLarge);
    }
    return {};
}

// The version an image's identity word names (stored low byte first, as the frame's).
QString ImageVersion(const FirmwareImage& image) {
    const std::uint32_t word = image.identityWord();
    return FirmwareVersion({std::uint8_t(word), std::uint8_t(word >> 8), std::uint8_t(word >> 16),
                            std::uint8_t(word >> 24)});
}

}  // namespace

UpdateWin::UpdateWin(QWidget* parent) : QDialog(parent) {
    instanceFlag = 1;
    setWindowTitle(toolSettings.text(Text::UpdateButton));
    setStyleSheet("QDialog{background-color:rgb(255,255,255);}");
    setMouseTracking(true);
    setFont(toolSettings.m_font);
    const CellScale scale(this,
                          {toolSettings.text(Text::FileLabel), toolSettings.text(Text::SelectFile),
                           toolSettings.text(Text::UpdateButton)},
                          kCellHeight);
    resize(scale(500), scale(250));

    status_ = new QLabel(this);
    status_->setAlignment(Qt::AlignCenter);
    status_->setWordWrap(true);
    status_->setGeometry(scale(20, 15, 460, 50));

    auto* fileLabel = new QLabel(toolSettings.text(Text::FileLabel), this);
    fileLabel->setGeometry(scale(20, 80, 70, kCellHeight));
    fileField_ = new QLineEdit(this);
    fileField_->setReadOnly(true);
    fileField_->setGeometry(scale(90, 80, 250, kCellHeight));
    auto* browseButton = new QPushButton(toolSettings.text(Text::SelectFile), this);
    browseButton->setGeometry(scale(350, 80, 130, kCellHeight));
    connect(browseButton, &QPushButton::clicked, this, &UpdateWin::BrowseSlot);

    progressBar_ = new QProgressBar(this);
    progressBar_->setRange(0, 100);
    progressBar_->setValue(0);
    progressBar_->setGeometry(scale(20, 130, 460, 28));
    progressBar_->hide();

    updateButton_ = new QPushButton(toolSettings.text(Text::UpdateButton), this);
    updateButton_->setGeometry(scale(180, 185, 140, 36));
    connect(updateButton_, &QPushButton::clicked, this, &UpdateWin::UpdateSlot);

    worker_ = new UpdateThread(this);
    connect(worker_, &UpdateThread::sendSubData, this, &UpdateWin::recvSubData);
    show();
    activateWindow();
}

// Also when the opener deletes the window: the worker must not outlive it.
UpdateWin::~UpdateWin() {
    worker_->stopAndWait();
}

void UpdateWin::showText(int textNumber) {
    status_->setText(toolSettings.text(textNumber));
}

void UpdateWin::BrowseSlot() {
    const QString chosen =
        QFileDialog::getOpenFileName(this, "Open Files ", "./", "bin Files(*.bin);;ALL FILE(*.*)");
    if (!chosen.isEmpty()) {
        chosenFile_ = chosen;
        fileField_->setText(chosen);
    }
}

// The image is checked before the frame is touched: a file that cannot be written whole never
// restarts a ready frame into its update state nor erases anything.
void UpdateWin::UpdateSlot() {
    if (chosenFile_.isEmpty()) {
        showText(Text::NoImageChosen);
        return;
    }
    const FirmwareImage image = FirmwareImage::Load(chosenFile_);
    if (!image.usable()) {
        qDebug("update: %s: %s", qPrintable(chosenFile_), image.problemText());
        status_->setText(ProblemText(image));
        return;
    }
    status_->clear();
    newVersion_ = ImageVersion(image);
    // The version the frame runs now; a frame already in its update state runs none.
    std::array<std::uint8_t, 4> word{};
    oldVersion_ = deviceType == DeviceReady && ReadIdentityWord(word) == HidOk
                      ? FirmwareVersion(word)
                      : toolSettings.text(Text::VersionUnknown);
    updateButton_->setEnabled(false);
    // Until the worker takes over, this thread waits for the frame's restart.
    const BusyCursor busy;
    HidSetWorkMode(kWorkModeTool);
    if (deviceType == DeviceReady) {
        updateExpectsLoss = 1;
        if (!HidRestartFrame()) {
            // The frame never took the restart: no update state is coming to wait for, and a
            // frame lost meanwhile is reported as lost.
            updateExpectsLoss = 0;
            recvSubData(UpdateThread::Failed);
            return;
        }
    }
    QThread::msleep(kRestartPauseMs);
    progressBar_->setValue(1);
    worker_->requestTransfer(chosenFile_);
    worker_->startWorker();
}

void UpdateWin::recvSubData(int code) {
    switch (code) {
        case UpdateThread::Progress:
            progressBar_->setValue(worker_->progress());
            break;
        case UpdateThread::Finished:
            OutcomeBox(toolSettings.text(Text::UpdatedVersions).arg(oldVersion_, newVersion_), this)
                .exec();
            close();
            break;
        case UpdateThread::CannotOpen:
            // The file changed between the check and the transfer: say what it is now.
            status_->setText(ProblemText(FirmwareImage::Load(chosenFile_)));
            updateButton_->setEnabled(true);
            break;
        case UpdateThread::ImageGood:
            progressBar_->show();
            break;
        case UpdateThread::Failed:
            showText(Text::UpdateFailed);
            updateButton_->setEnabled(true);
            break;
        default:
            break;
    }
}

bool UpdateWin::refusesClose() {
    // A window already closed holds nothing up.
    if (!isVisible() || deviceType != DeviceNeedsUpdate || worker_->complete()) {
        return false;
    }
    showText(Text::UpdateRunning);
    raise();
    activateWindow();
    return true;
}

void UpdateWin::closeEvent(QCloseEvent* event) {
    if (refusesClose()) {
        event->ignore();
        return;
    }
    worker_->stopAndWait();
    // A window closed while a restarted frame was still away: the update-only frame that comes
    // back must be reported, not taken for the update's own restart.
    updateExpectsLoss = 0;
    if (worker_->takeAutoStart()) {
        HidRestartFrame();
    }
    emit sendData(worker_->complete() ? Code::UpdateDone : Code::JobEnded);
    event->accept();
}

void UpdateWin::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QDialog::keyPressEvent(event);
}

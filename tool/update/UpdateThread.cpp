#include "UpdateThread.h"

#include <QDebug>
#include <thread>

#include "HidCmd.h"
#include "SingleTool.h"

namespace {
constexpr std::chrono::milliseconds kPassInterval{10};
}

UpdateThread::UpdateThread(QObject* parent) : StoppableThread(parent) {}

void UpdateThread::requestTransfer(const QString& path) {
    {
        std::lock_guard<std::mutex> lock(pathMutex_);
        path_ = path;
    }
    progress_ = 0;
    running_ = 1;
}

QString UpdateThread::path() {
    std::lock_guard<std::mutex> lock(pathMutex_);
    return path_;
}

void UpdateThread::work() {
    while (!stopRequested()) {
        runPass();
    }
}

void UpdateThread::pace() {
    const auto now = std::chrono::steady_clock::now();
    if (nextPass_ > now) {
        std::this_thread::sleep_until(nextPass_);
    }
    nextPass_ = std::max(nextPass_, now) + kPassInterval;
}

void UpdateThread::runPass() {
    pace();
    if (deviceType == DeviceNeedsUpdate && autoStart_ == 0) {
        autoStart_ = 1;
        running_ = 1;
        progress_ = 1;
    } else if (running_ == 0) {
        return;
    }
    if (!upload_ && !beginTransfer()) {
        return;
    }
    if (upload_->allWritten()) {
        finishTransfer();
        return;
    }
    if (!upload_->writeNextPiece()) {
        failTransfer();
        return;
    }
    progress_ = upload_->percent();
    emit sendSubData(Progress);
}

bool UpdateThread::beginTransfer() {
    // A ready frame told to restart is gone for a while and comes back in its update state;
    // nothing is sent until it is there. The monitor that found it is still opening it for a
    // moment after it says so (it sets the kind first, then the handle, then reads what the
    // frame held from before), so the transfer begins a pass after the frame was first seen.
    const bool there = deviceType == DeviceNeedsUpdate;
    const bool settled = there && frameSeen_;
    frameSeen_ = there;
    if (!settled) {
        return false;
    }
    // The restart's loss is over once the frame is back, whatever the transfer does next: a
    // frame lost from here on, even at the first erase, is reported and ends the launcher.
    updateExpectsLoss = 0;
    complete_ = 0;
    const QString file = path();
    FirmwareImage image = FirmwareImage::Load(file);
    if (!image.usable()) {
        qDebug("update: %s: %s", qPrintable(file), image.problemText());
        emit sendSubData(CannotOpen);
        running_ = 0;
        progress_ = 100;
        emit sendSubData(Progress);
        return false;
    }
    emit sendSubData(ImageGood);
    upload_.emplace(std::move(image));
    if (!upload_->eraseAreas()) {
        failTransfer();
        return false;
    }
    return true;
}

// The flag is set before code 2 goes out: the window's close on code 2 looks at it.
void UpdateThread::finishTransfer() {
    if (!upload_->verify() || !upload_->writeHeaderWords()) {
        failTransfer();
        return;
    }
    upload_.reset();
    running_ = 0;
    progress_ = 100;
    complete_ = 1;
    emit sendSubData(Finished);
}

void UpdateThread::failTransfer() {
    upload_.reset();
    running_ = 0;
    emit sendSubData(Failed);
}

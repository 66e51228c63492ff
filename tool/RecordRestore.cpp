/*
 * Drives one restore from the GUI thread: start replaces any earlier progress dialog, shows it
 * with no cancel button, and hands a copy of the record to the worker. The worker's signals feed
 * showProgress while it stores and storeEnded at the end; storeEnded joins the worker, closes the
 * dialog and opens a message whose closing emits finished with whether the record was stored.
 */
#include "RecordRestore.h"

#include <QProgressDialog>

#include "OpenMessage.h"
#include "RecordRestoreThread.h"
#include "StoreTexts.h"
#include "ToolCodes.h"
#include "ToolSettings.h"

RecordRestore::RecordRestore(QWidget* window)
    : QObject(window), window_(window), worker_(new RecordRestoreThread(this)) {
    connect(worker_, &StoringThread::storeProgress, this, &RecordRestore::showProgress);
    connect(worker_, &StoringThread::storeEnded, this, &RecordRestore::storeEnded);
}

void RecordRestore::start(const ConfigRecord& record) {
    delete progress_;
    progress_ = new QProgressDialog(window_);
    progress_->setWindowTitle(QStringLiteral("Corvane"));
    // A store that has begun is not broken off: it ends with the record stored or put back.
    progress_->setCancelButton(nullptr);
    // With auto close and reset off, reaching 100 leaves the dialog open until storeEnded closes
    // it.
    progress_->setAutoClose(false);
    progress_->setAutoReset(false);
    progress_->setWindowModality(Qt::WindowModal);
    progress_->setRange(0, 100);
    progress_->setMinimumDuration(0);
    showProgress(int(StoreStep::ReadingRecord), 0);
    progress_->show();
    worker_->restore(record);
}

void RecordRestore::showProgress(int step, int percent) {
    progress_->setLabelText(StoreTexts::Step(step, percent));
    progress_->setValue(percent);
}

void RecordRestore::storeEnded(int outcome, const QString& backupFile) {
    worker_->stopAndWait();
    progress_->close();
    const bool restored = StoreOutcome(outcome) == StoreOutcome::Stored;
    const QString text = restored ? toolSettings.text(Text::Restored)
                                  : StoreTexts::Failure(StoreOutcome(outcome), backupFile);
    OpenMessage(window_, restored ? QMessageBox::Information : QMessageBox::Warning, text,
                [this, restored] { emit finished(restored); });
}

/*
 * Connects the backup saver thread and the restore transaction to one window. Every outcome of
 * saveBackup ends in a message, whose callback emits finished. restoreBackup emits finished itself
 * on a cancelled dialog, or through a message on a mismatch, or else forwards the restore's
 * finished.
 */
#include "ServiceBackups.h"

#include <QDir>
#include <QFileDialog>

#include "OpenMessage.h"
#include "RecordBackupThread.h"
#include "RecordRestore.h"
#include "RecordStore.h"
#include "ToolCodes.h"
#include "ToolSettings.h"

ServiceBackups::ServiceBackups(QWidget* window)
    : QObject(window),
      window_(window),
      saver_(new RecordBackupThread(this)),
      restore_(new RecordRestore(window)) {
    // Reparented to this object, so it is deleted with it.
    restore_->setParent(this);
    connect(saver_, &RecordBackupThread::backupSaved, this, &ServiceBackups::backupSaved);
    connect(restore_, &RecordRestore::finished, this, &ServiceBackups::finished);
}

void ServiceBackups::saveBackup() {
    saver_->startWorker();
}

void ServiceBackups::backupSaved(const QString& path) {
    saver_->stopAndWait();
    // An empty path counts as a failure and gets a warning. Otherwise an information message shows
    // the path with native separators.
    tell(path.isEmpty(),
         path.isEmpty() ? toolSettings.text(Text::BackupFailed)
                        : toolSettings.text(Text::BackupSaved).arg(QDir::toNativeSeparators(path)));
}

// Only a whole, undamaged backup of this very frame (its ids and identity word) is stored:
// another frame's settings would not fit its cameras.
void ServiceBackups::restoreBackup() {
    const QString path = QFileDialog::getOpenFileName(
        window_, toolSettings.text(Text::RestoreBackupButton), RecordBackups().folder(),
        "Backups (record-*.bin);;ALL FILE(*.*)");
    // A cancelled dialog gives an empty path: the window gets the frame back with no message.
    if (path.isEmpty()) {
        emit finished();
        return;
    }
    const std::optional<RecordBackup> backup = RecordBackups::load(path);
    const std::optional<RecordBackup> frame = RecordStore::OpenFrame();
    // A backup that fails to load, a frame that cannot be opened and a different frame all get the
    // same message.
    if (!backup || !frame || !backup->sameFrame(*frame)) {
        tell(true, toolSettings.text(Text::NotABackup));
        return;
    }
    restore_->start(backup->record);
}

void ServiceBackups::tell(bool failure, const QString& text) {
    OpenMessage(window_, failure ? QMessageBox::Warning : QMessageBox::Information, text,
                [this] { emit finished(); });
}

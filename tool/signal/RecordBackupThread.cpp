#include "RecordBackupThread.h"

#include <QDateTime>

#include "RecordStore.h"

// A record not read whole is not saved, nor a torn one: as the newest backup of the frame it
// would stand before the good one when a restore is offered.
void RecordBackupThread::work() {
    std::optional<RecordBackup> backup = RecordStore::OpenFrame();
    if (!backup || !ReadConfigRecord(backup->record) || IsConfigRecordTorn(backup->record)) {
        emit backupSaved(QString());
        return;
    }
    backup->savedAt = QDateTime::currentMSecsSinceEpoch();
    emit backupSaved(RecordBackups().save(*backup));
}

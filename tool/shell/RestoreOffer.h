#pragma once

#include <QObject>
#include <optional>

#include "RecordBackup.h"

class QWidget;
class RecordRestore;

// A store cut short between its erase and its last write leaves the frame's record torn (its
// first piece, with the tag, is written last). When a backup of this frame is on the computer,
// Connect and every job that uses the record first offer to put it back.
class RestoreOffer : public QObject {
    Q_OBJECT
public:
    explicit RestoreOffer(QWidget* window);

    // The newest backup of the open frame when the record, read whole, is torn; nothing when it
    // is not torn, was not read whole, or this frame has no backup. Asks the frame for its
    // identity (one request) only for a torn record with backups in the folder.
    static std::optional<RecordBackup> BackupFor(const ConfigRecord& record, bool readWhole,
                                                 const RecordBackups& backups = RecordBackups());
    // Reads the open frame's record as far as the offer needs it and gives BackupFor's answer:
    // nothing at all while the folder holds no backup; else the first piece, and the whole
    // record only when that piece reads erased (a record whose first piece holds anything else
    // is not torn, whatever the rest holds).
    static std::optional<RecordBackup> BackupForOpenFrame(
        const RecordBackups& backups = RecordBackups());

    // Asks whether to restore the backup. No: finished(false) at once; Yes: the backup's record
    // is stored on a worker with its progress shown, and finished follows the outcome's message.
    void ask(const RecordBackup& backup);

signals:
    void finished(bool restored);

private:
    QWidget* window_;
    RecordRestore* restore_;
};

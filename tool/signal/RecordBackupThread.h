#pragma once

#include <QString>

#include "StoppableThread.h"

// Saves a backup of the frame's record on purpose: reads the record whole and the frame's
// identity on this thread and writes them to the backup folder. Reports once, through
// backupSaved, the file's path, or an empty path when no backup was written.
class RecordBackupThread : public StoppableThread {
    Q_OBJECT
public:
    explicit RecordBackupThread(QObject* parent) : StoppableThread(parent) {}

signals:
    void backupSaved(const QString& path);

protected:
    void work() override;
};

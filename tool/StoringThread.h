#pragma once

#include <QString>

#include "RecordStore.h"
#include "StoppableThread.h"

// A worker that stores the configuration record: the store runs on this thread and tells its
// window how far it has come and how it ended, through queued signals.
class StoringThread : public StoppableThread {
    Q_OBJECT
signals:
    // step is a StoreStep.
    void storeProgress(int step, int percent);
    // outcome is a StoreOutcome; backupFile as StoreResult names it.
    void storeEnded(int outcome, const QString& backupFile);

protected:
    explicit StoringThread(QObject* parent) : StoppableThread(parent) {}

    // Stores the record (tagged first when verified) and reports its progress and end.
    StoreResult storeRecord(ConfigRecord& record, bool verified = false);
    // A run that ends before its store (the record could not be read whole, nothing fits): it
    // ends as a store that kept the frame's record, so the window says nothing was stored.
    void reportNotStored();
};

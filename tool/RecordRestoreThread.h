#pragma once

#include "StoringThread.h"

// Puts a saved record back into the frame: the store runs on this thread through the same
// transaction every job stores with, and reports its progress and end like any storing worker.
class RecordRestoreThread : public StoringThread {
    Q_OBJECT
public:
    explicit RecordRestoreThread(QObject* parent) : StoringThread(parent) {}

    // Starts storing a copy of the record; storeEnded tells how it ended.
    void restore(const ConfigRecord& record);

protected:
    void work() override;

private:
    ConfigRecord record_{};
};

/*
 * Runs the store on the worker thread and turns its progress callback and result into signals with
 * plain ints, so they can be queued to the window.
 */
#include "StoringThread.h"

StoreResult StoringThread::storeRecord(ConfigRecord& record, bool verified) {
    const StoreProgress progress = [this](StoreStep step, int percent) {
        emit storeProgress(int(step), percent);
    };
    const StoreResult result = verified ? StoreConfigRecordVerified(record, progress)
                                        : StoreConfigRecord(record, progress);
    emit storeEnded(int(result.outcome), result.backupFile);
    return result;
}

void StoringThread::reportNotStored() {
    emit storeEnded(int(StoreOutcome::OldRecordKept), QString());
}

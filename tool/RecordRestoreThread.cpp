#include "RecordRestoreThread.h"

#include "HidCommands.h"

void RecordRestoreThread::restore(const ConfigRecord& record) {
    // Written before the thread starts, which makes it visible there.
    record_ = record;
    startWorker();
}

// The frame is taken into the tool's work mode for the store, as for every job that stores;
// whoever started the restore gives it back when its own work with the frame is done.
void RecordRestoreThread::work() {
    HidSetWorkMode(kWorkModeTool);
    storeRecord(record_);
}

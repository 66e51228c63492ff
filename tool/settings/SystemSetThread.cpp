/*
 * store records the host and starts the worker. work writes the record while in tool work mode,
 * returns to normal mode afterwards, and emits the outcome.
 */
#include "SystemSetThread.h"

#include "HidCommands.h"
#include "SystemSettingsStore.h"

void SystemSetThread::store(SystemSettingsRecord::Host host) {
    host_ = host;
    startWorker();
}

void SystemSetThread::work() {
    HidSetWorkMode(kWorkModeTool);
    const StoreOutcome outcome = StoreSystemSettings(SystemSettingsRecord::Fresh(host_).bytes());
    HidSetWorkMode(kWorkModeNormal);
    emit stored(int(outcome));
}

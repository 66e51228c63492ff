#pragma once

#include "StoppableThread.h"
#include "SystemSettingsRecord.h"

// Stores the chosen host in the frame's system settings record, inside the tool's work mode, so
// that the window stays responsive while a slow frame takes it. Once started it runs to its
// end: a store is not cut short.
class SystemSetThread : public StoppableThread {
    Q_OBJECT
public:
    explicit SystemSetThread(QObject* parent) : StoppableThread(parent) {}
    void store(SystemSettingsRecord::Host host);

signals:
    // outcome is a StoreOutcome.
    void stored(int outcome);

protected:
    void work() override;

private:
    SystemSettingsRecord::Host host_ = SystemSettingsRecord::None;
};

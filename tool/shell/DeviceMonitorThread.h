#pragma once

#include "StoppableThread.h"

// Finds the frame and watches that it stays attached. Reports by code through sendData:
// 1 a ready frame has just been opened, 2 no frame could be opened on this pass, 3 an
// update-only frame is present (every pass while it is).
class DeviceMonitorThread : public StoppableThread {
    Q_OBJECT
public:
signals:
    void sendData(int code);

protected:
    DeviceMonitorThread(int searchPauseMs, QObject* parent);
    void work() override;
    // Runs on the monitor's thread after a ready frame was opened, before code 1 is sent.
    virtual void onReadyFrame() {}

private:
    void searchPass();
    // A frame still listed whose transfers keep failing is opened afresh.
    void watchPass();
    // Opens the frame (replacing any handle) and reports a ready one; false when it failed.
    bool openFrame();

    const int searchPauseMs_;
};

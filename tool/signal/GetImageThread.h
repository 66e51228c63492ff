#pragma once

#include "SignalSettings.h"
#include "StoringThread.h"

// The one worker that talks to the frame for the signal windows: live images, the background
// copy, the store of the signal settings and the automatic adjustment, each pass chosen by the
// request flags. Reports by code through sendData:
//   0 an image pass is complete (frameReady set)
//   6 a command failed during image reading, adjustment or a store (run flags cleared)
//   7 the adjustment of both sensors is complete and stored in the frame
//   8 a save request has been carried out
//   18 the first image pass after a successful adjustment, just before its code 0
class GetImageThread : public StoringThread {
    Q_OBJECT
public:
    explicit GetImageThread(QObject* parent);

    // One pass of the worker's loop; run() repeats it. Public so that a pass can be driven
    // step by step.
    void runPass();

signals:
    void sendData(int code);

protected:
    void work() override;
    // Clears both run flags, so a bulk read under way ends at its next reply.
    void onStopRequested() override;

private:
    void imageStep();
    // Puts the edited settings of both sensors into the shared record and stores it (nothing is
    // stored when the record was not read whole); reports code 8, or code 6 when it failed.
    void saveStep();
    void adjustStep();

    // Image passes since the background was asked for; only a background copy resets it.
    int backgroundCount_ = 0;
    SensorImage image_{};
};

#pragma once

#include <QString>
#include <chrono>
#include <mutex>
#include <optional>

#include "FirmwareUpload.h"
#include "StoppableThread.h"

// The update window's worker: takes up the frame once it is there in its update state and moves
// the chosen image into it, one 32-byte piece a pass, a pass every 10 ms. Reports by code
// through sendSubData:
//   0 progress() changed (after every piece, and after a file that could not be used)
//   2 the image is in the frame, read back and complete; complete() is set before
//   3 the file could not be opened or is not a usable image; nothing was erased
//   4 the image is usable; the erases follow
//   5 the frame refused a step, held other bytes than were written, or was lost: the transfer
//     stopped before the header words, the frame stays in its update state and the transfer
//     can be asked for again
class UpdateThread : public StoppableThread {
    Q_OBJECT
public:
    enum SubCode : int { Progress = 0, Finished = 2, CannotOpen = 3, ImageGood = 4, Failed = 5 };

    explicit UpdateThread(QObject* parent);

    // Asks for a transfer of the image at path; it begins as soon as the frame is there in its
    // update state.
    void requestTransfer(const QString& path);
    // 0 to 100.
    int progress() const { return progress_; }
    // A transfer has finished since the last one began.
    bool complete() const { return complete_ != 0; }
    // Clears the mark that the worker took up an update-only frame; true when it was set, and
    // the frame must then be restarted out of its update state.
    bool takeAutoStart() { return autoStart_.exchange(0) != 0; }

    // One pass of the worker's loop; run() repeats it. Public so that passes can be driven and
    // timed one by one.
    void runPass();

signals:
    void sendSubData(int code);

protected:
    void work() override;

private:
    // Sleeps until 10 ms after the previous pass began, so that a piece's exchange does not
    // slow the pacing down.
    void pace();
    // At position 0: loads the image and erases; false when the pass ends here.
    bool beginTransfer();
    void finishTransfer();
    void failTransfer();
    QString path();

    std::atomic<int> running_{0};
    std::atomic<int> progress_{0};
    std::atomic<int> autoStart_{0};
    std::atomic<int> complete_{0};
    std::mutex pathMutex_;
    QString path_;
    // The worker's own: the transfer that runs, and whether the last pass saw the frame there.
    std::optional<FirmwareUpload> upload_;
    bool frameSeen_ = false;
    std::chrono::steady_clock::time_point nextPass_{};
};

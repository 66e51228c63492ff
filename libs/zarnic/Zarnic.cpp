/*
 * Keeps the adjustment library's process-wide values: each flag, index and type is an atomic
 * integer, set and read without a lock. Every setter returns 1. The device state alone sits under
 * a mutex, because setting it also publishes it to a per-user file. That file is written beside
 * its final path and renamed over it, so a reader sees either the old value or the new one.
 */
#include "Zarnic.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>

namespace {

// Each value is an atomic of its own, so any thread may read one while another sets it; values
// read together are not read as one snapshot.
std::atomic<int> adjusting{0};
std::atomic<int> adjustIndex{0};
std::atomic<int> adjustType{0};
std::atomic<int> adjustResult{0};
std::atomic<int> buttonAdjusting{0};
std::atomic<int> buttonIndex{0};
std::atomic<int> buttonType{0};
std::atomic<int> gestureBrush{0};
std::atomic<int> gestureErase{0};
std::atomic<int> gesturePen{0};
std::atomic<int> gestureAdjusting{0};

// The mutex makes the compare-and-publish in SetDeviceState one step, so two threads cannot
// publish out of order.
std::mutex stateMutex;
int deviceState = 0;          // guarded by stateMutex
bool statePublished = false;  // guarded by stateMutex

std::string StateFilePath() {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    // XDG_RUNTIME_DIR counts only when it is an absolute path; otherwise the per-uid file in /tmp
    // is used.
    if (runtime != nullptr && runtime[0] == '/') {
        return std::string(runtime) + "/zarnic-device-state";
    }
    return "/tmp/zarnic-device-state-" + std::to_string(getuid());
}

// Writes the state beside its file and renames it into place, so a reader never sees half.
void PublishState(int state) {
    const std::string path = StateFilePath();
    const std::string temporary = path + ".new";
    // Made afresh, never through a link another user may have left in a shared folder.
    unlink(temporary.c_str());
    // O_EXCL fails when the name already exists again, as after a race with another writer. The
    // file is then skipped and not published.
    const int fd =
        open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0) {
        return;
    }
    const std::string text = std::to_string(state) + "\n";
    // A short write counts as a failure, just like an error.
    const bool written = write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    close(fd);
    // On any failure the temporary file is removed and the file already in place keeps its old
    // value.
    if (!written || rename(temporary.c_str(), path.c_str()) != 0) {
        unlink(temporary.c_str());
    }
}

// Returning 1 lets each setter report success in one line.
int Store(std::atomic<int>& field, int value) {
    field = value;
    return 1;
}

}  // namespace

int StartAdjust(void) {
    return Store(adjusting, 1);
}
int StopAdjust(void) {
    return Store(adjusting, 0);
}
int SetAdjustCurrentIndex(int index) {
    return Store(adjustIndex, index);
}
int GetAdjustCurrentIndex(void) {
    return adjustIndex;
}
int IsAdjusting(void) {
    return adjusting;
}
int SetAdjustType(int type) {
    return Store(adjustType, type);
}
int GetAdjustType(void) {
    return adjustType;
}

int SetDeviceState(int state) {
    std::lock_guard<std::mutex> guard(stateMutex);
    // The first call always publishes, even for 0, so the file exists after the first report;
    // later calls publish only on a change.
    if (!statePublished || state != deviceState) {
        deviceState = state;
        statePublished = true;
        PublishState(state);
    }
    return 1;
}

int GetDeviceState(void) {
    std::lock_guard<std::mutex> guard(stateMutex);
    return deviceState;
}

// The key under the finger during a button adjustment; none without a frame model here.
int GetButtonTarget(void) {
    return 0;
}
int StartButtonAdjust(void) {
    return Store(buttonAdjusting, 1);
}
int StopButtonAdjust(void) {
    return Store(buttonAdjusting, 0);
}
int SetButtonAdjustCurrentIndex(int index) {
    return Store(buttonIndex, index);
}
int GetButtonAdjustCurrentIndex(void) {
    return buttonIndex;
}
int IsButtonAdjusting(void) {
    return buttonAdjusting;
}
int SetButtonAdjustType(int type) {
    return Store(buttonType, type);
}
int GetButtonAdjustType(void) {
    return buttonType;
}
int SetGestureBrush(int on) {
    return Store(gestureBrush, on);
}
int GetGestureBrush(void) {
    return gestureBrush;
}
int SetGestureErase(int on) {
    return Store(gestureErase, on);
}
int GetGestureErase(void) {
    return gestureErase;
}
int SetGesturePen(int on) {
    return Store(gesturePen, on);
}
int GetGesturePen(void) {
    return gesturePen;
}
int IsGestureAdjusting(void) {
    return gestureAdjusting;
}
int StopGestureAdjust(void) {
    return Store(gestureAdjusting, 0);
}
int IsUsingGesture(void) {
    // Non-zero when any of the three gesture values is non-zero.
    return gestureBrush || gestureErase || gesturePen;
}
int SetAdjustResult(int result) {
    return Store(adjustResult, result);
}
int IsAdjuststate(void) {
    // Non-zero while any of the three adjustment flags is set.
    return adjusting || buttonAdjusting || gestureAdjusting;
}

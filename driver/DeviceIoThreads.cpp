/*
 * Two worker threads serve the frame. The device thread opens and checks the frame every
 * kDevicePeriodMs and broadcasts its presence. After the first pass that finds the frame, it
 * starts the key thread, which runs the edge-key worker. While held_ is set, both threads skip
 * their work. Reports to the owner go through report() under the mutex and are dropped once a
 * thread has been abandoned. stop() raises the flag, signals both threads, waits a bounded time
 * for each, and detaches any thread that does not end.
 */
#include "DeviceIoThreads.h"

#include <QDebug>
#include <chrono>

#include "EdgeKeyWorker.h"
#include "platform/AdjustLibrary.h"
#include "platform/DesktopBus.h"
#include "platform/StopEvent.h"
#include "platform/TouchDevice.h"

namespace {

// The device thread's pause after its loop, before it ends.
constexpr std::chrono::milliseconds kDeviceEndPause{200};

// Shared by the whole process: set when any thread is detached, and never cleared.
std::atomic<bool> leftRunning{false};

}  // namespace

DeviceIoThreads::DeviceIoThreads(DeviceIoPlatform platform, Reports reports)
    : platform_(platform), reports_(std::move(reports)) {}

DeviceIoThreads::~DeviceIoThreads() {
    // Only a thread that was let go after stop() can still be joinable here; it may be the one
    // that releases the object.
    for (std::thread* thread : {&deviceThread_, &keyThread_}) {
        if (thread->joinable()) {
            thread->detach();
        }
    }
}

void DeviceIoThreads::startDeviceThread() {
    std::lock_guard<std::mutex> guard(mutex_);
    if (stopping_ || deviceThread_.joinable()) {
        return;
    }
    // Each thread keeps the object alive for as long as it runs.
    deviceThread_ = std::thread([self = shared_from_this()] { self->runDeviceThread(); });
}

void DeviceIoThreads::runDeviceThread() {
    // When the stop event cannot be created, the thread ends at once but still marks itself ended,
    // so finish() can join it.
    if (platform_.stopEvent.create()) {
        platform_.stopEvent.reset();
        if (!platform_.stopEvent.reachableFromOtherProcesses()) {
            report(reports_.stopEventPrivate);
        }
        for (;;) {
            const bool signalled = platform_.stopEvent.wait(kDevicePeriodMs);
            if (signalled || stopFlag_) {
                break;
            }
            // A held thread leaves the frame untouched; startKeyThread starts the key thread only
            // once.
            if (!held_ && devicePass()) {
                startKeyThread();
            }
        }
        // Also set when the event was signalled from outside, so the key thread's loop ends as
        // well.
        stopFlag_ = true;
        platform_.stopEvent.close();
        std::this_thread::sleep_for(kDeviceEndPause);
    } else {
        qDebug("no stop event: the device thread ends");
    }
    std::lock_guard<std::mutex> guard(mutex_);
    // Set under the mutex and announced, so finish() sees the end while it waits.
    deviceEnded_ = true;
    ended_.notify_all();
}

bool DeviceIoThreads::devicePass() {
    if (!openFlag_) {
        // A successful open still gives false: the pass after it checks the frame, reports it
        // present, and starts the key thread.
        openFlag_ = platform_.touch.open();
        if (!openFlag_) {
            reportPresence(false);
        }
        return false;
    }
    // A failed check is still a pass with the frame: it is reported present once more and
    // opened again at the next pass.
    openFlag_ = platform_.touch.check();
    reportPresence(true);
    return true;
}

void DeviceIoThreads::reportPresence(bool present) {
    platform_.bus.broadcastPresence(present ? DesktopBus::kFramePresent : DesktopBus::kFrameAbsent);
    // Only a change reaches reports_.presence; the broadcast and the library hear the state on
    // every pass.
    if (shownPresence_.exchange(present ? 1 : 0) != (present ? 1 : 0)) {
        report([this, present] { reports_.presence(present); });
    }
    platform_.library.setDeviceState(present ? AdjustLibrary::kDevicePresent
                                             : AdjustLibrary::kDeviceAbsent);
}

void DeviceIoThreads::startKeyThread() {
    std::lock_guard<std::mutex> guard(mutex_);
    if (stopping_ || keyStarted_) {
        return;
    }
    keyStarted_ = true;
    keyThread_ = std::thread([self = shared_from_this()] { self->runKeyThread(); });
}

void DeviceIoThreads::runKeyThread() {
    EdgeKeyWorker worker(platform_.touch, {platform_.keys, platform_.programs,
                                           [this] { report(reports_.calibration); },
                                           [this] { report(reports_.shutdownPrompt); }});
    // The first key pass comes one period after the thread starts; a stop during that wait skips
    // the loop.
    if (!keyStop_.wait(kKeyPeriodMs)) {
        while (!stopFlag_) {
            if (!held_) {
                worker.pass();
            }
            if (keyStop_.wait(kKeyPeriodMs)) {
                break;
            }
        }
    }
    // The key thread closes the frame on its way out.
    platform_.touch.close();
    std::lock_guard<std::mutex> guard(mutex_);
    keyEnded_ = true;
    ended_.notify_all();
}

void DeviceIoThreads::report(const std::function<void()>& call) {
    std::lock_guard<std::mutex> guard(mutex_);
    // The call runs with mutex_ held, so a report must not call any member that locks mutex_.
    if (!abandoned_ && call) {
        call();
    }
}

void DeviceIoThreads::stop() {
    {
        std::lock_guard<std::mutex> guard(mutex_);
        // A second stop() returns at once.
        if (stopping_) {
            return;
        }
        stopping_ = true;
    }
    // The flag as well: a signal that comes before the device thread has reset its event would
    // otherwise be lost.
    stopFlag_ = true;
    keyStop_.set();
    platform_.stopEvent.signal();
    finish(deviceThread_, deviceEnded_);
    finish(keyThread_, keyEnded_);
}

void DeviceIoThreads::finish(std::thread& thread, const bool& ended) {
    std::unique_lock<std::mutex> lock(mutex_);
    if (!thread.joinable()) {
        return;
    }
    // The wait is bounded by kDeviceEndWaitMs; on timeout, abandoned_ drops any later report
    // before the thread is detached.
    if (ended_.wait_for(lock, std::chrono::milliseconds(kDeviceEndWaitMs), [&] { return ended; })) {
        lock.unlock();
        thread.join();
        return;
    }
    qDebug("a device I/O thread did not end in time and is left to end on its own");
    abandoned_ = true;
    leftRunning = true;
    thread.detach();
}

bool DeviceIoThreads::AnyLeftRunning() {
    return leftRunning;
}

bool DeviceIoThreads::deviceThreadEnded() const {
    std::lock_guard<std::mutex> guard(mutex_);
    return deviceEnded_;
}

bool DeviceIoThreads::keyThreadStarted() const {
    std::lock_guard<std::mutex> guard(mutex_);
    return keyStarted_;
}

bool DeviceIoThreads::keyThreadEnded() const {
    std::lock_guard<std::mutex> guard(mutex_);
    return keyEnded_;
}

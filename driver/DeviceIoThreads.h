#pragma once

#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

#include "DeviceIoPlatform.h"
#include "ManualResetEvent.h"

// The device thread and the key thread. The device thread opens or checks the frame every
// 500 ms, tells the desktop whether it is there, and starts the key thread once the frame is
// open; the key thread turns edge keys into shortcuts every 1000 ms. Both end on the stop flag,
// the named stop event (the key thread at its next pass) or stop(). While held they make no call
// into the touch-device library and send nothing.
class DeviceIoThreads : public std::enable_shared_from_this<DeviceIoThreads> {
public:
    static constexpr int kDevicePeriodMs = 500;
    static constexpr int kKeyPeriodMs = 1000;
    static constexpr int kDeviceEndWaitMs = 2000;

    // Called from the worker threads; they must only hand the news over to the GUI thread.
    struct Reports {
        std::function<void(bool present)> presence;
        std::function<void()> calibration;
        std::function<void()> shutdownPrompt;
        // Only the driver itself can signal the stop event.
        std::function<void()> stopEventPrivate;
    };

    DeviceIoThreads(DeviceIoPlatform platform, Reports reports);
    ~DeviceIoThreads();
    DeviceIoThreads(const DeviceIoThreads&) = delete;
    DeviceIoThreads& operator=(const DeviceIoThreads&) = delete;

    void startDeviceThread();
    void setHeld(bool held) { held_ = held; }
    // The tray icon was switched by someone else: the next pass tells its state again.
    void forgetShownPresence() { shownPresence_ = kNothingShown; }
    bool held() const { return held_; }
    // Asks both threads to end, by the stop flag alone (the exit command).
    void raiseStopFlag() { stopFlag_ = true; }
    // The owner calls this before it lets the object go. Ends both threads: the key thread's event
    // and the named stop event are signalled, then each thread is waited for at most
    // kDeviceEndWaitMs. A thread that overruns is left to end on its own; it keeps what it uses
    // alive and reports nothing more.
    void stop();

    // Whether any thread of the process was left to end on its own: it may still use the
    // platform's objects, so the program must not free them (it ends without unwinding).
    static bool AnyLeftRunning();

    bool deviceThreadEnded() const;
    bool keyThreadStarted() const;
    bool keyThreadEnded() const;

private:
    void runDeviceThread();
    // One pass with the frame; true when a key thread should run.
    bool devicePass();
    void reportPresence(bool present);
    void startKeyThread();
    void runKeyThread();
    void report(const std::function<void()>& call);
    // Waits until the flag is set or the time is up, then joins the thread or lets it go.
    void finish(std::thread& thread, const bool& ended);

    DeviceIoPlatform platform_;
    Reports reports_;
    std::atomic<bool> openFlag_{false};
    std::atomic<bool> stopFlag_{false};
    std::atomic<bool> held_{false};
    // What the tray icon was last told (0 absent, 1 present): a pass that finds the same state
    // does not wake the GUI thread again.
    static constexpr int kNothingShown = -1;
    std::atomic<int> shownPresence_{kNothingShown};
    ManualResetEvent keyStop_;

    mutable std::mutex mutex_;  // guards what follows
    std::condition_variable ended_;
    std::thread deviceThread_;
    std::thread keyThread_;
    bool stopping_ = false;
    bool abandoned_ = false;
    bool deviceEnded_ = false;
    bool keyStarted_ = false;
    bool keyEnded_ = false;
};

#pragma once

#include <QThread>
#include <atomic>

// A worker thread that ends when told. The stop flag is looked at between passes; stopAndWait()
// returns only after the work has returned, and then everything the thread wrote is visible to
// the caller, in a way the thread sanitizer can follow too (Qt's own join is invisible to it).
class StoppableThread : public QThread {
    Q_OBJECT
public:
    void requestStop() {
        stopFlag_ = 1;
        onStopRequested();
    }
    void stopAndWait();
    // Stops every worker that owner or any of its child windows owns, and waits for each: a
    // window does this before it closes the device, so no worker is left talking to a closed
    // handle.
    static void StopAllBelow(QObject* owner);

protected:
    explicit StoppableThread(QObject* parent) : QThread(parent) {}
    bool stopRequested() const { return stopFlag_ != 0; }
    void clearStop() { stopFlag_ = 0; }
    void run() final;
    virtual void work() = 0;
    // Lets a worker cut short the pass it is in (its own flags), on the thread that asks.
    virtual void onStopRequested() {}

private:
    std::atomic<int> stopFlag_{0};
    std::atomic<bool> ended_{false};
};

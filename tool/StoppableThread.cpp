/*
 * run wraps work between two stores of the ended flag; startWorker clears any stop left from an
 * earlier run before starting the thread again.
 */
#include "StoppableThread.h"

void StoppableThread::run() {
    ended_.store(false, std::memory_order_relaxed);
    work();
    ended_.store(true, std::memory_order_release);
}

void StoppableThread::startWorker() {
    stopFlag_ = 0;
    start(QThread::InheritPriority);
}

void StoppableThread::stopAndWait() {
    requestStop();
    wait();
    // Pairs with the release at the end of run().
    (void)ended_.load(std::memory_order_acquire);
}

void StoppableThread::StopAllBelow(QObject* owner) {
    for (StoppableThread* thread : owner->findChildren<StoppableThread*>()) {
        thread->stopAndWait();
    }
}

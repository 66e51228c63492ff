#pragma once

#include <atomic>
#include <cstdint>

#include "StoppableThread.h"

// The key the frame finds touched now: side 1 left, 2 right, 0 none; number from 1, 0 none.
// The test worker writes them, the key calibration window reads them to paint.
extern std::atomic<std::uint8_t> keyTestSide;
extern std::atomic<std::uint8_t> keyTestNumber;

// The key test's worker: asks the frame every 10 ms which edge key is touched.
class KeyTestThread : public StoppableThread {
    Q_OBJECT
public:
    explicit KeyTestThread(QObject* parent) : StoppableThread(parent) {}
    void StopThread() { requestStop(); }

signals:
    // 0 after every question.
    void sendSubData(int code);

protected:
    void work() override;
};

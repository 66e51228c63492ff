/*
 * Polls the frame for the touched edge key, publishes the answer through two atomics, and emits a
 * signal after each poll until a stop is requested.
 */
#include "KeyTestThread.h"

#include "HidCommands.h"

std::atomic<std::uint8_t> keyTestSide{0};
std::atomic<std::uint8_t> keyTestNumber{0};

namespace {

constexpr unsigned long kPollMs = 10;

}  // namespace

// A failed question counts as no key touched.
void KeyTestThread::work() {
    while (!stopRequested()) {
        std::uint8_t side = 0;
        std::uint8_t number = 0;
        // No key also clears the side, so readers never see a side without a number.
        if (HidReadKeyTest(side, number) != HidOk || number == 0) {
            side = 0;
            number = 0;
        }
        keyTestSide = side;
        keyTestNumber = number;
        emit sendSubData(0);
        msleep(kPollMs);
    }
}

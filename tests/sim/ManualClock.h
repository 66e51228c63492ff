#pragma once

#include <chrono>

#include "FrameModel.h"

namespace framesim {

// A clock for a frame that moves only when the test moves it.
struct ManualClock {
    FrameModel::Clock::time_point now = FrameModel::Clock::now();

    void attach(FrameModel& frame) {
        frame.setClock([this] { return now; });
    }
    void advance(int ms) { now += std::chrono::milliseconds(ms); }
};

}  // namespace framesim

/*
 * Builds a fresh FrameModel for each test and opens one session on it as the fixture is
 * constructed. The helpers send a request report into the frame and fetch its reply into a buffer
 * that starts as replyBuffer.
 */
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "FrameModel.h"
#include "FrameRequests.h"

namespace framesim {

// A fresh frame with one open session, talked to report by report.
class FrameSession : public testing::Test {
protected:
    bool send(const Report& report) {
        return frame_.receiveFeature(session_, report.data(), report.size());
    }
    // Takes the session explicitly so a test can fetch through a second session or a closed one;
    // fetch() uses session_.
    bool tryFetch(int session, Report& buffer) {
        buffer = replyBuffer();
        return frame_.sendFeature(session, buffer.data(), buffer.size());
    }
    Report fetch(int session) {
        Report buffer;
        EXPECT_TRUE(tryFetch(session, buffer));
        return buffer;
    }
    Report fetch() { return fetch(session_); }
    Report exchange(const Report& report) {
        EXPECT_TRUE(send(report));
        return fetch();
    }
    static bool isIdle(const Report& report) {
        return report[0] == 0xAA && report[1] == kIdleCode && report[2] == 0;
    }

    FrameModel frame_;
    // Members initialise in declaration order, so frame_ is constructed before this line opens the
    // session on it.
    int session_ = frame_.openSession();
};

}  // namespace framesim

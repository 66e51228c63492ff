/*
 * Gives each host-command test one simulated frame and lists the traffic it recorded, split into
 * reports sent to it and reports it sent back, in order. DebugLines captures Qt messages while it
 * lives, and DecodeMemoryCommand unpacks a memory request so tests can check its fields.
 */
#pragma once

#include <gtest/gtest.h>

#include <QString>
#include <QtGlobal>
#include <mutex>
#include <string>
#include <vector>

#include "FrameModel.h"
#include "HidCmd.h"
#include "HidCommands.h"
#include "InProcessBus.h"
#include "InProcessFrame.h"

// Collects the device link's debug lines while it lives.
class DebugLines {
public:
    DebugLines() {
        // The Qt handler is a plain function, so it reaches this collector through the static
        // pointer; one collector is active at a time.
        active() = this;
        previous_ = qInstallMessageHandler(&DebugLines::collect);
    }
    ~DebugLines() {
        // Restores the earlier handler and clears the pointer, so later messages are not
        // collected.
        qInstallMessageHandler(previous_);
        active() = nullptr;
    }
    std::vector<std::string> lines() const {
        // Returns a copy taken under the lock, since messages may arrive on other threads.
        std::lock_guard<std::mutex> lock(mutex_);
        return lines_;
    }
    int count(const std::string& text) const {
        int n = 0;
        for (const auto& line : lines()) {
            n += line == text;
        }
        return n;
    }

private:
    static DebugLines*& active() {
        static DebugLines* current = nullptr;
        return current;
    }
    static void collect(QtMsgType, const QMessageLogContext&, const QString& message) {
        if (DebugLines* self = active()) {
            std::lock_guard<std::mutex> lock(self->mutex_);
            self->lines_.push_back(message.toStdString());
        }
    }

    QtMessageHandler previous_ = nullptr;
    mutable std::mutex mutex_;
    std::vector<std::string> lines_;
};

// A memory request (commands 10, 11, 12) as the frame received it.
struct MemoryCommand {
    int code;
    std::uint32_t address;
    std::uint32_t count;
};

inline MemoryCommand DecodeMemoryCommand(const framesim::Report& report) {
    // Address and count are 24-bit little-endian fields at bytes 2 to 4 and 5 to 7: bytes 0, 0x40,
    // 0x01 give 0x14000.
    return {report[1], std::uint32_t(report[2] | report[3] << 8 | report[4] << 16),
            std::uint32_t(report[5] | report[6] << 8 | report[7] << 16)};
}

// One simulated frame on the in-process bus, opened through the real transport.
class FrameFixture : public ::testing::Test {
protected:
    // A frame that did not open stops the test here.
    void SetUp() override { ASSERT_TRUE(device_.opened); }

    std::vector<framesim::Report> reportsTo() const { return reports(ToFrame); }
    std::vector<framesim::Report> reportsFrom() const { return reports(FromFrame); }

    static constexpr auto ToFrame = framesim::TrafficRecord::Direction::ToFrame;
    static constexpr auto FromFrame = framesim::TrafficRecord::Direction::FromFrame;

private:
    // Declared before frame, which binds to device_.frame, so device_ is built first.
    InProcessFrame device_;

protected:
    framesim::FrameModel& frame = device_.frame;

private:
    std::vector<framesim::Report> reports(framesim::TrafficRecord::Direction direction) const {
        std::vector<framesim::Report> result;
        for (const auto& record : frame.traffic()) {
            if (record.direction == direction) {
                result.push_back(record.bytes);
            }
        }
        return result;
    }
};

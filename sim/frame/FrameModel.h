#pragma once

#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <map>
#include <vector>

#include "FrameFlash.h"

namespace framesim {

constexpr std::size_t kReportSize = 64;
using Report = std::array<std::uint8_t, kReportSize>;

constexpr std::uint16_t kFrameVendorId = 0x0483;
constexpr std::uint16_t kReadyProductId = 0x2013;
constexpr std::uint16_t kUpdateProductId = 0x2000;
constexpr std::uint16_t kVendorUsagePage = 0xFF00;
constexpr std::uint16_t kVendorUsage = 1;

// One report that crossed between a host and the frame.
struct TrafficRecord {
    enum class Direction { ToFrame, FromFrame };
    Direction direction;
    int session;
    Report bytes;
    std::chrono::steady_clock::time_point time;
};

// Faults the frame can be told to show; each count is used up one report at a time.
struct FaultPlan {
    int wrongEchoReplies = 0;      // next replies carry another command code in byte 1
    int refusedCommands = 0;       // next commands are answered with a non-zero status
    std::uint8_t refusedStatus = 1;
    int failedReads = 0;           // next feature-report reads fail
    int failedWrites = 0;          // next feature-report sends fail
};

// The frame's behaviour as a plain class: no I/O, no threads, no clock of its own.
// Each open handle is a session with its own queue of pending replies.
class FrameModel {
public:
    FrameModel();

    int openSession();
    void closeSession(int session);

    // A feature report sent by the host (byte 0 is the report ID 0x55). False: the send fails.
    bool receiveFeature(int session, const std::uint8_t* data, std::size_t length);
    // The host fetches a feature report (0xAA). False: the read fails. With nothing pending
    // the frame answers an idle report that matches no command.
    bool sendFeature(int session, std::uint8_t* data, std::size_t length);

    bool present() const { return present_; }
    void unplug();
    void plug();
    // A session opened before the last unplug no longer reaches the frame.
    bool sessionAlive(int session) const;

    std::uint16_t productId() const;
    FrameFlash& flash() { return flash_; }
    const FrameFlash& flash() const { return flash_; }

    void setIdentityWord(std::uint32_t word);
    std::uint32_t identityWord() const;

    // The grey image a sensor (0 Left, 1 Right) shows: 24 rows x 640 columns, row by row.
    static constexpr std::size_t kImageBytes = 24 * 640;
    std::array<std::uint8_t, kImageBytes>& image(int sensor) { return images_.at(sensor); }

    FaultPlan& faults() { return faults_; }
    const std::vector<TrafficRecord>& traffic() const { return traffic_; }
    void clearTraffic() { traffic_.clear(); }

    int workMode() const { return workMode_; }

private:
    // Implementation details are the simulator's own.
    bool present_ = true;
    int workMode_ = 0;
    FrameFlash flash_;
    FaultPlan faults_;
    std::array<std::array<std::uint8_t, kImageBytes>, 2> images_{};
    std::vector<TrafficRecord> traffic_;
};

}  // namespace framesim

#pragma once

#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <deque>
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

// Status byte (reply byte 2) of a command the frame did not carry out. Flash range errors
// carry FlashStatus::OutOfRange.
constexpr std::uint8_t kStatusUnknownCommand = 1;
constexpr std::uint8_t kStatusBadArguments = 2;

// Byte 1 of the report the frame gives when nothing is pending: it answers no command.
constexpr std::uint8_t kIdleCode = 0xFF;

// Faults the frame can be told to show; each count is used up one report at a time.
struct FaultPlan {
    // Next reads get a report for another command (byte 1 has bit 0x40 flipped) before the
    // pending reply, which stays queued: a host that drops mismatched replies still finds it.
    int wrongEchoReplies = 0;
    int refusedCommands = 0;  // next commands are answered with a non-zero status
    std::uint8_t refusedStatus = 1;
    int failedReads = 0;   // next feature-report reads fail
    int failedWrites = 0;  // next feature-report sends fail
};

// The frame's behaviour as a plain class: no I/O, no threads, no clock of its own.
// Each open handle is a session with its own queue of pending replies.
class FrameModel {
public:
    FrameModel();

    // -1 while the frame is unplugged.
    int openSession();
    void closeSession(int session);
    std::size_t sessionCount() const { return sessions_.size(); }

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
    // Every report that crossed, oldest first. When it reaches kTrafficLimit records the older
    // half is dropped, so a frame that runs for days stays within bounds.
    static constexpr std::size_t kTrafficLimit = 100000;
    const std::vector<TrafficRecord>& traffic() const { return traffic_; }
    void clearTraffic() { traffic_.clear(); }

    int workMode() const { return workMode_; }

    // What a sensor was told: its line start (commands 17, 18) and its registers (command 1).
    struct Sensor {
        std::uint16_t lineStart;
        std::uint8_t exposure;
        std::uint8_t exposureExtra;
        std::map<std::uint16_t, std::uint8_t> registers;
    };
    const Sensor& sensor(int sensor) const { return sensors_.at(sensor); }

private:
    struct Session {
        std::deque<Report> pending;
        unsigned generation;
    };
    // A command that answers with one reply: fills reply data from byte 3, returns the status.
    using Handler = std::uint8_t (FrameModel::*)(const Report& request, Report& reply);
    static Handler handlerFor(std::uint8_t code);

    void answer(const Report& request, std::deque<Report>& replies);
    void bulkRead(const Report& request, std::deque<Report>& replies);
    Report nextReport(Session& session);
    void record(TrafficRecord::Direction direction, int session, const Report& bytes);
    Session* liveSession(int session);
    void dropSessions();
    // What a power cycle resets: the work mode and what the sensors were told.
    void powerOn();

    std::uint8_t writeRegisters(const Report& request, Report& reply);
    std::uint8_t setWorkMode(const Report& request, Report& reply);
    std::uint8_t programFlash(const Report& request, Report& reply);
    std::uint8_t eraseFlash(const Report& request, Report& reply);
    std::uint8_t readFlash(const Report& request, Report& reply);
    std::uint8_t acknowledge(const Report& request, Report& reply);
    std::uint8_t exposure(const Report& request, Report& reply);
    std::uint8_t findLineStart(const Report& request, Report& reply);
    std::uint8_t setLineStart(const Report& request, Report& reply);
    std::uint8_t restart(const Report& request, Report& reply);

    bool present_ = true;
    int workMode_ = 0;
    std::uint16_t productId_ = kReadyProductId;
    // Unplugging or restarting the frame starts a new generation; older sessions are dead.
    unsigned generation_ = 0;
    int nextSession_ = 1;
    std::map<int, Session> sessions_;
    FrameFlash flash_;
    FaultPlan faults_;
    std::array<Sensor, 2> sensors_;
    std::array<std::array<std::uint8_t, kImageBytes>, 2> images_{};
    std::vector<TrafficRecord> traffic_;
};

}  // namespace framesim

#pragma once

#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "BoardScene.h"
#include "EdgeKeyState.h"
#include "FrameDescription.h"
#include "FrameFlash.h"
#include "SensorImage.h"

namespace framesim {

constexpr std::size_t kReportSize = 64;
using Report = std::array<std::uint8_t, kReportSize>;

constexpr std::uint16_t kFrameVendorId = 0x0483;
constexpr std::uint16_t kReadyProductId = 0x2013;
constexpr std::uint16_t kUpdateProductId = 0x2000;
constexpr std::uint16_t kVendorUsagePage = 0xFF00;
constexpr std::uint16_t kVendorUsage = 1;

// Byte 1 of an input report that carries an edge-key report (see README.md, "Edge-key
// report"); no command of the table has this code.
constexpr std::uint8_t kEdgeKeyReportCode = 0x80;

// One report that crossed between a host and the frame. Input reports count as FromFrame.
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
// A flash write that the frame could not carry out (shown only through a fault).
constexpr std::uint8_t kStatusProgramFailed = 4;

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
    // Next touch samples (command 14) give this count for both sensors, whatever they see.
    int oversizedCounts = 0;
    std::uint8_t oversizedCount = 7;
    // Every feature-report transfer takes this long; the transport that carries the reports
    // (the in-process bus, the daemon) waits it out. Not used up.
    int latencyMs = 0;
    // Counted in firmware writes (commands 8 and 11 taken in the update state) from when they
    // are set, 0 for none: the Nth is refused with kStatusProgramFailed and programs nothing...
    int failedFirmwareWriteAt = 0;
    // ...or the frame is unplugged as the Nth arrives: that send fails, nothing is programmed.
    int unplugAtFirmwareWrite = 0;
};

// The frame's behaviour as a plain class: no I/O and no threads. Each open handle is a session
// with its own queue of pending replies and of input reports. Its clock only times a restart
// and stamps the traffic; tests may replace it.
class FrameModel {
public:
    using Clock = std::chrono::steady_clock;
    enum class Start { Ready, UpdateOnly };

    FrameModel();  // the default frame, ready
    explicit FrameModel(const FrameDescription& description, Start start = Start::Ready);

    const FrameDescription& description() const { return description_; }

    // -1 while the frame is not present.
    int openSession();
    void closeSession(int session);
    std::size_t sessionCount() const { return sessions_.size(); }

    // A feature report sent by the host (byte 0 is the report ID 0x55). False: the send fails.
    bool receiveFeature(int session, const std::uint8_t* data, std::size_t length);
    // The host fetches a feature report (0xAA). False: the read fails. With nothing pending
    // the frame answers an idle report that matches no command.
    bool sendFeature(int session, std::uint8_t* data, std::size_t length);
    // The oldest input report waiting for the session, at most `length` bytes of it; `given` is
    // 0 when none waits. False: the frame is gone for this session.
    bool readInput(int session, std::uint8_t* data, std::size_t length, std::size_t& given);
    // Grows with every change that can make readInput answer otherwise than it last did for a
    // session that found nothing: a report queued, the sessions dropped.
    std::uint64_t inputChanges() const { return inputChanges_; }

    // Plugged in and not in the middle of a restart.
    bool present() const;
    void unplug();
    void plug();
    // What command 22 does: every handle is lost, the frame is gone from enumeration for the
    // described restart time and comes back in its other state. A frame whose identity word is
    // erased has no firmware to run and comes back in its update state either way.
    void restart();
    bool inUpdateState() const { return updateState_; }
    // A session opened before the last unplug or restart no longer reaches the frame.
    bool sessionAlive(int session) const;

    std::uint16_t productId() const;
    FrameFlash& flash() { return flash_; }
    const FrameFlash& flash() const { return flash_; }

    // The configuration record as the flash holds it now (1936 bytes).
    std::vector<std::uint8_t> configRecord() const;

    void setIdentityWord(std::uint32_t word);
    std::uint32_t identityWord() const;

    // Fingers on the board, numbered 1 to BoardScene::kMaxFingers, at screen points (pixels;
    // the frame's border lies outside the screen). False for a bad number or point.
    bool touch(int finger, double x, double y);
    void release(int finger);
    void releaseAll();
    const std::map<int, FingerPoint>& fingers() const { return scene_.fingers(); }
    // The screen point the frame sends the computer for a finger, by the camera model in its
    // configuration record; none without a model, or when a camera does not see the finger.
    std::optional<FingerPoint> reportedPoint(int finger) const;
    // What a sensor reports now, in centre order; more than five are cut at five in a sample.
    const std::vector<SensorObject>& objects(int sensor) const { return objects_.at(sensor); }
    // The edge keys the frame finds touched now (none in the tool's work mode).
    const std::vector<KeyId>& keysTouched() const { return keys_.touched(); }
    // Queues an edge-key report for every open handle, as a key change would.
    void sendEdgeKeyReport(const EdgeKeyReport& report);

    // The grey image a sensor (0 Left, 1 Right) shows: 24 rows x 640 columns, row by row. It is
    // painted anew whenever what the sensor sees changes (fingers, line start, exposure, power);
    // what a caller writes into it stays until then.
    static constexpr std::size_t kImageBytes = kImageRows * kImageColumns;
    std::array<std::uint8_t, kImageBytes>& image(int sensor) { return images_.at(sensor); }

    FaultPlan& faults() { return faults_; }
    const FaultPlan& faults() const { return faults_; }
    // A fault that waits for a request: when the nth request with this command code arrives
    // (counted from now), `action` runs before the frame takes the request, so a test can fail
    // exactly the request it names ("the third record write"). One at a time; a new one
    // replaces the last.
    void armTrigger(std::uint8_t command, int nth, std::function<void()> action);
    void disarmTrigger() { trigger_ = Trigger{}; }
    // "command N" while a trigger waits, else empty.
    std::string armedTrigger() const;
    // Every report that crossed, oldest first. When it reaches kTrafficLimit records the older
    // half is dropped, so a frame that runs for days stays within bounds.
    static constexpr std::size_t kTrafficLimit = 100000;
    const std::vector<TrafficRecord>& traffic() const { return traffic_; }
    void clearTraffic() { traffic_.clear(); }
    // Called with every report as it is recorded.
    void setTrafficListener(std::function<void(const TrafficRecord&)> listener);

    void setClock(std::function<Clock::time_point()> clock) { clock_ = std::move(clock); }
    // When the frame was made: the zero of the traffic log's times.
    Clock::time_point startTime() const { return startTime_; }

    int workMode() const { return workMode_; }

    // What a sensor was told: its line start (command 18), its exposure (command 16) and its
    // registers (command 1).
    struct Sensor {
        std::uint16_t lineStart;
        std::uint8_t exposure;
        std::uint8_t exposureExtra;
        std::map<std::uint16_t, std::uint8_t> registers;
        // The detection window of each band, as the host last set it (register 54) or as the
        // stored record had it at power-on.
        BandWindows windows;
    };
    const Sensor& sensor(int sensor) const { return sensors_.at(sensor); }

private:
    struct Session {
        std::deque<Report> pending;
        std::deque<Report> input;
        unsigned generation;
    };
    // A command that answers with one reply: fills reply data from byte 3, returns the status.
    using Handler = std::uint8_t (FrameModel::*)(const Report& request, Report& reply);
    struct Command {
        std::uint8_t code;
        Handler handler;
        bool inUpdateState;  // the update state's firmware answers it too
    };
    static const Command* commandFor(std::uint8_t code);

    void answer(const Report& request, std::deque<Report>& replies);
    void bulkRead(const Report& request, std::deque<Report>& replies);
    Report nextReport(Session& session);
    void record(TrafficRecord::Direction direction, int session, const Report& bytes);
    Session* liveSession(int session);
    void dropSessions();
    // What a power cycle resets: the work mode and what the sensors were told, which they take
    // from the configuration record when it is valid.
    void powerOn();
    // Repaints the images and finds the objects and keys after a change of what the sensors see.
    // What the sensors see and report anew: pictures, objects and keys.
    void refresh();
    // Objects and keys only: a detection window changes what the sensor reports, not its
    // picture.
    void redetect();
    void updateKeys();

    std::uint8_t writeRegisters(const Report& request, Report& reply);
    std::uint8_t setWorkMode(const Report& request, Report& reply);
    std::uint8_t programFlash(const Report& request, Report& reply);
    std::uint8_t eraseFlash(const Report& request, Report& reply);
    std::uint8_t readFlash(const Report& request, Report& reply);
    std::uint8_t acknowledge(const Report& request, Report& reply);
    std::uint8_t touchSample(const Report& request, Report& reply);
    std::uint8_t exposure(const Report& request, Report& reply);
    std::uint8_t findLineStart(const Report& request, Report& reply);
    std::uint8_t setLineStart(const Report& request, Report& reply);
    std::uint8_t keyTest(const Report& request, Report& reply);
    std::uint8_t restartCommand(const Report& request, Report& reply);

    FrameDescription description_;
    std::function<Clock::time_point()> clock_ = [] { return Clock::now(); };
    Clock::time_point startTime_;
    bool plugged_ = true;
    bool updateState_ = false;
    Clock::time_point backAt_{};  // a restarting frame enumerates again from then on
    int workMode_ = 0;
    // Unplugging or restarting the frame starts a new generation; older sessions are dead.
    unsigned generation_ = 0;
    std::uint64_t inputChanges_ = 0;
    int nextSession_ = 1;
    std::map<int, Session> sessions_;
    FrameFlash flash_;
    FaultPlan faults_;
    std::uint32_t paintCount_ = 0;
    struct Trigger {
        std::uint8_t command = 0;
        int remaining = 0;  // requests with that code still to come; 0: none armed
        std::function<void()> action;
    };
    Trigger trigger_;
    void fireTrigger(std::uint8_t command);
    std::array<Sensor, kSensorCount> sensors_;
    BoardScene scene_;
    EdgeKeyState keys_;
    std::uint8_t keyReportNumber_ = 0;
    std::array<std::vector<SensorObject>, kSensorCount> objects_;
    std::array<std::array<std::uint8_t, kImageBytes>, kSensorCount> images_{};
    std::vector<TrafficRecord> traffic_;
    std::function<void(const TrafficRecord&)> trafficListener_;
};

}  // namespace framesim

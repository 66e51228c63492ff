/*
 * Models the frame behind a report interface: receiveFeature takes a host request, answer
 * dispatches it through the command table or the bulk read, and the replies wait in the session's
 * pending queue until sendFeature hands them out one per read. Sessions carry a generation, so
 * unplug and restart kill every open handle at once. Sensor settings come from the configuration
 * record in the flash at power-on. Each change of what the sensors see runs refresh, which
 * repaints the images, then redetect for the objects and updateKeys, which queues edge-key reports
 * as input. A FaultPlan and a one-shot trigger bend chosen requests and replies.
 */
#include "FrameModel.h"

#include <algorithm>

#include "FactoryContent.h"
#include "ReportBytes.h"
#include "ReportedPoint.h"

namespace framesim {

namespace {

constexpr std::uint8_t kRequestId = 0x55;
constexpr std::uint8_t kReplyId = 0xAA;
constexpr std::uint8_t kDone = 0;
constexpr std::uint8_t kOutOfRange = static_cast<std::uint8_t>(FlashStatus::OutOfRange);
constexpr std::uint8_t kWrongEchoBit = 0x40;  // no command of the table has this bit
constexpr int kToolWorkMode = 0x33;           // a tool has taken the frame over: no key events

constexpr std::uint8_t kBulkReadCode = 0;
constexpr std::size_t kReplyDataOffset = 3;
// A reply's data follows the ID, the echoed code and the status: 64 - 3 = 61 bytes.
constexpr std::size_t kReplyDataSize = kReportSize - kReplyDataOffset;  // 61

// Largest data counts that fit in a request after the command's own argument bytes.
constexpr std::size_t kRegisterDataOffset = 7;
// Register writes hold sensor, 2-byte address and 2-byte count before their data (at most 57
// bytes). Flash writes hold a 3-byte address and a 3-byte count (at most 56 bytes).
constexpr std::size_t kFlashDataOffset = 8;

// A touch sample holds five objects of five bytes per sensor after the sensor's count.
constexpr std::size_t kObjectsPerSample = 5;
// 26 bytes per sensor: sensor 0's half starts at reply byte 3, sensor 1's at byte 29.
constexpr std::size_t kSampleHalfSize = 1 + 5 * kObjectsPerSample;

// The sensor's exposure time grows 4 units per exposure step.
constexpr std::uint32_t kExposureTimeStep = 4;

// Input reports wait for the host up to this many per handle; older ones are dropped.
constexpr std::size_t kInputQueueLimit = 32;

// The signal values of sensor s in the configuration record: line start, exposure, extra.
constexpr std::size_t kSignalOffset = 4;
// The record starts with the 4-byte "FICA" check, so sensor 1's signal values sit at bytes 8 to
// 11.
constexpr std::size_t kSignalSize = 4;
// The window block of sensor s: column range, then the detection window's row of each band.
constexpr std::size_t kWindowOffset = 12;
constexpr std::size_t kWindowSize = 33;
// Sensor 1's window rows therefore start at byte 12 + 33 + 13 = 58 of the record.
constexpr std::size_t kWindowRowsAt = 13;
// Register 54 sets a band's detection window: band, then its first row counted from 1.
constexpr std::uint16_t kBandWindowRegister = 54;

// The rest of the report stays zero, which is what an unfilled data field reads as.
Report makeReply(std::uint8_t code, std::uint8_t status) {
    Report reply{};
    reply[0] = kReplyId;
    reply[1] = code;
    reply[2] = status;
    return reply;
}

// Counts one event against a fault that waits for the Nth; true at the Nth.
bool reached(int& countdown) {
    // 0 means no fault is armed and stays 0. Starting from 2, the first call gives false, the
    // second true, and later calls false.
    return countdown > 0 && --countdown == 0;
}

bool validSensor(std::uint8_t sensor) {
    return sensor < kSensorCount;
}

std::uint32_t address24(const Report& request) {
    return readLe(&request[2], 3);
}
std::uint32_t count24(const Report& request) {
    return readLe(&request[5], 3);
}

// The count byte is written as given, which the oversized-count fault sets apart from the objects
// written. At most five objects go in, 5 bytes each (centre, half width, level); unused slots keep
// the reply's zeros.
void putObjects(std::uint8_t* half, std::uint8_t count, const std::vector<SensorObject>& objects) {
    half[0] = count;
    for (std::size_t k = 0; k < std::min(objects.size(), kObjectsPerSample); ++k) {
        std::uint8_t* object = half + 1 + 5 * k;
        writeLe(object, objects[k].centre, 2);
        writeLe(object + 2, objects[k].halfWidth, 2);
        object[4] = objects[k].level;
    }
}

}  // namespace

FrameModel::FrameModel() : FrameModel(defaultFrameDescription()) {}

// Members are built in declaration order, so description_ is ready before scene_ and keys_ read
// it. The flash must hold the factory content before powerOn reads the record from it.
FrameModel::FrameModel(const FrameDescription& description, Start start)
    : description_(description),
      startTime_(clock_()),
      updateState_(start == Start::UpdateOnly),
      scene_(description_),
      keys_(description_.edgeKeys) {
    programFactoryContent(flash_, description_);
    powerOn();
}

std::vector<std::uint8_t> FrameModel::configRecord() const {
    std::vector<std::uint8_t> bytes(kRecordSize);
    // The read's status is ignored; the record's range is taken to lie inside the flash.
    flash_.read(kRecordAddress, bytes.data(), bytes.size());
    return bytes;
}

std::optional<FingerPoint> FrameModel::reportedPoint(int finger) const {
    const std::optional<FingerCentres> centres = scene_.fingerCentres(finger);
    if (!centres) {
        return std::nullopt;
    }
    return framesim::reportedPoint(configRecord().data(), *centres);
}

void FrameModel::powerOn() {
    workMode_ = 0;
    const std::vector<std::uint8_t> stored = configRecord();
    // Compares only the first four bytes with the literal's characters.
    const bool valid = std::equal(stored.begin(), stored.begin() + 4, "FICA");
    for (int s = 0; s < kSensorCount; ++s) {
        // Line start (2 bytes, little-endian), exposure, then the extra exposure value.
        const std::uint8_t* signal = &stored[kSignalOffset + kSignalSize * s];
        const SensorDescription& best = description_.sensors[s];
        sensors_[s] = valid ? Sensor{static_cast<std::uint16_t>(readLe(signal, 2)),
                                     signal[2],
                                     signal[3],
                                     {},
                                     {}}
                            : Sensor{best.lineStart, best.exposure, best.exposureExtra, {}, {}};
        if (valid) {
            const std::uint8_t* rows = &stored[kWindowOffset + kWindowSize * s + kWindowRowsAt];
            std::copy_n(rows, kBandCount, sensors_[s].windows.begin());
        } else {
            // Without a valid record each sensor takes its described settings and the windows that
            // fit its described line start.
            sensors_[s].windows = scene_.sensorImage(s).trueWindows(best.lineStart);
        }
    }
    refresh();
}

void FrameModel::refresh() {
    ++paintCount_;  // each picture carries noise of its own
    for (int s = 0; s < kSensorCount; ++s) {
        // The last argument differs for every sensor in every paint, since s is below kSensorCount
        // and paintCount_ rises each call.
        scene_.paint(s, images_[s].data(), sensors_[s].lineStart, sensors_[s].exposure,
                     paintCount_ * kSensorCount + s);
    }
    redetect();
}

void FrameModel::redetect() {
    for (int s = 0; s < kSensorCount; ++s) {
        objects_[s] =
            scene_.objects(s, sensors_[s].lineStart, sensors_[s].exposure, sensors_[s].windows);
    }
    updateKeys();
}

void FrameModel::updateKeys() {
    std::vector<KeyId> touched;
    // In the tool's work mode or the update state the touched list stays empty, so keys_ is told
    // that nothing is touched.
    if (workMode_ != kToolWorkMode && !updateState_) {
        touched = framesim::keysTouched(configRecord().data(), objects_[0], objects_[1]);
    }
    for (const EdgeKeyReport& report : keys_.update(touched)) {
        sendEdgeKeyReport(report);
    }
}

void FrameModel::sendEdgeKeyReport(const EdgeKeyReport& report) {
    Report bytes{};
    bytes[0] = kReplyId;
    bytes[1] = kEdgeKeyReportCode;
    bytes[2] = report.kind;
    bytes[3] = report.code;
    bytes[4] = report.type;
    bytes[5] = report.keys;
    // Wraps from 255 to 0.
    bytes[6] = keyReportNumber_++;
    for (auto& [id, session] : sessions_) {
        if (!sessionAlive(id)) {
            continue;
        }
        // A full queue drops its oldest report, so a host that never reads keeps only the newest
        // 32.
        if (session.input.size() == kInputQueueLimit) {
            session.input.pop_front();
        }
        session.input.push_back(bytes);
    }
    // Counted even when no session is alive.
    ++inputChanges_;
}

bool FrameModel::touch(int finger, double x, double y) {
    if (!scene_.touch(finger, x, y)) {
        return false;
    }
    refresh();
    return true;
}

void FrameModel::release(int finger) {
    scene_.release(finger);
    refresh();
}

void FrameModel::releaseAll() {
    scene_.releaseAll();
    refresh();
}

int FrameModel::openSession() {
    if (!present()) {
        return -1;
    }
    // Numbers start at 1 and are never reused; the stamp lets a later generation change mark the
    // session dead.
    const int session = nextSession_++;
    sessions_[session] = Session{{}, {}, generation_};
    return session;
}

void FrameModel::closeSession(int session) {
    // Erasing an unknown number does nothing.
    sessions_.erase(session);
}

bool FrameModel::present() const {
    // backAt_ starts at the clock's epoch, so a plugged frame is present until a restart sets it.
    return plugged_ && clock_() >= backAt_;
}

bool FrameModel::sessionAlive(int session) const {
    const auto it = sessions_.find(session);
    return present() && it != sessions_.end() && it->second.generation == generation_;
}

FrameModel::Session* FrameModel::liveSession(int session) {
    return sessionAlive(session) ? &sessions_.at(session) : nullptr;
}

void FrameModel::dropSessions() {
    // Sessions stay in the map, so sessionCount still counts them, but the new generation makes
    // each of them dead.
    ++generation_;
    ++inputChanges_;
    for (auto& entry : sessions_) {
        entry.second.pending.clear();
        entry.second.input.clear();
    }
}

void FrameModel::unplug() {
    plugged_ = false;
    dropSessions();
}

void FrameModel::plug() {
    // A second plug does nothing: no power cycle.
    if (!plugged_) {
        plugged_ = true;
        powerOn();
    }
}

void FrameModel::restart() {
    // Toggles the state unless the identity word is erased, which forces the update state. From
    // ready with an erased word: !false gives update. From update with an erased word it stays
    // update.
    updateState_ = !updateState_ || identityWord() == kErasedWord;
    backAt_ = clock_() + std::chrono::milliseconds(description_.restartMs);
    dropSessions();
    powerOn();
}

std::uint16_t FrameModel::productId() const {
    return updateState_ ? kUpdateProductId : description_.productId;
}

void FrameModel::setIdentityWord(std::uint32_t word) {
    std::uint8_t bytes[4];
    writeLe(bytes, word, sizeof(bytes));
    // Erase covers the whole erase unit holding the word, so the unit's other bytes come back as
    // 0xFF too.
    flash_.erase(kIdentityAddress, sizeof(bytes));
    flash_.program(kIdentityAddress, bytes, sizeof(bytes));
}

std::uint32_t FrameModel::identityWord() const {
    std::uint8_t bytes[4];
    flash_.read(kIdentityAddress, bytes, sizeof(bytes));
    return readLe(bytes, sizeof(bytes));
}

void FrameModel::armTrigger(std::uint8_t command, int nth, std::function<void()> action) {
    trigger_ = {command, nth, std::move(action)};
}

std::string FrameModel::armedTrigger() const {
    if (trigger_.remaining == 0) {
        return {};
    }
    return std::to_string(trigger_.command) + " " + std::to_string(trigger_.remaining);
}

void FrameModel::fireTrigger(std::uint8_t command) {
    // Counts only matching requests; the action runs when remaining falls from 1 to 0.
    if (trigger_.remaining == 0 || command != trigger_.command || --trigger_.remaining > 0) {
        return;
    }
    const std::function<void()> action = std::move(trigger_.action);
    // Cleared before the call, so the action can arm a new trigger without having it wiped.
    trigger_ = Trigger{};
    action();
}

bool FrameModel::receiveFeature(int session, const std::uint8_t* data, std::size_t length) {
    if (liveSession(session) == nullptr || data == nullptr || length == 0 || length > kReportSize ||
        data[0] != kRequestId) {
        return false;
    }
    // Fires before the failed-write fault is used, so a send that fails still counts toward the
    // trigger.
    fireTrigger(length > 1 ? data[1] : 0);
    // The trigger may have unplugged the frame.
    Session* target = liveSession(session);
    if (target == nullptr) {
        return false;
    }
    if (faults_.failedWrites > 0) {
        --faults_.failedWrites;
        return false;
    }
    Report request{};  // a short report reads as zeros after its end
    std::copy_n(data, length, request.begin());
    const bool firmwareWrite = updateState_ && (request[1] == 8 || request[1] == 11);
    // Both countdowns are stepped by the same firmware write, even when it unplugs.
    const bool unplugNow = firmwareWrite && reached(faults_.unplugAtFirmwareWrite);
    const bool failNow = firmwareWrite && reached(faults_.failedFirmwareWriteAt);
    if (unplugNow) {
        unplug();
        // Returned before record, so the send that unplugs never enters the traffic log.
        return false;
    }
    record(TrafficRecord::Direction::ToFrame, session, request);
    if (failNow) {
        // Queued in place of answer, so nothing is programmed.
        target->pending.push_back(makeReply(request[1], kStatusProgramFailed));
        return true;
    }
    answer(request, target->pending);
    return true;
}

bool FrameModel::sendFeature(int session, std::uint8_t* data, std::size_t length) {
    Session* source = liveSession(session);
    // Only byte 0 is checked: any buffer length is accepted, and at most 64 bytes are copied.
    if (source == nullptr || data == nullptr || length == 0 || data[0] != kReplyId) {
        return false;
    }
    if (faults_.failedReads > 0) {
        --faults_.failedReads;
        return false;
    }
    const Report report = nextReport(*source);
    record(TrafficRecord::Direction::FromFrame, session, report);
    std::copy_n(report.begin(), std::min(length, kReportSize), data);
    return true;
}

bool FrameModel::readInput(int session, std::uint8_t* data, std::size_t length,
                           std::size_t& given) {
    Session* source = liveSession(session);
    given = 0;
    if (source == nullptr || data == nullptr) {
        return false;
    }
    // An empty queue still returns true, with given left at 0.
    if (!source->input.empty()) {
        const Report report = source->input.front();
        source->input.pop_front();
        record(TrafficRecord::Direction::FromFrame, session, report);
        given = std::min(length, kReportSize);
        std::copy_n(report.begin(), given, data);
    }
    return true;
}

Report FrameModel::nextReport(Session& session) {
    Report report = session.pending.empty() ? makeReply(kIdleCode, kDone) : session.pending.front();
    if (faults_.wrongEchoReplies > 0) {
        --faults_.wrongEchoReplies;
        // Returned without popping: with a reply for code 10 pending, this read gets byte 1 0x4A
        // and the next one gets the real reply. The idle report becomes 0xBF.
        report[1] ^= kWrongEchoBit;
        return report;
    }
    if (!session.pending.empty()) {
        session.pending.pop_front();
    }
    return report;
}

void FrameModel::setTrafficListener(std::function<void(const TrafficRecord&)> listener) {
    trafficListener_ = std::move(listener);
}

void FrameModel::record(TrafficRecord::Direction direction, int session, const Report& bytes) {
    if (traffic_.size() >= kTrafficLimit) {
        // At 100000 records the oldest 50000 go at once.
        traffic_.erase(traffic_.begin(), traffic_.begin() + kTrafficLimit / 2);
    }
    traffic_.push_back({direction, session, bytes, clock_()});
    if (trafficListener_) {
        trafficListener_(traffic_.back());
    }
}

const FrameModel::Command* FrameModel::commandFor(std::uint8_t code) {
    // Codes 8 and 11 share programFlash, and 9 and 12 share eraseFlash. The pointer returned stays
    // valid for the whole run because the table is static.
    static constexpr Command kCommands[] = {
        {1, &FrameModel::writeRegisters, false}, {5, &FrameModel::setWorkMode, true},
        {8, &FrameModel::programFlash, true},    {9, &FrameModel::eraseFlash, true},
        {10, &FrameModel::readFlash, true},      {11, &FrameModel::programFlash, true},
        {12, &FrameModel::eraseFlash, true},     {13, &FrameModel::acknowledge, false},
        {14, &FrameModel::touchSample, false},   {16, &FrameModel::exposure, false},
        {17, &FrameModel::findLineStart, false}, {18, &FrameModel::setLineStart, false},
        {21, &FrameModel::keyTest, false},       {22, &FrameModel::restartCommand, true},
    };
    for (const Command& command : kCommands) {
        if (command.code == code) {
            return &command;
        }
    }
    return nullptr;
}

void FrameModel::answer(const Report& request, std::deque<Report>& replies) {
    const std::uint8_t code = request[1];
    // Checked before everything else, so even unknown codes and bulk reads get the refused status.
    if (faults_.refusedCommands > 0) {
        --faults_.refusedCommands;
        replies.push_back(makeReply(code, faults_.refusedStatus));
        return;
    }
    // In the update state code 0 goes on to the table, finds nothing and is answered as unknown.
    if (code == kBulkReadCode && !updateState_) {
        bulkRead(request, replies);
        return;
    }
    Report reply = makeReply(code, kStatusUnknownCommand);
    const Command* command = commandFor(code);
    // A command the update state does not answer keeps the unknown-command status. Otherwise the
    // handler may fill the reply's data and its return becomes byte 2.
    if (command != nullptr && (command->inUpdateState || !updateState_)) {
        reply[2] = (this->*command->handler)(request, reply);
    }
    replies.push_back(reply);
}

// The one command answered by a series: ceil(count / 61) data replies, or one refusal.
void FrameModel::bulkRead(const Report& request, std::deque<Report>& replies) {
    const std::uint8_t sensor = request[2];
    const std::uint8_t area = request[3];
    const std::size_t offset = readLe(&request[4], 2);
    const std::size_t count = readLe(&request[6], 2);
    if (!validSensor(sensor) || area != 0) {
        replies.push_back(makeReply(kBulkReadCode, kStatusBadArguments));
        return;
    }
    // Both values are 16-bit, so the sum cannot overflow.
    if (offset + count > kImageBytes) {
        replies.push_back(makeReply(kBulkReadCode, kOutOfRange));
        return;
    }
    // Count 130 gives replies with 61, 61 and 8 bytes, the last padded with zeros. Count 0 queues
    // no reply, so the next read gets the idle report.
    for (std::size_t sent = 0; sent < count; sent += kReplyDataSize) {
        Report reply = makeReply(kBulkReadCode, kDone);
        std::copy_n(images_[sensor].begin() + offset + sent, std::min(kReplyDataSize, count - sent),
                    reply.begin() + kReplyDataOffset);
        replies.push_back(reply);
    }
}

std::uint8_t FrameModel::writeRegisters(const Report& request, Report&) {
    const std::uint8_t sensor = request[2];
    const std::uint32_t address = readLe(&request[3], 2);
    const std::uint32_t count = readLe(&request[5], 2);
    // The address bound keeps each address + i within 16 bits for the cast below.
    if (!validSensor(sensor) || count > kReportSize - kRegisterDataOffset ||
        address + count > 0x10000) {
        return kStatusBadArguments;
    }
    for (std::uint32_t i = 0; i < count; ++i) {
        sensors_[sensor].registers[static_cast<std::uint16_t>(address + i)] =
            request[kRegisterDataOffset + i];
    }
    // Read whatever the address; they only take effect for a write that starts exactly at register
    // 54.
    const std::uint8_t band = request[kRegisterDataOffset];
    const std::uint8_t firstRow = request[kRegisterDataOffset + 1];
    if (address == kBandWindowRegister && count >= 2 && band < kBandCount && firstRow >= 1) {
        // Row numbers count from 1: firstRow 1 gives window row 0. Larger values are capped so the
        // window stays inside the image.
        sensors_[sensor].windows[band] =
            static_cast<std::uint8_t>(std::min(firstRow - 1, kImageRows - kWindowRows));
        // Only detection changes, so no repaint is needed.
        redetect();
    }
    return kDone;
}

std::uint8_t FrameModel::setWorkMode(const Report& request, Report&) {
    workMode_ = request[2];
    // Recomputes the touched keys under the new mode, so entering the tool's mode reports the keys
    // released at once.
    updateKeys();
    return kDone;
}

std::uint8_t FrameModel::programFlash(const Report& request, Report&) {
    const std::uint32_t count = count24(request);
    if (count > kReportSize - kFlashDataOffset) {
        return kStatusBadArguments;
    }
    // FlashStatus values are reply statuses: Done 0, OutOfRange 3.
    return static_cast<std::uint8_t>(
        flash_.program(address24(request), &request[kFlashDataOffset], count));
}

std::uint8_t FrameModel::eraseFlash(const Report& request, Report&) {
    // No size limit: the 24-bit length can span the whole flash.
    return static_cast<std::uint8_t>(flash_.erase(address24(request), count24(request)));
}

std::uint8_t FrameModel::readFlash(const Report& request, Report& reply) {
    const std::uint32_t count = count24(request);
    if (count > kReplyDataSize) {
        // Data goes from byte 3 of the reply; an out-of-range read leaves it zero.
        return kStatusBadArguments;
    }
    return static_cast<std::uint8_t>(
        flash_.read(address24(request), &reply[kReplyDataOffset], count));
}

// Command 13 resets a capture; the frame keeps no capture state of its own.
std::uint8_t FrameModel::acknowledge(const Report&, Report&) {
    return kDone;
}

std::uint8_t FrameModel::touchSample(const Report&, Report& reply) {
    const bool oversized = faults_.oversizedCounts > 0;
    if (oversized) {
        --faults_.oversizedCounts;
    }
    for (int s = 0; s < kSensorCount; ++s) {
        const std::uint8_t seen =
            static_cast<std::uint8_t>(std::min(objects_[s].size(), kObjectsPerSample));
        putObjects(&reply[kReplyDataOffset + kSampleHalfSize * s],
                   oversized ? faults_.oversizedCount : seen, objects_[s]);
    }
    return kDone;
}

// The sensor's automatic exposure: among the exposures the host's limits of exposure time
// allow (4 units a step), the one whose picture of the bare border has its brightest pixel
// nearest the sensor's aim.
std::uint8_t FrameModel::exposure(const Report& request, Report& reply) {
    const std::uint32_t low = readLe(&request[3], 2);
    const std::uint32_t high = readLe(&request[5], 2);
    if (!validSensor(request[2]) || low > high) {
        return kStatusBadArguments;
    }
    const int s = request[2];
    Sensor& sensor = sensors_[s];
    // Exposure times become steps of 4, capped at 255: low 100 and high 130 try exposures 25 to
    // 32.
    const std::uint32_t lowest = std::min<std::uint32_t>(low / kExposureTimeStep, 255);
    const std::uint32_t highest = std::min<std::uint32_t>(high / kExposureTimeStep, 255);
    std::uint8_t found = static_cast<std::uint8_t>(lowest);
    double bestMiss = -1;
    std::array<std::uint8_t, kImageBytes> picture;
    for (std::uint32_t e = lowest; e <= highest; ++e) {
        scene_.sensorImage(s).paint(picture.data(), sensor.lineStart, static_cast<std::uint8_t>(e),
                                    {}, std::nullopt);
        const double peak = *std::max_element(picture.begin(), picture.end());
        const double miss = std::abs(peak - (SensorImage::kAmbient + SensorImage::kBandPeak));
        // A strict comparison keeps the lower exposure on a tie.
        if (bestMiss < 0 || miss < bestMiss) {
            bestMiss = miss;
            found = static_cast<std::uint8_t>(e);
        }
    }
    const std::uint8_t before = sensor.exposure;
    sensor.exposure = found;
    // The extra value is reset to the described one whichever exposure wins.
    sensor.exposureExtra = description_.sensors[s].exposureExtra;
    // Repaints only when the exposure changed.
    if (sensor.exposure != before) {
        refresh();
    }
    reply[kReplyDataOffset] = sensor.exposure;
    reply[kReplyDataOffset + 1] = sensor.exposureExtra;
    return kDone;
}

// The sensor looks for its line window between the two values: among them, the line start at
// which its picture of the bare border has the band's light centred nearest the row the sensor
// aims at (where the described line start puts it), the lower one on a tie.
std::uint8_t FrameModel::findLineStart(const Report& request, Report& reply) {
    const std::uint32_t low = readLe(&request[3], 2);
    const std::uint32_t high = readLe(&request[5], 2);
    if (!validSensor(request[2]) || low > high) {
        return kStatusBadArguments;
    }
    const int s = request[2];
    const SensorImage& view = scene_.sensorImage(s);
    constexpr int kMiddleBand = kBandCount / 2;
    constexpr double kMiddle = kMiddleBand * kBandWidth + kBandWidth / 2.0;
    // The row where the band's middle lands at the described line start: the target for every
    // candidate.
    const double aim =
        view.bandTop(kMiddle, description_.sensors[s].lineStart) + (SensorImage::kBandHeight) / 2;
    // Only line starts that keep the band in the picture can be judged by it.
    const std::uint32_t first = std::max<std::uint32_t>(low, 0);
    const std::uint32_t last = std::min<std::uint32_t>(high, 0xFFFF);
    std::uint32_t found = first;
    double bestMiss = -1;
    std::array<std::uint8_t, kImageBytes> picture;
    // Up to 65536 paints for a full range; the sensor's own line start is left unchanged.
    for (std::uint32_t line = first; line <= last; ++line) {
        view.paint(picture.data(), static_cast<std::uint16_t>(line), sensors_[s].exposure, {},
                   std::nullopt);
        double weight = 0;
        double moment = 0;
        for (int row = 0; row < kImageRows; ++row) {
            for (int column = kMiddleBand * kBandWidth; column < (kMiddleBand + 1) * kBandWidth;
                 ++column) {
                const double light =
                    std::max(0.0, picture[row * kImageColumns + column] - SensorImage::kAmbient);
                weight += light;
                // Rows are weighted at their centres, so the result is the light's centroid over
                // the middle band's columns.
                moment += light * (row + 0.5);
            }
        }
        // A picture without the band is the worst place of all.
        const double miss = weight > 0 ? std::abs(moment / weight - aim) : 1e9;
        // Strict comparison keeps the lower line start on a tie.
        if (bestMiss < 0 || miss < bestMiss) {
            bestMiss = miss;
            found = line;
        }
    }
    writeLe(&reply[kReplyDataOffset], found, 2);
    return kDone;
}

std::uint8_t FrameModel::setLineStart(const Report& request, Report&) {
    if (!validSensor(request[2])) {
        return kStatusBadArguments;
    }
    const std::uint16_t lineStart = static_cast<std::uint16_t>(readLe(&request[3], 2));
    // Repaints only on a change.
    if (lineStart != sensors_[request[2]].lineStart) {
        sensors_[request[2]].lineStart = lineStart;
        refresh();
    }
    return kDone;
}

// Side (1 left, 2 right) and number of the first key touched; zeros when none is.
std::uint8_t FrameModel::keyTest(const Report&, Report& reply) {
    // Run first so the answer reflects the current objects; it may also queue edge-key reports.
    updateKeys();
    if (!keys_.touched().empty()) {
        const KeyId& key = keys_.touched().front();
        reply[kReplyDataOffset] = static_cast<std::uint8_t>(key.side);
        reply[kReplyDataOffset + 1] = static_cast<std::uint8_t>(key.number);
    }
    return kDone;
}

// The reply to this command is never read: the restart takes every handle with it.
std::uint8_t FrameModel::restartCommand(const Report&, Report&) {
    // dropSessions runs inside restart before answer queues this reply, so the reply lands in a
    // session that is already dead.
    restart();
    return kDone;
}

}  // namespace framesim

#include "FrameModel.h"

#include <algorithm>

#include "FactoryContent.h"
#include "ReportBytes.h"

namespace framesim {

namespace {

constexpr std::uint8_t kRequestId = 0x55;
constexpr std::uint8_t kReplyId = 0xAA;
constexpr std::uint8_t kDone = 0;
constexpr std::uint8_t kOutOfRange = static_cast<std::uint8_t>(FlashStatus::OutOfRange);
constexpr std::uint8_t kWrongEchoBit = 0x40;  // no command of the table has this bit

constexpr std::uint8_t kBulkReadCode = 0;
constexpr std::size_t kReplyDataOffset = 3;
constexpr std::size_t kReplyDataSize = kReportSize - kReplyDataOffset;  // 61

// Largest data counts that fit in a request after the command's own argument bytes.
constexpr std::size_t kRegisterDataOffset = 7;
constexpr std::size_t kFlashDataOffset = 8;

Report makeReply(std::uint8_t code, std::uint8_t status) {
    Report reply{};
    reply[0] = kReplyId;
    reply[1] = code;
    reply[2] = status;
    return reply;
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

}  // namespace

FrameModel::FrameModel() {
    programFactoryContent(flash_);
    for (int s = 0; s < kSensorCount; ++s) {
        paintBacklightImage(images_[s].data());
    }
    powerOn();
}

void FrameModel::powerOn() {
    workMode_ = 0;
    for (int s = 0; s < kSensorCount; ++s) {
        sensors_[s] = {kSensorDefaults[s].lineStart,
                       kSensorDefaults[s].exposure,
                       kSensorDefaults[s].exposureExtra,
                       {}};
    }
}

int FrameModel::openSession() {
    if (!present_) {
        return -1;
    }
    const int session = nextSession_++;
    sessions_[session] = Session{{}, generation_};
    return session;
}

void FrameModel::closeSession(int session) {
    sessions_.erase(session);
}

bool FrameModel::sessionAlive(int session) const {
    const auto it = sessions_.find(session);
    return present_ && it != sessions_.end() && it->second.generation == generation_;
}

FrameModel::Session* FrameModel::liveSession(int session) {
    return sessionAlive(session) ? &sessions_.at(session) : nullptr;
}

void FrameModel::dropSessions() {
    ++generation_;
    for (auto& entry : sessions_) {
        entry.second.pending.clear();
    }
}

void FrameModel::unplug() {
    present_ = false;
    dropSessions();
}

void FrameModel::plug() {
    if (!present_) {
        present_ = true;
        powerOn();
    }
}

std::uint16_t FrameModel::productId() const {
    return productId_;
}

void FrameModel::setIdentityWord(std::uint32_t word) {
    std::uint8_t bytes[4];
    writeLe(bytes, word, sizeof(bytes));
    flash_.erase(kIdentityAddress, sizeof(bytes));
    flash_.program(kIdentityAddress, bytes, sizeof(bytes));
}

std::uint32_t FrameModel::identityWord() const {
    std::uint8_t bytes[4];
    flash_.read(kIdentityAddress, bytes, sizeof(bytes));
    return readLe(bytes, sizeof(bytes));
}

bool FrameModel::receiveFeature(int session, const std::uint8_t* data, std::size_t length) {
    Session* target = liveSession(session);
    if (target == nullptr || data == nullptr || length == 0 || length > kReportSize ||
        data[0] != kRequestId) {
        return false;
    }
    if (faults_.failedWrites > 0) {
        --faults_.failedWrites;
        return false;
    }
    Report request{};  // a short report reads as zeros after its end
    std::copy_n(data, length, request.begin());
    record(TrafficRecord::Direction::ToFrame, session, request);
    answer(request, target->pending);
    return true;
}

bool FrameModel::sendFeature(int session, std::uint8_t* data, std::size_t length) {
    Session* source = liveSession(session);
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

Report FrameModel::nextReport(Session& session) {
    Report report = session.pending.empty() ? makeReply(kIdleCode, kDone) : session.pending.front();
    if (faults_.wrongEchoReplies > 0) {
        --faults_.wrongEchoReplies;
        report[1] ^= kWrongEchoBit;
        return report;
    }
    if (!session.pending.empty()) {
        session.pending.pop_front();
    }
    return report;
}

void FrameModel::record(TrafficRecord::Direction direction, int session, const Report& bytes) {
    if (traffic_.size() >= kTrafficLimit) {
        traffic_.erase(traffic_.begin(), traffic_.begin() + kTrafficLimit / 2);
    }
    traffic_.push_back({direction, session, bytes, std::chrono::steady_clock::now()});
}

FrameModel::Handler FrameModel::handlerFor(std::uint8_t code) {
    struct Command {
        std::uint8_t code;
        Handler handler;
    };
    static constexpr Command kCommands[] = {
        {1, &FrameModel::writeRegisters}, {5, &FrameModel::setWorkMode},
        {8, &FrameModel::programFlash},   {9, &FrameModel::eraseFlash},
        {10, &FrameModel::readFlash},     {11, &FrameModel::programFlash},
        {12, &FrameModel::eraseFlash},    {13, &FrameModel::acknowledge},
        {14, &FrameModel::acknowledge},   {16, &FrameModel::exposure},
        {17, &FrameModel::findLineStart}, {18, &FrameModel::setLineStart},
        {21, &FrameModel::acknowledge},   {22, &FrameModel::restart},
    };
    for (const Command& command : kCommands) {
        if (command.code == code) {
            return command.handler;
        }
    }
    return nullptr;
}

void FrameModel::answer(const Report& request, std::deque<Report>& replies) {
    const std::uint8_t code = request[1];
    if (faults_.refusedCommands > 0) {
        --faults_.refusedCommands;
        replies.push_back(makeReply(code, faults_.refusedStatus));
        return;
    }
    if (code == kBulkReadCode) {
        bulkRead(request, replies);
        return;
    }
    Report reply = makeReply(code, kStatusUnknownCommand);
    if (const Handler handler = handlerFor(code)) {
        reply[2] = (this->*handler)(request, reply);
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
    if (offset + count > kImageBytes) {
        replies.push_back(makeReply(kBulkReadCode, kOutOfRange));
        return;
    }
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
    if (!validSensor(sensor) || count > kReportSize - kRegisterDataOffset ||
        address + count > 0x10000) {
        return kStatusBadArguments;
    }
    for (std::uint32_t i = 0; i < count; ++i) {
        sensors_[sensor].registers[static_cast<std::uint16_t>(address + i)] =
            request[kRegisterDataOffset + i];
    }
    return kDone;
}

std::uint8_t FrameModel::setWorkMode(const Report& request, Report&) {
    workMode_ = request[2];
    return kDone;
}

std::uint8_t FrameModel::programFlash(const Report& request, Report&) {
    const std::uint32_t count = count24(request);
    if (count > kReportSize - kFlashDataOffset) {
        return kStatusBadArguments;
    }
    return static_cast<std::uint8_t>(
        flash_.program(address24(request), &request[kFlashDataOffset], count));
}

std::uint8_t FrameModel::eraseFlash(const Report& request, Report&) {
    return static_cast<std::uint8_t>(flash_.erase(address24(request), count24(request)));
}

std::uint8_t FrameModel::readFlash(const Report& request, Report& reply) {
    const std::uint32_t count = count24(request);
    if (count > kReplyDataSize) {
        return kStatusBadArguments;
    }
    return static_cast<std::uint8_t>(
        flash_.read(address24(request), &reply[kReplyDataOffset], count));
}

// Done, with every data byte zero. For now that is also the answer to a touch sample (no
// objects on either sensor) and to the key test (side 0, key 0: nothing pressed).
std::uint8_t FrameModel::acknowledge(const Report&, Report&) {
    return kDone;
}

std::uint8_t FrameModel::exposure(const Report& request, Report& reply) {
    if (!validSensor(request[2])) {
        return kStatusBadArguments;
    }
    const Sensor& sensor = sensors_[request[2]];
    reply[kReplyDataOffset] = sensor.exposure;
    reply[kReplyDataOffset + 1] = sensor.exposureExtra;
    return kDone;
}

// The sensor looks for its line window between the two values; it finds its current line
// start, or the nearer end of the range when that lies outside.
std::uint8_t FrameModel::findLineStart(const Report& request, Report& reply) {
    const std::uint32_t low = readLe(&request[3], 2);
    const std::uint32_t high = readLe(&request[5], 2);
    if (!validSensor(request[2]) || low > high) {
        return kStatusBadArguments;
    }
    const std::uint32_t found =
        std::clamp<std::uint32_t>(sensors_[request[2]].lineStart, low, high);
    writeLe(&reply[kReplyDataOffset], found, 2);
    return kDone;
}

std::uint8_t FrameModel::setLineStart(const Report& request, Report&) {
    if (!validSensor(request[2])) {
        return kStatusBadArguments;
    }
    sensors_[request[2]].lineStart = static_cast<std::uint16_t>(readLe(&request[3], 2));
    return kDone;
}

// The frame restarts into its other state and comes back under the other product id; every
// open handle is lost on the way, so the reply to this command is never read.
std::uint8_t FrameModel::restart(const Report&, Report&) {
    productId_ = productId_ == kReadyProductId ? kUpdateProductId : kReadyProductId;
    dropSessions();
    powerOn();
    return kDone;
}

}  // namespace framesim

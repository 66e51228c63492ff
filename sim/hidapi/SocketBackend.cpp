// The hid_* functions as a client of the framesim daemon: each open handle is a connection of
// its own, and so a session of its own with its own pending replies.

#include <algorithm>
#include <mutex>
#include <optional>

#include "HidBackend.h"
#include "SharedCounter.h"
#include "SocketPath.h"
#include "WireClient.h"

namespace framesim {

namespace {

using wire::Bytes;

class SocketConnection : public HidConnection {
public:
    SocketConnection(std::unique_ptr<wire::WireClient> client, const std::string& socketPath)
        : client_(std::move(client)) {
        inputChanges_.open(wire::inputCounterPath(socketPath));
    }

    int sendFeature(const std::uint8_t* data, std::size_t length) override {
        if (length > kMaxReport) {
            return -1;
        }
        return call(wire::makeRequest(wire::kSendFeature, data, length)).first;
    }

    int getFeature(std::uint8_t* data, std::size_t length) override {
        Bytes request = wire::makeRequest(wire::kGetFeature);
        wire::putU16(request, static_cast<std::uint16_t>(std::min(length, kMaxReport)));
        request.push_back(data[0]);
        const auto [result, report] = call(request);
        if (result < 0 || static_cast<std::size_t>(result) != report.size()) {
            return -1;
        }
        std::copy(report.begin(), report.end(), data);
        return result;
    }

    int readInput(std::uint8_t* data, std::size_t length) override {
        std::lock_guard<std::mutex> guard(mutex_);
        // Nothing changed since the last read that found nothing, and the daemon has not gone
        // (its end would make the connection readable): nothing to read now either.
        const std::uint64_t changes = inputChanges_.load();
        if (inputChanges_.mapped() && quietAt_ == changes && !client_->readable()) {
            return 0;
        }
        const auto [result, report] = callLocked(wire::makeRequest(wire::kReadInput));
        if (result < 0 || static_cast<std::size_t>(result) != report.size()) {
            return -1;
        }
        quietAt_.reset();
        if (result == 0) {
            quietAt_ = changes;
        }
        const std::size_t given = std::min(report.size(), length);
        std::copy_n(report.begin(), given, data);
        return static_cast<int>(given);
    }

    bool alive() override { return call(wire::makeRequest(wire::kAlive)).first == 1; }

private:
    static constexpr std::size_t kMaxReport = 64;

    // The daemon's result and data; -1 when the daemon cannot be reached. One call at a time:
    // two threads on one handle would otherwise interleave their messages on the connection.
    std::pair<int, Bytes> call(const Bytes& request) {
        std::lock_guard<std::mutex> guard(mutex_);
        return callLocked(request);
    }
    std::pair<int, Bytes> callLocked(const Bytes& request) {
        std::int32_t result = -1;
        Bytes data;
        if (!client_->call(request, result, data)) {
            return {-1, {}};
        }
        return {result, data};
    }

    std::mutex mutex_;
    std::unique_ptr<wire::WireClient> client_;
    wire::SharedCounter inputChanges_;
    std::optional<std::uint64_t> quietAt_;  // the count at the last read that found nothing
};

class SocketBackend : public HidBackend {
public:
    // Without a daemon there are simply no frames; the library itself is always ready.
    bool init() override { return true; }

    std::vector<DeviceEntry> enumerate() override {
        wire::WireClient client;
        std::int32_t count = 0;
        Bytes data;
        std::vector<DeviceEntry> entries;
        if (!client.connect(defaultSocketPath()) ||
            !client.call(wire::makeRequest(wire::kEnumerate), count, data)) {
            return entries;
        }
        std::size_t at = 0;
        DeviceEntry entry;
        while (static_cast<std::int32_t>(entries.size()) < count &&
               wire::getEntry(data, at, entry)) {
            entries.push_back(entry);
        }
        return entries;
    }

    std::unique_ptr<HidConnection> openPath(const std::string& path, DeviceEntry& entry) override {
        return open(wire::makeRequest(wire::kOpenPath, path.data(), path.size()), entry);
    }

    std::unique_ptr<HidConnection> openIds(std::uint16_t vendorId, std::uint16_t productId,
                                           DeviceEntry& entry) override {
        Bytes request = wire::makeRequest(wire::kOpenIds);
        wire::putU16(request, vendorId);
        wire::putU16(request, productId);
        return open(request, entry);
    }

private:
    static std::unique_ptr<HidConnection> open(const Bytes& request, DeviceEntry& entry) {
        auto client = std::make_unique<wire::WireClient>();
        std::int32_t result = -1;
        Bytes data;
        std::size_t at = 0;
        const std::string socketPath = defaultSocketPath();
        if (!client->connect(socketPath) || !client->call(request, result, data) || result != 0 ||
            !wire::getEntry(data, at, entry)) {
            return nullptr;
        }
        // The input change counter of the daemon this connection reached.
        return std::make_unique<SocketConnection>(std::move(client), socketPath);
    }
};

}  // namespace

HidBackend& hidBackend() {
    static SocketBackend backend;
    return backend;
}

}  // namespace framesim

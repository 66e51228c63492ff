/*
 * Serves the hid_* functions from one process-wide list of entries, each optionally tied to a
 * FrameModel that answers its reports. Enumeration and opening both filter that list through
 * listed(), which hides entries whose frame is not present and, after attach, takes the product id
 * from the frame. Opening starts a session on the frame and registers a BusConnection, which
 * routes feature and input transfers to that session under the bus mutex. Replacing the entries
 * cuts every registered connection whose frame is no longer listed, so its later calls return -1
 * and its destructor skips closing the session.
 */
#include "InProcessBus.h"

#include <algorithm>
#include <chrono>
#include <thread>

namespace framesim {

namespace {

// Keeps only what hidapi's caller sees, dropping the frame pointer and the open-by-path flag.
DeviceEntry describe(const BusEntry& entry) {
    return {entry.vendorId, entry.productId, entry.usagePage, entry.usage, entry.path};
}

}  // namespace

// One open handle on a frame of the bus: a session of that frame.
class BusConnection : public HidConnection {
public:
    // Built only by InProcessBus::open under the bus lock, which then registers it in
    // connections_.
    BusConnection(InProcessBus& bus, FrameModel* frame, int session)
        : bus_(bus), frame_(frame), session_(session) {}

    // The caller holds the bus lock, which also guards frame_.
    FrameModel* frame() const { return frame_; }
    // Called by replaceEntries under the lock when the frame leaves the bus; afterwards every
    // transfer returns -1 and alive() is false.
    void cut() { frame_ = nullptr; }

    // Locks the bus mutex, so it must not run on a thread already holding lock(). The session is
    // closed only while the frame is still on the bus, and unregistering keeps replaceEntries from
    // reaching a freed connection.
    ~BusConnection() override {
        std::lock_guard<std::mutex> guard(bus_.mutex_);
        if (frame_ != nullptr) {
            frame_->closeSession(session_);
        }
        bus_.connections_.erase(this);
    }

    // The latency is read under the lock but waited out after releasing it, so a slow frame does
    // not block other handles. Success reports the length passed in: 9 bytes accepted returns 9.
    int sendFeature(const std::uint8_t* data, std::size_t length) override {
        int latencyMs = 0;
        bool sent = false;
        {
            std::lock_guard<std::mutex> guard(bus_.mutex_);
            sent = frame_ != nullptr && frame_->receiveFeature(session_, data, length);
            latencyMs = frame_ != nullptr ? frame_->faults().latencyMs : 0;
        }
        waitOut(latencyMs);
        return sent ? static_cast<int>(length) : -1;
    }

    // The result is capped at kReportSize, so a read into a buffer longer than that still reports
    // kReportSize bytes.
    int getFeature(std::uint8_t* data, std::size_t length) override {
        bool read = false;
        int latencyMs = 0;
        std::function<void()> hook;
        {
            std::lock_guard<std::mutex> guard(bus_.mutex_);
            read = frame_ != nullptr && frame_->sendFeature(session_, data, length);
            latencyMs = frame_ != nullptr ? frame_->faults().latencyMs : 0;
            hook = bus_.afterRead_;
        }
        waitOut(latencyMs);
        // Outside the lock, so the hook may itself use the bus.
        if (hook) {
            hook();
        }
        return read ? static_cast<int>(std::min(length, kReportSize)) : -1;
    }

    // Unlike the feature transfers, no latency wait; 0 means the session is alive but nothing
    // waits.
    int readInput(std::uint8_t* data, std::size_t length) override {
        std::lock_guard<std::mutex> guard(bus_.mutex_);
        std::size_t given = 0;
        const bool alive = frame_ != nullptr && frame_->readInput(session_, data, length, given);
        return alive ? static_cast<int>(given) : -1;
    }

    bool alive() override {
        std::lock_guard<std::mutex> guard(bus_.mutex_);
        return frame_ != nullptr && frame_->sessionAlive(session_);
    }

private:
    // A transfer takes as long as the frame's latency fault says; the wait holds no lock.
    static void waitOut(int latencyMs) {
        if (latencyMs > 0) {
            std::this_thread::sleep_for(std::chrono::milliseconds(latencyMs));
        }
    }

    InProcessBus& bus_;
    FrameModel* frame_;
    int session_;
};

HidBackend& hidBackend() {
    return InProcessBus::instance();
}

InProcessBus& InProcessBus::instance() {
    // Never destroyed, so a handle closed during the program's exit still finds its bus.
    static InProcessBus* bus = new InProcessBus;
    return *bus;
}

// Marks the list as following the frame, so each enumeration rereads its presence and product id.
void InProcessBus::attach(FrameModel& frame) {
    BusEntry entry;
    entry.path = kFramePath;
    entry.frame = &frame;
    replaceEntries({entry}, true);
}

void InProcessBus::setEntries(std::vector<BusEntry> entries) {
    replaceEntries(std::move(entries), false);
}

// replaceEntries takes and releases the lock before the flags are reset under a second lock.
void InProcessBus::clear() {
    replaceEntries({}, false);
    std::lock_guard<std::mutex> guard(mutex_);
    initFails_ = false;
    afterRead_ = nullptr;
}

// With connections on frames A and B and a new list holding only B, A's connection is cut and B's
// keeps its session. An already cut connection has a null frame, never matches, and is cut again
// harmlessly.
void InProcessBus::replaceEntries(std::vector<BusEntry> entries, bool followsFrame) {
    std::lock_guard<std::mutex> guard(mutex_);
    entries_ = std::move(entries);
    followsFrame_ = followsFrame;
    for (BusConnection* connection : connections_) {
        const bool stays = std::any_of(entries_.begin(), entries_.end(), [&](const BusEntry& e) {
            return e.frame != nullptr && e.frame == connection->frame();
        });
        if (!stays) {
            connection->cut();
        }
    }
}

void InProcessBus::setInitFails(bool fails) {
    std::lock_guard<std::mutex> guard(mutex_);
    initFails_ = fails;
}

void InProcessBus::setAfterRead(std::function<void()> hook) {
    std::lock_guard<std::mutex> guard(mutex_);
    afterRead_ = std::move(hook);
}

std::unique_lock<std::mutex> InProcessBus::lock() {
    return std::unique_lock<std::mutex>(mutex_);
}

bool InProcessBus::init() {
    std::lock_guard<std::mutex> guard(mutex_);
    return !initFails_;
}

// Works on copies, so the product id taken from the frame never overwrites entries_. An entry
// without a frame always passes the presence check.
std::vector<BusEntry> InProcessBus::listed() const {
    std::vector<BusEntry> result;
    for (BusEntry entry : entries_) {
        if (entry.frame != nullptr && !entry.frame->present()) {
            continue;
        }
        if (followsFrame_) {
            entry.productId = entry.frame->productId();
        }
        result.push_back(entry);
    }
    return result;
}

// The counter is atomic and counted before locking, so enumerations() can read it without the
// lock.
std::vector<DeviceEntry> InProcessBus::enumerate() {
    ++enumerations_;
    std::lock_guard<std::mutex> guard(mutex_);
    std::vector<DeviceEntry> result;
    for (const BusEntry& entry : listed()) {
        result.push_back(describe(entry));
    }
    return result;
}

// Only the first listed entry with this path is tried; if it refuses opening by path, later
// entries with the same path are not reached.
std::unique_ptr<HidConnection> InProcessBus::openPath(const std::string& path, DeviceEntry& entry) {
    std::lock_guard<std::mutex> guard(mutex_);
    for (const BusEntry& candidate : listed()) {
        if (candidate.path == path) {
            return candidate.openByPathFails ? nullptr : open(candidate, entry);
        }
    }
    return nullptr;
}

// Matches against the listed product id, which after attach is the frame's current one.
std::unique_ptr<HidConnection> InProcessBus::openIds(std::uint16_t vendorId,
                                                     std::uint16_t productId, DeviceEntry& entry) {
    std::lock_guard<std::mutex> guard(mutex_);
    for (const BusEntry& candidate : listed()) {
        if (candidate.vendorId == vendorId && candidate.productId == productId) {
            return open(candidate, entry);
        }
    }
    return nullptr;
}

// The out parameter is written only on success; a negative session means the frame refused another
// open.
std::unique_ptr<HidConnection> InProcessBus::open(const BusEntry& listedEntry, DeviceEntry& entry) {
    if (listedEntry.frame == nullptr) {
        return nullptr;
    }
    const int session = listedEntry.frame->openSession();
    if (session < 0) {
        return nullptr;
    }
    entry = describe(listedEntry);
    auto connection = std::make_unique<BusConnection>(*this, listedEntry.frame, session);
    connections_.insert(connection.get());
    return connection;
}

}  // namespace framesim

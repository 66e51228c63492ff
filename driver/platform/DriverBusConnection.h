#pragma once

#include <mutex>
#include <string>
#include <vector>

struct DBusConnection;
struct DBusMessage;

// The driver's own connection to the session bus: it owns the driver's well-known names and
// sends its broadcast signals, so that a listener that follows a name (as bus clients do) hears
// the signals. The device thread broadcasts the frame's presence twice a second; through Qt's
// bus connection every signal would also wake Qt's bus thread and be converted message by
// message, which was the larger part of the idle driver's time. Safe from any thread. Without a
// session bus the signals go nowhere, as a broadcast no window listens to; the connection is tried
// again at the next signal, and the names owned before are asked for again on it.
class DriverBusConnection {
public:
    enum class NameClaim { kOwned, kTakenElsewhere, kNoBus };

    DriverBusConnection(const char* path, const char* interface);
    ~DriverBusConnection();
    DriverBusConnection(const DriverBusConnection&) = delete;
    DriverBusConnection& operator=(const DriverBusConnection&) = delete;

    // Takes `name` unless another connection owns it; never waits in a queue for it.
    NameClaim claimName(const std::string& name);
    void releaseName(const std::string& name);
    // Whether any connection owns `name`; false without a bus.
    bool nameOwned(const std::string& name);
    // The signal `member` with two int32 arguments; false when it could not be sent.
    bool send(const char* member, int first, int second);

private:
    // A finished signal kept to be copied: presence present and absent, the end command.
    struct Template {
        std::string member;
        int first;
        int second;
        DBusMessage* message;
    };
    static constexpr std::size_t kTemplates = 8;
    static constexpr unsigned kReadEvery = 64;

    bool connect();
    void disconnect();
    // Asks the bus for `name` on the open connection.
    NameClaim requestName(const std::string& name);
    // Answers what the bus sent meanwhile (its greetings, a stray method call), without waiting.
    void answerIncoming();
    // A new message to send (the caller unrefs it), or null.
    DBusMessage* message(const char* member, int first, int second);

    const char* path_;
    const char* interface_;
    std::mutex mutex_;
    DBusConnection* connection_ = nullptr;  // guarded by mutex_
    bool told_ = false;                     // the missing bus was reported
    std::vector<Template> templates_;       // guarded by mutex_
    std::vector<std::string> names_;        // owned names, guarded by mutex_
    unsigned sent_ = 0;                     // guarded by mutex_
};

#pragma once

#include <mutex>
#include <string>
#include <vector>

struct DBusConnection;
struct DBusMessage;

// Sends the driver's broadcast signals on a session bus connection of its own, from the calling
// thread. The device thread broadcasts the frame's presence twice a second; through Qt's bus
// connection every signal would also wake Qt's bus thread and be converted message by message,
// which was the larger part of the idle driver's time. Safe from any thread. Without a session
// bus the signals go nowhere, as a broadcast no window listens to; the connection is tried again
// at the next signal.
class DBusSignalSender {
public:
    DBusSignalSender(const char* path, const char* interface);
    ~DBusSignalSender();
    DBusSignalSender(const DBusSignalSender&) = delete;
    DBusSignalSender& operator=(const DBusSignalSender&) = delete;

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
    // A new message to send (the caller unrefs it), or null.
    DBusMessage* message(const char* member, int first, int second);

    const char* path_;
    const char* interface_;
    std::mutex mutex_;
    DBusConnection* connection_ = nullptr;  // guarded by mutex_
    bool told_ = false;                     // the missing bus was reported
    std::vector<Template> templates_;       // guarded by mutex_
    unsigned sent_ = 0;                     // guarded by mutex_
};

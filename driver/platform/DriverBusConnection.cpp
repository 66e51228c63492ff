#include "DriverBusConnection.h"

#include <dbus/dbus.h>

#include <QDebug>
#include <algorithm>
#include <cstdint>

DriverBusConnection::DriverBusConnection(const char* path, const char* interface)
    : path_(path), interface_(interface) {
    dbus_threads_init_default();
}

DriverBusConnection::~DriverBusConnection() {
    std::lock_guard<std::mutex> guard(mutex_);
    disconnect();
    for (const Template& kept : templates_) {
        dbus_message_unref(kept.message);
    }
}

bool DriverBusConnection::connect() {
    if (connection_ != nullptr) {
        return true;
    }
    DBusError error;
    dbus_error_init(&error);
    connection_ = dbus_bus_get_private(DBUS_BUS_SESSION, &error);
    if (connection_ == nullptr) {
        if (!told_) {
            qDebug("no session bus for the driver's signals: %s", error.message);
            told_ = true;
        }
        dbus_error_free(&error);
        return false;
    }
    // A bus that goes away ends this connection, not the driver.
    dbus_connection_set_exit_on_disconnect(connection_, FALSE);
    told_ = false;
    // A new bus knows nothing of the names the driver had on the old one.
    const std::vector<std::string> owned = std::move(names_);
    names_.clear();
    for (const std::string& name : owned) {
        if (requestName(name) != NameClaim::kOwned) {
            qDebug("the name %s is not the driver's on the new session bus", name.c_str());
        }
    }
    return true;
}

DriverBusConnection::NameClaim DriverBusConnection::claimName(const std::string& name) {
    std::lock_guard<std::mutex> guard(mutex_);
    return connect() ? requestName(name) : NameClaim::kNoBus;
}

DriverBusConnection::NameClaim DriverBusConnection::requestName(const std::string& name) {
    DBusError error;
    dbus_error_init(&error);
    const int reply =
        dbus_bus_request_name(connection_, name.c_str(), DBUS_NAME_FLAG_DO_NOT_QUEUE, &error);
    if (reply == DBUS_REQUEST_NAME_REPLY_PRIMARY_OWNER ||
        reply == DBUS_REQUEST_NAME_REPLY_ALREADY_OWNER) {
        if (std::find(names_.begin(), names_.end(), name) == names_.end()) {
            names_.push_back(name);
        }
        return NameClaim::kOwned;
    }
    if (reply == DBUS_REQUEST_NAME_REPLY_EXISTS) {
        return NameClaim::kTakenElsewhere;
    }
    // A bus that refuses the request (its policy, a lost connection) cannot tell either.
    qDebug("cannot ask the session bus for %s: %s", name.c_str(),
           dbus_error_is_set(&error) ? error.message : "no reply");
    dbus_error_free(&error);
    return NameClaim::kNoBus;
}

void DriverBusConnection::releaseName(const std::string& name) {
    std::lock_guard<std::mutex> guard(mutex_);
    const auto owned = std::find(names_.begin(), names_.end(), name);
    if (owned == names_.end()) {
        return;
    }
    names_.erase(owned);
    if (connection_ != nullptr) {
        dbus_bus_release_name(connection_, name.c_str(), nullptr);
    }
}

bool DriverBusConnection::nameOwned(const std::string& name) {
    std::lock_guard<std::mutex> guard(mutex_);
    return connect() && dbus_bus_name_has_owner(connection_, name.c_str(), nullptr);
}

void DriverBusConnection::answerIncoming() {
    dbus_connection_read_write(connection_, 0);
    // Dispatched without handlers: a method call gets the bus's "unknown method" reply (a
    // ping is answered), anything else is dropped.
    while (dbus_connection_dispatch(connection_) == DBUS_DISPATCH_DATA_REMAINS) {
    }
}

void DriverBusConnection::disconnect() {
    if (connection_ != nullptr) {
        dbus_connection_close(connection_);
        dbus_connection_unref(connection_);
        connection_ = nullptr;
    }
}

DBusMessage* DriverBusConnection::message(const char* member, int first, int second) {
    // Building a message costs tens of thousands of instructions (its header is rewritten for
    // every argument); a copy of a finished one costs a few hundred. The driver sends the same
    // few signals over and over.
    for (const Template& kept : templates_) {
        if (kept.member == member && kept.first == first && kept.second == second) {
            return dbus_message_copy(kept.message);
        }
    }
    DBusMessage* built = dbus_message_new_signal(path_, interface_, member);
    const std::int32_t arguments[2] = {first, second};
    if (built == nullptr ||
        !dbus_message_append_args(built, DBUS_TYPE_INT32, &arguments[0], DBUS_TYPE_INT32,
                                  &arguments[1], DBUS_TYPE_INVALID)) {
        if (built != nullptr) {
            dbus_message_unref(built);
        }
        return nullptr;
    }
    if (templates_.size() < kTemplates) {
        templates_.push_back({member, first, second, built});
        return dbus_message_copy(built);
    }
    return built;
}

bool DriverBusConnection::send(const char* member, int first, int second) {
    std::lock_guard<std::mutex> guard(mutex_);
    if (!connect()) {
        return false;
    }
    DBusMessage* signal = message(member, first, second);
    if (signal == nullptr) {
        return false;
    }
    const bool sent = dbus_connection_send(connection_, signal, nullptr);
    dbus_message_unref(signal);
    if (sent) {
        dbus_connection_flush(connection_);
        // Nothing is expected on this connection, but the bus greets it; now and then take what
        // came so that nothing piles up.
        if (++sent_ % kReadEvery == 1) {
            answerIncoming();
        }
    }
    if (!dbus_connection_get_is_connected(connection_)) {
        disconnect();
        return false;
    }
    return sent;
}

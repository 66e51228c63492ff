#include "DBusSignalSender.h"

#include <dbus/dbus.h>

#include <QDebug>
#include <cstdint>

DBusSignalSender::DBusSignalSender(const char* path, const char* interface)
    : path_(path), interface_(interface) {
    dbus_threads_init_default();
}

DBusSignalSender::~DBusSignalSender() {
    std::lock_guard<std::mutex> guard(mutex_);
    disconnect();
    for (const Template& kept : templates_) {
        dbus_message_unref(kept.message);
    }
}

bool DBusSignalSender::connect() {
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
    return true;
}

void DBusSignalSender::disconnect() {
    if (connection_ != nullptr) {
        dbus_connection_close(connection_);
        dbus_connection_unref(connection_);
        connection_ = nullptr;
    }
}

DBusMessage* DBusSignalSender::message(const char* member, int first, int second) {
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

bool DBusSignalSender::send(const char* member, int first, int second) {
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
        // Nothing is asked of this connection, but the bus greets it; now and then read what
        // came so that nothing piles up, without waiting.
        if (++sent_ % kReadEvery == 1) {
            dbus_connection_read_write(connection_, 0);
            while (DBusMessage* incoming = dbus_connection_pop_message(connection_)) {
                dbus_message_unref(incoming);
            }
        }
    }
    if (!dbus_connection_get_is_connected(connection_)) {
        disconnect();
        return false;
    }
    return sent;
}

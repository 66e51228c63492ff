/*
 * Each outgoing broadcast or notice becomes one text line, added under a mutex so threads can
 * record while the test reads a copy through lines().
 */
#pragma once

#include <QStringList>
#include <mutex>

#include "platform/DesktopBus.h"

// Records what the driver says on the desktop bus, one line each; the test plays whiteboard
// commands from other programs with command().
class RecordingDesktopBus : public DesktopBus {
public:
    void broadcastPresence(int presence) override {
        record(QStringLiteral("presence %1").arg(presence));
    }
    void broadcastCommand(int wParam, int lParam) override {
        // Example: broadcastCommand(3, 7) records "command 3 7".
        record(QStringLiteral("command %1 %2").arg(wParam).arg(lParam));
    }
    // Only the last handler is kept; calling command() before any handler is set invokes an empty
    // std::function, which throws std::bad_function_call.
    void listenForCommands(CommandHandler handler) override { handler_ = std::move(handler); }
    void notifyInfraredHelper() override { record(QStringLiteral("infrared")); }
    void promptShutdown() override { record(QStringLiteral("shutdown prompt")); }
    void notifyUser(const QString& title, const QString& text) override {
        record(QStringLiteral("notify %1: %2").arg(title, text));
    }

    // Runs the handler on the caller's thread, outside the mutex.
    void command(int wParam, int lParam) { handler_(wParam, lParam); }
    QStringList lines() const {
        std::lock_guard<std::mutex> guard(mutex_);
        return lines_;
    }

private:
    void record(const QString& line) {
        std::lock_guard<std::mutex> guard(mutex_);
        lines_ << line;
    }

    mutable std::mutex mutex_;
    QStringList lines_;
    CommandHandler handler_;
};

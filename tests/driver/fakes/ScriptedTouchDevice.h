#pragma once

#include <QStringList>
#include <atomic>
#include <chrono>
#include <deque>
#include <mutex>
#include <thread>

#include "platform/TouchDevice.h"

// A touch device that answers as the test sets it and records every call in order; edge-key
// reports come from a queue (an empty report once it is empty). Safe from any thread.
class ScriptedTouchDevice : public TouchDevice {
public:
    bool open() override { return record("open", present); }
    bool check() override {
        while (hangInCheck) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return record("check", present);
    }
    void close() override { record("close", true); }
    EdgeKeyReport edgeKeys() override {
        std::lock_guard<std::mutex> guard(mutex_);
        calls_ << QStringLiteral("keys");
        if (reports_.empty()) {
            return {};
        }
        const EdgeKeyReport next = reports_.front();
        reports_.pop_front();
        return next;
    }

    void queue(EdgeKeyReport report) {
        std::lock_guard<std::mutex> guard(mutex_);
        reports_.push_back(report);
    }
    QStringList calls() const {
        std::lock_guard<std::mutex> guard(mutex_);
        return calls_;
    }
    int count(const QString& call) const { return calls().count(call); }

    std::atomic<bool> present{true};
    // A frame that stops answering: check() does not return while set.
    std::atomic<bool> hangInCheck{false};

private:
    bool record(const char* call, bool result) {
        std::lock_guard<std::mutex> guard(mutex_);
        calls_ << QString::fromLatin1(call);
        return result;
    }

    mutable std::mutex mutex_;
    QStringList calls_;
    std::deque<EdgeKeyReport> reports_;
};

/*
 * Sends nothing: each stroke becomes one text line, kept under a mutex so the driver's threads can
 * send while a test reads or clears the list.
 */
#pragma once

#include <QStringList>
#include <mutex>

#include "platform/KeyInput.h"

// Records each stroke: "C+S+<key in hex>" for Ctrl and Shift around one key, as the driver
// sends them, else the events one by one.
class RecordingKeyInput : public KeyInput {
public:
    void send(const KeyStroke& stroke) override {
        // The third event is taken as the main key, so a stroke needs at least three events.
        const int key = stroke[2].virtualKey;
        const KeyStroke usual{{{kControl, false},
                               {kShift, false},
                               {key, false},
                               {key, true},
                               {kShift, true},
                               {kControl, true}}};
        // Example: key 0x41 gives "C+S+41"; the key is written in lowercase hex, padded with zeros
        // to two digits.
        QString line = QStringLiteral("C+S+%1").arg(key, 2, 16, QLatin1Char('0'));
        if (!Same(stroke, usual)) {
            QStringList events;
            for (const KeyEvent& event : stroke) {
                // Here the width-2 field pads with spaces instead, and a release adds "^"; key
                // 0x11 down then up gives "11 11^".
                events
                    << QStringLiteral("%1%2").arg(event.virtualKey, 2, 16).arg(event.up ? "^" : "");
            }
            line = events.join(' ');
        }
        std::lock_guard<std::mutex> guard(mutex_);
        strokes_ << line;
    }
    QStringList strokes() const {
        std::lock_guard<std::mutex> guard(mutex_);
        return strokes_;
    }
    void clear() {
        std::lock_guard<std::mutex> guard(mutex_);
        strokes_.clear();
    }

private:
    static bool Same(const KeyStroke& a, const KeyStroke& b) {
        // Walks a's events and stops at the first whose key or direction differs from b's.
        for (size_t i = 0; i < a.size(); ++i) {
            if (a[i].virtualKey != b[i].virtualKey || a[i].up != b[i].up) {
                return false;
            }
        }
        return true;
    }

    mutable std::mutex mutex_;
    QStringList strokes_;
};

#pragma once

#include <QList>
#include <mutex>

#include "platform/AdjustLibrary.h"

// An adjustment library that binds as the test says and records the states it is told.
class RecordingAdjustLibrary : public AdjustLibrary {
public:
    bool bind() override { return bindable; }
    void setDeviceState(int state) override {
        std::lock_guard<std::mutex> guard(mutex_);
        states_ << state;
    }
    QList<int> states() const {
        std::lock_guard<std::mutex> guard(mutex_);
        return states_;
    }

    bool bindable = false;

private:
    mutable std::mutex mutex_;
    QList<int> states_;
};

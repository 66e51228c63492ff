#pragma once

#include <QStringList>

#include "platform/SingleInstance.h"

// The claim and the mark as the test sets them; records the calls in order.
class RecordingSingleInstance : public SingleInstance {
public:
    bool claim() override {
        calls << QStringLiteral("claim");
        return !otherRunning;
    }
    bool markedWindowExists() override {
        calls << QStringLiteral("markedWindowExists");
        return otherMarked;
    }
    void markMainWindow() override { calls << QStringLiteral("mark"); }
    void unmarkMainWindow() override { calls << QStringLiteral("unmark"); }

    bool otherRunning = false;
    bool otherMarked = false;
    QStringList calls;
};

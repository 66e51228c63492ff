#pragma once

#include <QStringList>

#include "platform/ProgramStarter.h"

// Records each start as "program arg1 arg2 ..." without starting anything.
class RecordingProgramStarter : public ProgramStarter {
public:
    bool start(const QString& program, const QStringList& arguments) override {
        started << (QStringList{program} + arguments).join(' ');
        return true;
    }
    QStringList started;
};

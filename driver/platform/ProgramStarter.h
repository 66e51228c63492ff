#pragma once

#include <QString>
#include <QStringList>

// Starts other programs without waiting for them.
class ProgramStarter {
public:
    virtual ~ProgramStarter() = default;
    // Starts the program of that name with exactly these arguments; the program keeps the
    // driver's current folder. False when it was not found or could not be started.
    virtual bool start(const QString& program, const QStringList& arguments) = 0;
};

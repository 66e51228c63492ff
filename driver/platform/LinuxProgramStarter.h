#pragma once

#include "ProgramStarter.h"

// Looks for the program in the driver's own folder first, then on PATH, and starts it detached
// with its arguments handed over as they are: no shell sees them.
class LinuxProgramStarter : public ProgramStarter {
public:
    explicit LinuxProgramStarter(QString programFolder);
    bool start(const QString& program, const QStringList& arguments) override;
    // The files that a start of the program may run: the one in the driver's folder and the one
    // on PATH, those that exist.
    QStringList files(const QString& program) const;

private:
    QString programFolder_;
};

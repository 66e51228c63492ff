#pragma once

#include <QObject>
#include <QStringList>
#include <functional>

class QSocketNotifier;

// Tells, on the thread that made it, when one of the given files is opened: running a program
// opens its file, so this learns of a start at once where a look at the processes would learn of
// it only at its next scan. Files that do not exist are left out; without any, it never calls.
class ProgramOpenWatch : public QObject {
    Q_OBJECT
public:
    ProgramOpenWatch(const QStringList& files, std::function<void()> opened);
    ~ProgramOpenWatch() override;

    bool watching() const { return notifier_ != nullptr; }

private:
    void readEvents();

    int fd_ = -1;
    QSocketNotifier* notifier_ = nullptr;
    std::function<void()> opened_;
};

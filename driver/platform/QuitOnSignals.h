#pragma once

#include <QObject>

class QSocketNotifier;

// Ends the application's event loops, dialogs included, on SIGTERM or SIGINT, so that the
// driver cleans up as after its own exit command. The handler only writes one byte to a pipe;
// the quit happens on the GUI thread. One object per process.
class QuitOnSignals : public QObject {
    Q_OBJECT
public:
    QuitOnSignals();
    ~QuitOnSignals() override;
    QuitOnSignals(const QuitOnSignals&) = delete;
    QuitOnSignals& operator=(const QuitOnSignals&) = delete;

private:
    QSocketNotifier* notifier_ = nullptr;
};

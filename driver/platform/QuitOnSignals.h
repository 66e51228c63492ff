#pragma once

#include <QObject>
#include <atomic>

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

    // Whether a signal came: a quit that ended only a dialog's loop must not let start-up go on.
    static bool Received();

private:
    QSocketNotifier* notifier_ = nullptr;
};

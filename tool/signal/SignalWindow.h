#pragma once

#include <QDialog>
#include <QPointer>

class ControlWin;
class GetImageThread;
class SignalView;
class StoreProgressBar;

// What the two signal windows share: the signal view with the eight setters of its number
// boxes, the image buffers, the access-lock dialog on F1 and the layout it switches.
class SignalWindow : public QDialog {
    Q_OBJECT
public:
    SignalWindow(QWidget* parent, Qt::WindowFlags flags);

public slots:
    // The codes of the worker, the lock dialog and (in the full tool) the monitor and jobs:
    // an image pass or a finished adjustment repaints, a lost frame is handled before the code,
    // the lock codes switch the layout, and the window handles the rest.
    void recvData(int code);
    // Esc and the window's own exit button.
    virtual void ExitButSlot() = 0;

    // Setters of the number boxes: they change the in-memory settings only.
    void LineStartLSlot(int value);
    void ColumnStartLSlot(int value);
    void ColumnEndLSlot(int value);
    void ExposureLSlot(int value);
    void LineStartRSlot(int value);
    void ColumnStartRSlot(int value);
    void ColumnEndRSlot(int value);
    void ExposureRSlot(int value);

protected:
    // Esc leaves the window; F1 opens the lock dialog; other keys are ignored.
    void keyPressEvent(QKeyEvent* event) override;
    // Runs on every code that arrives while no frame is known.
    virtual void frameLost() = 0;
    virtual void handleCode(int code) = 0;

    // Takes the desktop size (which also picks the tool font) and allocates the image buffers,
    // all zero. A failed allocation is written to the debug channel under the window's name.
    void initSignal(const char* windowName);
    // Creates the view; the setters follow its boxes.
    void createView();
    // Creates the image worker (not started); its codes come to recvData, the progress of its
    // stores to the store bar, which the window places.
    void createWorker();
    // Why the worker's last store did not store, for the user, and forgets it; empty when it
    // stored or none ran.
    QString takeStoreFailure();
    // Clears displayOn and both run flags, so that a pass under way ends early, then stops the
    // worker and waits until it has ended.
    void stopDisplay();
    // F1: the lock dialog asks for the password that changes the current lock state.
    void openLockDialog();
    // Codes 4 and 5 of the lock dialog switch to the service or the user layout. True when the
    // code was one of them.
    bool applyLockCode(int code);
    virtual void applyUserLayout();
    virtual void applyServiceLayout();

    int screenWidth_ = 0;
    int screenHeight_ = 0;
    SignalView* view_ = nullptr;
    GetImageThread* worker_ = nullptr;
    StoreProgressBar* storeBar_ = nullptr;

private:
    void storeEnded(int outcome, const QString& backupFile);

    QPointer<ControlWin> lockDialog_;
    QString storeFailure_;
};

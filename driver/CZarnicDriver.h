#pragma once

#include <QObject>
#include <chrono>

// A device driver of the tray program: the commands of the tray menu that concern the frame and
// the setting tool. The base does nothing with them; a concrete driver talks to the frame.
// Signals may be emitted from worker threads; the tray window connects to them queued.
class CZarnicDriver : public QObject {
    Q_OBJECT
public:
    ~CZarnicDriver() override = default;

    virtual int GetDriverType() const = 0;
    virtual void Start() = 0;
    virtual void OnCalibrationCommand(int /*command*/) {}
    virtual void OnLanguageLoaded() {}
    virtual void OnLanguageCommand(int /*command*/) {}
    virtual void OnInfraredCommand() {}
    virtual void OnSettingsCommand(int /*command*/) {}
    virtual void OnSignalCommand(int /*command*/) {}
    // The tool watch, run by the tray window's timer; answers how long the next run can wait.
    virtual std::chrono::milliseconds WatchTool() { return std::chrono::milliseconds::max(); }
    // Asks the worker threads to end at their next pass (the exit command).
    virtual void RaiseStopFlag() {}
    // The tray icon was switched outside the device thread's reports.
    virtual void OnTrayIconSwitched() {}

signals:
    // The tray icon should show the frame present or absent.
    void devicePresenceChanged(bool present);
    // A menu command asked for by an edge key.
    void commandPosted(int command);
    // The desktop's shut-down prompt asked for by an edge key.
    void shutdownPromptPosted();
};

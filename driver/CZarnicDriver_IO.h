#pragma once

#include <chrono>
#include <functional>
#include <memory>

#include "CZarnicDriver.h"
#include "DeviceIoPlatform.h"

class DeviceIoThreads;

// The driver that keeps the frame open through the touch-device library, broadcasts its
// presence, turns its edge keys into shortcuts, and starts the setting tool for the tray menu's
// commands. Before every tool start it holds its threads and closes the frame; the tool watch
// keeps them held while the tool runs. Deleting it ends its threads.
class CZarnicDriver_IO : public CZarnicDriver {
    Q_OBJECT
public:
    static constexpr int kDriverType = 4446;
    static constexpr const char* kToolProgram = "corvane";
    static constexpr std::chrono::milliseconds kToolStartHold{2000};

    struct Hooks {
        // Rebuilds the menu lists for this driver.
        std::function<void()> rebuildLists;
        // The leveling lock: true once the right password was given.
        std::function<bool()> passLevelingLock;
        // The setting tool's number for the driver's language k; -1 when the tool lacks it.
        std::function<int(int)> toolLanguage;
        // Told the tool's number of a language once it has been passed on.
        std::function<void(int)> toolLanguagePassed;
        // Told on the GUI thread that other programs cannot stop the device I/O.
        std::function<void()> stopEventPrivate;
    };

    CZarnicDriver_IO(DeviceIoPlatform platform, Hooks hooks);
    ~CZarnicDriver_IO() override;

    int GetDriverType() const override { return kDriverType; }
    void Start() override;
    void OnCalibrationCommand(int command) override;
    void OnLanguageCommand(int command) override;
    void OnInfraredCommand() override;
    void OnSettingsCommand(int command) override;
    void OnSignalCommand(int command) override;
    std::chrono::milliseconds WatchTool() override;
    void RaiseStopFlag() override;
    void OnTrayIconSwitched() override;

    // For tests: the state of the worker threads.
    const DeviceIoThreads& threads() const { return *threads_; }

signals:
    // The device thread found that only the driver can signal its stop event.
    void stopEventPrivate();

private:
    // Holds the threads, closes the frame, then starts the tool with the option of the command
    // in the table (none for a command it lacks). True when the tool was started.
    bool CloseAndStartTool(int command);

    DeviceIoPlatform platform_;
    Hooks hooks_;
    // A tool just started keeps the threads held this long even before the watch sees it.
    std::chrono::steady_clock::time_point holdAtLeastUntil_{};
    std::shared_ptr<DeviceIoThreads> threads_;
};

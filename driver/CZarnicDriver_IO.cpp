#include "CZarnicDriver_IO.h"

#include "DeviceIoThreads.h"
#include "platform/ProcessWatch.h"
#include "platform/ProgramStarter.h"
#include "platform/TouchDevice.h"

#include <algorithm>

namespace {

struct ToolOption {
    int command;
    const char* option;
};

// The setting tool's option for each menu command that starts it.
constexpr ToolOption kToolOptions[] = {
    {20301, "-4adjust"}, {20302, "-16adjust"}, {20303, "-key"},    {20165, "-a"},
    {20166, "-b"},       {20167, "-c"},        {20168, "-d"},      {20169, "-e"},
    {20163, "-ir"},      {20961, "-update"},   {20962, "-sysset"}, {20901, "-setsingle"},
    {20902, "-setaxis"},
};

constexpr int kInfraredCommand = 20163;
// The first language command: its option "-a" is the tool's language 0.
constexpr int kFirstLanguageCommand = 20165;

}  // namespace

CZarnicDriver_IO::CZarnicDriver_IO(DeviceIoPlatform platform, Hooks hooks)
    : platform_(platform),
      hooks_(std::move(hooks)),
      threads_(std::make_shared<DeviceIoThreads>(
          platform,
          DeviceIoThreads::Reports{[this](bool present) { emit devicePresenceChanged(present); },
                                   [this] { emit commandPosted(20302); },
                                   [this] { emit shutdownPromptPosted(); },
                                   [this] { emit stopEventPrivate(); }})) {
    // Queued, and connected before the device thread starts: the tray window may not be up yet
    // when the thread finds its stop event.
    connect(
        this, &CZarnicDriver_IO::stopEventPrivate, this,
        [this] {
            if (hooks_.stopEventPrivate) {
                hooks_.stopEventPrivate();
            }
        },
        Qt::QueuedConnection);
}

CZarnicDriver_IO::~CZarnicDriver_IO() {
    threads_->stop();
}

void CZarnicDriver_IO::Start() {
    if (hooks_.rebuildLists) {
        hooks_.rebuildLists();
    }
    threads_->startDeviceThread();
}

void CZarnicDriver_IO::OnCalibrationCommand(int command) {
    CloseAndStartTool(command);
}

void CZarnicDriver_IO::OnLanguageCommand(int command) {
    // The tool numbers its languages in its own order: the option is the tool's number for the
    // chosen language, which it may lack (then the frame is closed and nothing started).
    const int language = command - kFirstLanguageCommand;
    const int toolLanguage = hooks_.toolLanguage ? hooks_.toolLanguage(language) : language;
    if (CloseAndStartTool(toolLanguage >= 0 ? kFirstLanguageCommand + toolLanguage : 0) &&
        hooks_.toolLanguagePassed) {
        hooks_.toolLanguagePassed(toolLanguage);
    }
}

void CZarnicDriver_IO::OnInfraredCommand() {
    CloseAndStartTool(kInfraredCommand);
}

void CZarnicDriver_IO::OnSettingsCommand(int command) {
    CloseAndStartTool(command);
}

void CZarnicDriver_IO::OnSignalCommand(int command) {
    if (hooks_.passLevelingLock && hooks_.passLevelingLock()) {
        CloseAndStartTool(command);
    }
}

std::chrono::milliseconds CZarnicDriver_IO::WatchTool() {
    const bool running = platform_.tools.isRunning();
    if (running) {
        holdAtLeastUntil_ = {};
    }
    const auto now = std::chrono::steady_clock::now();
    const bool waitingForStart = now < holdAtLeastUntil_;
    threads_->setHeld(running || waitingForStart);
    const auto nextLook = platform_.tools.untilNextLook();
    return waitingForStart
               ? std::min(nextLook,
                          std::chrono::ceil<std::chrono::milliseconds>(holdAtLeastUntil_ - now))
               : nextLook;
}

void CZarnicDriver_IO::RaiseStopFlag() {
    threads_->raiseStopFlag();
}

void CZarnicDriver_IO::OnTrayIconSwitched() {
    threads_->forgetShownPresence();
}

bool CZarnicDriver_IO::CloseAndStartTool(int command) {
    for (const ToolOption& tool : kToolOptions) {
        if (tool.command == command) {
            // Held before the close, so the device thread cannot open the frame again before
            // the tool watch sees the tool; the watch lets go once the tool has ended, or when
            // it does not come within kToolStartHold.
            threads_->setHeld(true);
            holdAtLeastUntil_ = std::chrono::steady_clock::now() + kToolStartHold;
            platform_.tools.expectStart();
            platform_.touch.close();
            return platform_.programs.start(QString::fromLatin1(kToolProgram),
                                            {QString::fromLatin1(tool.option)});
        }
    }
    platform_.touch.close();
    return false;
}

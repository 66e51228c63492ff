#pragma once

#include <chrono>
#include <cstdint>
#include <string>

#include "FrameFlash.h"

namespace framesim {

// Keeps the frame's flash in a file between daemon runs: loads it at start and writes it back
// soon after it changes, without writing 128 KiB for every one of a record's 61 pieces.
class FlashKeeper {
public:
    using Clock = std::chrono::steady_clock;
    // A save falls due once the flash has been quiet this long...
    static constexpr std::chrono::milliseconds kQuiet{200};
    // ...or at the latest this long after the first unsaved change.
    static constexpr std::chrono::milliseconds kLongest{2000};

    FlashKeeper(FrameFlash& flash, std::string path);

    // Loads the file and says what happened. Without a file the flash keeps what it holds and is
    // written at the first save; a bad file leaves it erased (and is kept until the next save).
    std::string load();
    // Notes changes and saves when due. Returns an error text when a save failed.
    std::string tick(Clock::time_point now);
    // How long the caller may wait before the next tick is due; -1 when nothing waits.
    int waitMs(Clock::time_point now) const;
    // Saves now if anything is unsaved. Returns an error text when the save failed.
    std::string flush();

    const std::string& path() const { return path_; }

private:
    bool unsaved() const { return flash_.revision() != savedRevision_; }
    std::string save();

    FrameFlash& flash_;
    std::string path_;
    std::uint64_t savedRevision_;
    std::uint64_t seenRevision_;
    Clock::time_point firstChange_;
    Clock::time_point lastChange_;
};

}  // namespace framesim

/*
 * Tracks the flash by revision: savedRevision_ is the revision last written to the file,
 * seenRevision_ the last one tick noticed, and the flash counts as unsaved while its revision
 * differs from savedRevision_. tick stamps the first and the latest change of each unsaved run and
 * saves once either deadline passes. waitMs gives the caller's loop the time left before that, and
 * flush writes at the end.
 */
#include "FlashKeeper.h"

#include <algorithm>
#include <filesystem>

namespace framesim {

FlashKeeper::FlashKeeper(FrameFlash& flash, std::string path)
    : flash_(flash),
      path_(std::move(path)),
      savedRevision_(flash.revision()),
      seenRevision_(flash.revision()) {}

std::string FlashKeeper::load() {
    std::error_code ignored;
    if (!std::filesystem::exists(path_, ignored)) {
        // firstChange_ and lastChange_ still hold the clock's epoch here, so both deadlines have
        // long passed and the first tick saves at once.
        savedRevision_ = flash_.revision() - 1;  // unsaved: due at the first tick
        return "no flash file " + path_ + " yet; starting with the factory content";
    }
    std::string error;
    const bool loaded = flash_.load(path_, error);
    savedRevision_ = seenRevision_ = flash_.revision();
    return loaded ? "flash loaded from " + path_ : error + "; starting with an erased flash";
}

std::string FlashKeeper::tick(Clock::time_point now) {
    if (!unsaved()) {
        return {};
    }
    if (flash_.revision() != seenRevision_) {
        // Only the first change after a save starts the kLongest window; e.g. changes every 100 ms
        // from t=0 never leave 200 ms of quiet, so the save comes at t=2000 ms.
        if (seenRevision_ == savedRevision_) {
            firstChange_ = now;
        }
        seenRevision_ = flash_.revision();
        lastChange_ = now;
    }
    return now - lastChange_ >= kQuiet || now - firstChange_ >= kLongest ? save() : std::string();
}

int FlashKeeper::waitMs(Clock::time_point now) const {
    if (!unsaved()) {
        return -1;
    }
    const auto due = std::min(lastChange_ + kQuiet, firstChange_ + kLongest);
    const auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(due - now).count();
    // The extra millisecond makes up for the truncation to whole milliseconds, so the caller is
    // not woken just before the deadline.
    return static_cast<int>(std::clamp<long long>(wait + 1, 0, kLongest.count()));
}

std::string FlashKeeper::flush() {
    return unsaved() ? save() : std::string();
}

std::string FlashKeeper::save() {
    const std::uint64_t revision = flash_.revision();
    std::error_code ignored;
    const std::filesystem::path folder = std::filesystem::path(path_).parent_path();
    if (!folder.empty()) {
        std::filesystem::create_directories(folder, ignored);
    }
    std::string error;
    if (!flash_.save(path_, error)) {
        // Try again after the next quiet spell rather than at every tick.
        firstChange_ = lastChange_ = Clock::now();
        return error;
    }
    savedRevision_ = seenRevision_ = revision;
    return {};
}

}  // namespace framesim

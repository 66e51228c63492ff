/*
 * Buffers edge-key reports between collect() calls: keys held, keys tapped meanwhile, and a
 * bounded queue of events.
 */
#include "EdgeKeyMailbox.h"

void EdgeKeyMailbox::take(const std::uint8_t* report, int length) {
    // Six bytes are needed to read bytes 2 to 5.
    if (length < 6 || report[1] != kEdgeKeyReport) {
        return;
    }
    const Report got{report[2], report[3], report[4], report[5]};
    // ORing keeps a key pressed and released between two collects.
    tappedKeys_ |= got.keys;
    heldKeys_ = got.keys;
    if (got.kind != 0) {
        if (events_.size() == kMaxEvents) {
            events_.pop_front();
        }
        events_.push_back(got);
    }
}

EdgeKeyMailbox::Report EdgeKeyMailbox::collect() {
    Report result;
    if (!events_.empty()) {
        result = events_.front();
        events_.pop_front();
    }
    result.keys = static_cast<std::uint8_t>(heldKeys_ | tappedKeys_);
    // The next period starts with only the keys still held.
    tappedKeys_ = heldKeys_;
    return result;
}

void EdgeKeyMailbox::clear() {
    heldKeys_ = 0;
    tappedKeys_ = 0;
    events_.clear();
}

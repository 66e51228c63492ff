#pragma once

#include <cstdint>
#include <deque>

// Collects the frame's edge-key input reports between two readers' visits, so that a reader that
// comes once a second loses neither an event nor a short touch of a held key.
class EdgeKeyMailbox {
public:
    struct Report {
        std::uint8_t kind = 0;
        std::uint8_t code = 0;
        std::uint8_t type = 0;
        std::uint8_t keys = 0;
    };
    // Events waiting beyond this many are dropped, oldest first.
    static constexpr std::size_t kMaxEvents = 64;
    // Marker in byte 1 of an input report that carries edge keys.
    static constexpr std::uint8_t kEdgeKeyReport = 0x80;

    // Takes one 64-byte input report; anything that is no edge-key report is ignored.
    void take(const std::uint8_t* report, int length);
    // The held keys (newest, plus keys touched and let go since the last call) and the oldest
    // event not handed out yet (kind 0 when none).
    Report collect();
    // Forgets everything, as for a frame opened afresh.
    void clear();

private:
    std::uint8_t heldKeys_ = 0;
    std::uint8_t tappedKeys_ = 0;
    std::deque<Report> events_;
};

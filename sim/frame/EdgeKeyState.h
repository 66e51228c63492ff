#pragma once

#include <cstdint>
#include <vector>

#include "EdgeKeyLookup.h"
#include "FrameDescription.h"

namespace framesim {

// The four bytes of an edge-key report, in the order the touch-device library hands them on.
struct EdgeKeyReport {
    std::uint8_t kind;
    std::uint8_t code;
    std::uint8_t type;
    std::uint8_t keys;  // bit k set while held key k + 1 is touched
};

// Which edge keys are touched, and the reports each change of that gives: pressing an event
// key sends its kind, type and code; any other change (a held key pressed or let go, an event
// key let go) sends kind 0 with the held keys. Every report carries the held keys as they are
// after the change. Keys without an action in the description give no report.
class EdgeKeyState {
public:
    explicit EdgeKeyState(std::vector<EdgeKeyAction> actions);

    std::vector<EdgeKeyReport> update(const std::vector<KeyId>& touched);
    const std::vector<KeyId>& touched() const { return touched_; }

private:
    const EdgeKeyAction* actionFor(const KeyId& key) const;
    std::uint8_t heldKeys(const std::vector<KeyId>& keys) const;

    std::vector<EdgeKeyAction> actions_;
    std::vector<KeyId> touched_;
};

}  // namespace framesim

/*
 * Turns successive sets of touched edge keys into reports. update compares the new set with the
 * one kept from the previous call, using actionFor to find each key's described action and
 * heldKeys to fold the held keys into a bit mask.
 */
#include "EdgeKeyState.h"

#include <algorithm>

namespace framesim {

EdgeKeyState::EdgeKeyState(std::vector<EdgeKeyAction> actions) : actions_(std::move(actions)) {}

const EdgeKeyAction* EdgeKeyState::actionFor(const KeyId& key) const {
    for (const EdgeKeyAction& action : actions_) {
        if (action.side == key.side && action.number == key.number) {
            return &action;
        }
    }
    return nullptr;
}

std::uint8_t EdgeKeyState::heldKeys(const std::vector<KeyId>& keys) const {
    std::uint8_t mask = 0;
    for (const KeyId& key : keys) {
        const EdgeKeyAction* action = actionFor(key);
        if (action != nullptr && action->held) {
            // Sets bit heldKey - 1; for example, held keys 2 and 5 give 0x12.
            mask |= static_cast<std::uint8_t>(1u << (action->heldKey - 1));
        }
    }
    return mask;
}

std::vector<EdgeKeyReport> EdgeKeyState::update(const std::vector<KeyId>& touched) {
    auto contains = [](const std::vector<KeyId>& keys, const KeyId& key) {
        return std::find(keys.begin(), keys.end(), key) != keys.end();
    };
    auto isEvent = [this](const KeyId& key) {
        const EdgeKeyAction* action = actionFor(key);
        return action != nullptr && !action->held;
    };
    const std::uint8_t before = heldKeys(touched_);
    const std::uint8_t after = heldKeys(touched);
    std::vector<EdgeKeyReport> reports;
    for (const KeyId& key : touched) {
        if (!contains(touched_, key) && isEvent(key)) {
            const EdgeKeyAction& action = *actionFor(key);
            // The fields go in report order (kind, code, type), and each report carries the mask
            // as it is after the change.
            reports.push_back({action.kind, action.code, action.type, after});
        }
    }
    bool eventLetGo = false;
    for (const KeyId& key : touched_) {
        eventLetGo = eventLetGo || (!contains(touched, key) && isEvent(key));
    }
    // The kind-0 report goes out only when no event press was reported, so an event press that
    // coincides with a held change carries the new mask in its own report.
    if (reports.empty() && (before != after || eventLetGo)) {
        reports.push_back({0, 0, 0, after});
    }
    touched_ = touched;
    return reports;
}

}  // namespace framesim

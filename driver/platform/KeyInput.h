#pragma once

#include <array>

// One key going down or up, named by its virtual-key code.
struct KeyEvent {
    int virtualKey = 0;
    bool up = false;
};

// Six events handed to the system's input injection in one go: a shortcut with its modifiers.
using KeyStroke = std::array<KeyEvent, 6>;

// The keyboard input the driver injects into the desktop session.
class KeyInput {
public:
    // Virtual-key codes of the modifiers.
    static constexpr int kShift = 0x10;
    static constexpr int kControl = 0x11;

    virtual ~KeyInput() = default;
    // Sends the events in order; a stroke with a key that cannot be typed is skipped whole.
    virtual void send(const KeyStroke& stroke) = 0;
};

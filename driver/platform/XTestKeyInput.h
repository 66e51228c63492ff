#pragma once

#include <set>
#include <utility>
#include <vector>

#include "KeyInput.h"

typedef struct _XDisplay Display;

// Keys injected into the X server with the XTest extension, on a connection of its own opened at
// the first stroke. A key whose symbol the keymap lacks (F13 to F24 on many keymaps) is first
// bound to a keycode that carries no symbol. A key with no symbol at all, or one that finds no
// free keycode, is reported once on the debug channel and its strokes are skipped; so is a
// display without XTest. The keycodes it bound are given back when it is destroyed. One thread
// sends at a time.
class XTestKeyInput : public KeyInput {
public:
    XTestKeyInput() = default;
    ~XTestKeyInput() override;
    XTestKeyInput(const XTestKeyInput&) = delete;
    XTestKeyInput& operator=(const XTestKeyInput&) = delete;

    void send(const KeyStroke& stroke) override;

    // The X key symbol of a virtual-key code; 0 when there is none.
    static unsigned long KeySymbol(int virtualKey);

private:
    bool connect();
    // Keycode that types the symbol, bound to a free keycode when the keymap lacks it; 0 when
    // none can be had.
    unsigned int keycodeFor(unsigned long keySymbol);
    void reportOnce(int virtualKey, const char* why);

    Display* display_ = nullptr;
    bool connectFailed_ = false;
    std::set<int> reported_;
    // Keycodes bound here, with the symbol each was given.
    std::vector<std::pair<unsigned int, unsigned long>> bound_;
};

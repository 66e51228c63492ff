#include "XTestKeyInput.h"

// Qt before Xlib: Xlib's macros (Bool, Status, ...) would break Qt's headers.
#include <QDebug>

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace {

struct KeyName {
    int virtualKey;
    KeySym symbol;
};

// Virtual-key codes outside the letter, digit and function-key runs.
constexpr KeyName kNamedKeys[] = {
    {KeyInput::kShift, XK_Shift_L},
    {KeyInput::kControl, XK_Control_L},
    {0xBF, XK_slash},
    {0xDB, XK_bracketleft},
    {0xDC, XK_backslash},
    {0xDD, XK_bracketright},
    {0xDE, XK_apostrophe},
};

constexpr int kFirstFunctionKey = 0x70;  // F1
constexpr int kLastFunctionKey = 0x87;   // F24

}  // namespace

XTestKeyInput::~XTestKeyInput() {
    if (display_ == nullptr) {
        return;
    }
    // The keycodes bound for missing symbols go back to carrying none, unless another client
    // has given them a meaning since: the desktop's keymap ends as the driver found it.
    for (const auto& [keycode, symbol] : bound_) {
        int perKeycode = 0;
        KeySym* now = XGetKeyboardMapping(display_, static_cast<KeyCode>(keycode), 1, &perKeycode);
        const bool stillOurs = now != nullptr && perKeycode > 0 && now[0] == symbol;
        if (now != nullptr) {
            XFree(now);
        }
        if (stillOurs) {
            KeySym none = NoSymbol;
            XChangeKeyboardMapping(display_, static_cast<int>(keycode), 1, &none, 1);
        }
    }
    XSync(display_, False);
    XCloseDisplay(display_);
}

unsigned long XTestKeyInput::KeySymbol(int virtualKey) {
    if (virtualKey >= '0' && virtualKey <= '9') {
        return XK_0 + static_cast<KeySym>(virtualKey - '0');
    }
    if (virtualKey >= kFirstFunctionKey && virtualKey <= kLastFunctionKey) {
        return XK_F1 + static_cast<KeySym>(virtualKey - kFirstFunctionKey);
    }
    for (const KeyName& key : kNamedKeys) {
        if (key.virtualKey == virtualKey) {
            return key.symbol;
        }
    }
    return NoSymbol;
}

void XTestKeyInput::send(const KeyStroke& stroke) {
    if (!connect()) {
        return;
    }
    // Take in keymap changes made by other clients (or by this one) since the last stroke.
    while (XPending(display_) > 0) {
        XEvent event;
        XNextEvent(display_, &event);
        if (event.type == MappingNotify) {
            XRefreshKeyboardMapping(&event.xmapping);
        }
    }
    std::array<unsigned int, 6> keycodes{};
    for (size_t i = 0; i < stroke.size(); ++i) {
        const KeySym symbol = KeySymbol(stroke[i].virtualKey);
        if (symbol == NoSymbol) {
            reportOnce(stroke[i].virtualKey, "has no X key symbol");
            return;
        }
        keycodes[i] = keycodeFor(symbol);
        if (keycodes[i] == 0) {
            reportOnce(stroke[i].virtualKey, "has no keycode and none is free");
            return;
        }
    }
    for (size_t i = 0; i < stroke.size(); ++i) {
        XTestFakeKeyEvent(display_, keycodes[i], stroke[i].up ? False : True, CurrentTime);
    }
    XFlush(display_);
}

bool XTestKeyInput::connect() {
    if (display_ != nullptr) {
        return true;
    }
    if (connectFailed_) {
        return false;
    }
    display_ = XOpenDisplay(nullptr);
    int event = 0;
    int error = 0;
    int major = 0;
    int minor = 0;
    if (display_ == nullptr || !XTestQueryExtension(display_, &event, &error, &major, &minor)) {
        qDebug("no X display with XTest: edge keys are not typed");
        if (display_ != nullptr) {
            XCloseDisplay(display_);
            display_ = nullptr;
        }
        connectFailed_ = true;
        return false;
    }
    return true;
}

unsigned int XTestKeyInput::keycodeFor(unsigned long keySymbol) {
    const KeyCode known = XKeysymToKeycode(display_, keySymbol);
    if (known != 0) {
        return known;
    }
    int first = 0;
    int last = 0;
    XDisplayKeycodes(display_, &first, &last);
    int perKeycode = 0;
    KeySym* map =
        XGetKeyboardMapping(display_, static_cast<KeyCode>(first), last - first + 1, &perKeycode);
    if (map == nullptr) {
        return 0;
    }
    unsigned int spare = 0;
    // The highest free keycodes are the least likely to be wanted by a keyboard.
    for (int code = last; code >= first && spare == 0; --code) {
        const KeySym* symbols = map + (code - first) * perKeycode;
        bool free = true;
        for (int i = 0; i < perKeycode; ++i) {
            free = free && symbols[i] == NoSymbol;
        }
        if (free) {
            spare = static_cast<unsigned int>(code);
        }
    }
    XFree(map);
    if (spare == 0) {
        return 0;
    }
    KeySym symbol = keySymbol;
    XChangeKeyboardMapping(display_, static_cast<int>(spare), 1, &symbol, 1);
    bound_.emplace_back(spare, keySymbol);
    XSync(display_, False);
    // This client's own copy of the keymap learns of the change through the MappingNotify that
    // the next stroke takes in; until then the lookup above would still miss it.
    XEvent event;
    while (XCheckTypedEvent(display_, MappingNotify, &event)) {
        XRefreshKeyboardMapping(&event.xmapping);
    }
    return spare;
}

void XTestKeyInput::reportOnce(int virtualKey, const char* why) {
    if (reported_.insert(virtualKey).second) {
        qDebug("key 0x%02X %s: its strokes are skipped", virtualKey, why);
    }
}

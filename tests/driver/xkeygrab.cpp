// A small X client for the driver's end-to-end tests:
//   xkeygrab grab KEYSYM...   grabs Ctrl+Shift+KEYSYM for each (binding a symbol the keymap lacks
//                             to a free keycode first), prints "ready", then the name of every
//                             grabbed key pressed, one a line, until it is ended
//   xkeygrab has KEYSYM       exit status 0 when the keymap holds the symbol
//   xkeygrab click X Y [BUTTON]   moves the pointer there and clicks (button 1 by default)
//   xkeygrab move X Y         moves the pointer there
#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

namespace {

KeyCode BindSpare(Display* display, KeySym symbol) {
    int first = 0;
    int last = 0;
    XDisplayKeycodes(display, &first, &last);
    int perKeycode = 0;
    KeySym* map = XGetKeyboardMapping(display, first, last - first + 1, &perKeycode);
    for (int code = last; code >= first; --code) {
        bool free = true;
        for (int i = 0; i < perKeycode; ++i) {
            free = free && map[(code - first) * perKeycode + i] == NoSymbol;
        }
        if (free) {
            XFree(map);
            XChangeKeyboardMapping(display, code, 1, &symbol, 1);
            XSync(display, False);
            return static_cast<KeyCode>(code);
        }
    }
    XFree(map);
    return 0;
}

int Grab(Display* display, int count, char** names) {
    const Window root = DefaultRootWindow(display);
    for (int i = 0; i < count; ++i) {
        const KeySym symbol = XStringToKeysym(names[i]);
        KeyCode code = XKeysymToKeycode(display, symbol);
        if (code == 0) {
            code = BindSpare(display, symbol);
        }
        if (symbol == NoSymbol || code == 0) {
            std::fprintf(stderr, "cannot grab %s\n", names[i]);
            return 2;
        }
        // With and without Caps Lock and Num Lock.
        for (unsigned int locks :
             {0u, unsigned(LockMask), unsigned(Mod2Mask), unsigned(LockMask | Mod2Mask)}) {
            XGrabKey(display, code, ControlMask | ShiftMask | locks, root, True, GrabModeAsync,
                     GrabModeAsync);
        }
    }
    XSync(display, False);
    std::printf("ready\n");
    std::fflush(stdout);
    for (;;) {
        XEvent event;
        XNextEvent(display, &event);
        if (event.type == KeyPress) {
            const KeySym symbol = XkbKeycodeToKeysym(display, event.xkey.keycode, 0, 0);
            std::printf("%s\n", XKeysymToString(symbol));
            std::fflush(stdout);
        } else if (event.type == MappingNotify) {
            XRefreshKeyboardMapping(&event.xmapping);
        }
    }
}

}  // namespace

int Run(Display* display, int argc, char** argv);

int main(int argc, char** argv) {
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        std::fprintf(stderr, "no display\n");
        return 2;
    }
    const int status = Run(display, argc, argv);
    XCloseDisplay(display);
    return status;
}

int Run(Display* display, int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr,
                     "usage: xkeygrab grab KEYSYM... | has KEYSYM | click X Y [B] | move X Y\n");
        return 2;
    }
    const char* job = argv[1];
    if (std::strcmp(job, "grab") == 0) {
        return Grab(display, argc - 2, argv + 2);
    }
    if (std::strcmp(job, "has") == 0 && argc == 3) {
        return XKeysymToKeycode(display, XStringToKeysym(argv[2])) != 0 ? 0 : 1;
    }
    if ((std::strcmp(job, "click") == 0 || std::strcmp(job, "move") == 0) && argc >= 4) {
        XTestFakeMotionEvent(display, -1, std::atoi(argv[2]), std::atoi(argv[3]), CurrentTime);
        if (job[0] == 'c') {
            const unsigned int button = argc > 4 ? unsigned(std::atoi(argv[4])) : 1u;
            XTestFakeButtonEvent(display, button, True, CurrentTime);
            XTestFakeButtonEvent(display, button, False, CurrentTime);
        }
        XSync(display, False);
        return 0;
    }
    std::fprintf(stderr, "unknown job %s\n", job);
    return 2;
}

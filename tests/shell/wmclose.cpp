// A test X client that closes windows the way a window manager does when the user presses
// Alt+F4 or a title bar's close button: it sends the window the WM_DELETE_WINDOW message of the
// WM_PROTOCOLS it takes part in. The window's program gets the same close request as under a
// desktop, on a bare X server without a window manager.
//   wmclose list   the mapped top-level windows that take WM_DELETE_WINDOW, one a line:
//                  id (hex), width x height
//   wmclose ID     sends WM_DELETE_WINDOW to window ID (hex or decimal)
#include <X11/Xlib.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

bool TakesDelete(Display* display, Window window, Atom deleteAtom) {
    Atom* protocols = nullptr;
    int count = 0;
    if (XGetWMProtocols(display, window, &protocols, &count) == 0) {
        return false;
    }
    bool found = false;
    for (int i = 0; i < count; ++i) {
        found = found || protocols[i] == deleteAtom;
    }
    XFree(protocols);
    return found;
}

int List(Display* display, Atom deleteAtom) {
    Window root = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    if (XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count) == 0) {
        return 1;
    }
    for (unsigned int i = 0; i < count; ++i) {
        XWindowAttributes attributes;
        if (XGetWindowAttributes(display, children[i], &attributes) == 0 ||
            attributes.map_state != IsViewable || !TakesDelete(display, children[i], deleteAtom)) {
            continue;
        }
        std::printf("0x%lx %dx%d\n", children[i], attributes.width, attributes.height);
    }
    if (children != nullptr) {
        XFree(children);
    }
    return 0;
}

int SendDelete(Display* display, Atom deleteAtom, Window window) {
    XEvent event;
    std::memset(&event, 0, sizeof event);
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(deleteAtom);
    event.xclient.data.l[1] = CurrentTime;
    if (XSendEvent(display, window, False, NoEventMask, &event) == 0) {
        return 1;
    }
    XSync(display, False);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: wmclose list | wmclose WINDOW\n");
        return 2;
    }
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        std::fprintf(stderr, "wmclose: no X display\n");
        return 1;
    }
    const Atom deleteAtom = XInternAtom(display, "WM_DELETE_WINDOW", False);
    const int status = std::strcmp(argv[1], "list") == 0
                           ? List(display, deleteAtom)
                           : SendDelete(display, deleteAtom, std::strtoul(argv[1], nullptr, 0));
    XCloseDisplay(display);
    return status;
}

#pragma once

#include <QPointer>
#include <QWidget>

// Opens a job window of class Window for its opener. An earlier instance that the class still
// marks as open (its instance flag) is deleted first, so at most one of each class exists.
template <typename Window>
Window* ReopenJobWindow(QPointer<Window>& current, QWidget* opener) {
    if (Window::instanceFlag != 0) {
        Window::instanceFlag = 0;
        delete current;
    }
    current = new Window(opener);
    return current;
}

#pragma once

// Shows the wait cursor over every window of the tool for as long as it lives: put one around a
// call that waits on the frame on the GUI thread, or hold one while a worker does the waiting
// and the window is disabled. Guards nest.
class BusyCursor {
public:
    BusyCursor();
    ~BusyCursor();
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;
};

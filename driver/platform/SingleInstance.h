#pragma once

// One driver per user session. The claim is held until the process ends, however it ends; the
// mark tells a later start that the running driver's main window is up.
class SingleInstance {
public:
    virtual ~SingleInstance() = default;
    // False only when another process holds the claim. A claim that cannot be set up at all
    // lets the driver run.
    virtual bool claim() = 0;
    // Whether some process carries the main-window mark.
    virtual bool markedWindowExists() = 0;
    virtual void markMainWindow() = 0;
    virtual void unmarkMainWindow() = 0;
};

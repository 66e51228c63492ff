#pragma once

// The driver's named stop event: once signalled, by the driver or by any other process of the
// user, it stays signalled until it is reset.
class StopEvent {
public:
    virtual ~StopEvent() = default;
    // Makes (or opens) the event, not signalled. False when that fails.
    virtual bool create() = 0;
    // Whether other processes can signal the created event; when not, only the driver can.
    virtual bool reachableFromOtherProcesses() const = 0;
    virtual void reset() = 0;
    virtual void signal() = 0;
    // True once the event is signalled; false when the time ran out first (or the event was
    // never created).
    virtual bool wait(int timeoutMs) = 0;
    // Gives the event up; a later wait returns false at once.
    virtual void close() = 0;
};

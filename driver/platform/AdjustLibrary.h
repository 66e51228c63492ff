#pragma once

// The adjustment library, bound by name at run time. The driver runs its device I/O only when
// the library is there with all of its functions.
class AdjustLibrary {
public:
    // The frame's state as the library takes it.
    static constexpr int kDevicePresent = 159;
    static constexpr int kDeviceAbsent = 0;

    virtual ~AdjustLibrary() = default;
    // True once the library is loaded with every function it must offer; it stays loaded.
    virtual bool bind() = 0;
    // Tells the library the frame's state; nothing when it is not bound.
    virtual void setDeviceState(int state) = 0;
};

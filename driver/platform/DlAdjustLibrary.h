#pragma once

#include <atomic>

#include "AdjustLibrary.h"

// Loads "libzarnic.so" with the dynamic loader (the program's run path, then the usual library
// path) and looks up all 28 of its functions.
class DlAdjustLibrary : public AdjustLibrary {
public:
    static constexpr const char* kLibraryName = "libzarnic.so";

    bool bind() override;
    void setDeviceState(int state) override;

private:
    using SetDeviceStateFunction = int (*)(int);
    std::atomic<SetDeviceStateFunction> setDeviceState_{nullptr};
};

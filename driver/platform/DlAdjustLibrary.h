#pragma once

#include <QString>
#include <atomic>

#include "AdjustLibrary.h"

// Loads "libzarnic.so" from the folder of the driver's own libraries, else by name through the
// dynamic loader (the program's run path, then the usual library path), and looks up all 28 of
// its functions.
class DlAdjustLibrary : public AdjustLibrary {
public:
    static constexpr const char* kLibraryName = "libzarnic.so";

    // libraryFolder: where the driver's libraries are; may be empty.
    explicit DlAdjustLibrary(QString libraryFolder);

    bool bind() override;
    void setDeviceState(int state) override;

private:
    using SetDeviceStateFunction = int (*)(int);
    void* load() const;

    QString libraryFolder_;
    std::atomic<SetDeviceStateFunction> setDeviceState_{nullptr};
};

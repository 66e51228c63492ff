#pragma once

#include "TouchDevice.h"

#include <QString>

// The touch device through libvarnex.so.
class VarnexTouchDevice : public TouchDevice {
public:
    // The folder that libvarnex.so was loaded from; the driver's other library lives there too.
    static QString LibraryFolder();

    bool open() override;
    bool check() override;
    void close() override;
    EdgeKeyReport edgeKeys() override;
};

#pragma once

#include "TouchDevice.h"

// The touch device through libvarnex.so.
class VarnexTouchDevice : public TouchDevice {
public:
    bool open() override;
    bool check() override;
    void close() override;
    EdgeKeyReport edgeKeys() override;
};

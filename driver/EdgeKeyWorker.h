#pragma once

#include <array>
#include <functional>

#include "platform/TouchDevice.h"

class KeyInput;
class ProgramStarter;

// One pass of the key thread: reads the frame's latest edge-key report and turns it into
// keyboard shortcuts, a start of the whiteboard program, or requests to the main window. It keeps
// which held keys it has seen pressed and which of them counts as the current key.
class EdgeKeyWorker {
public:
    static constexpr const char* kWhiteboardProgram = "ravarare";

    struct Outlets {
        KeyInput& keys;
        ProgramStarter& programs;
        // The 16-point calibration asked for by a key.
        std::function<void()> requestCalibration;
        // The desktop's shut-down prompt asked for by a key.
        std::function<void()> requestShutdownPrompt;
    };

    EdgeKeyWorker(TouchDevice& device, Outlets outlets);
    void pass();

private:
    static constexpr int kHeldKeys = 6;

    void followHeldKeys(int keys);
    // An event report: kind 1 or 2 carry a code of the given type.
    void handleCode(int code, int type);
    void handleType2(int value);
    // Sends key sequence index; an index outside the table sends nothing.
    void send(int index);

    TouchDevice& device_;
    Outlets outlets_;
    std::array<bool, kHeldKeys> held_{};
    int currentKey_ = 0;  // 1 .. 6, 0 for none
};

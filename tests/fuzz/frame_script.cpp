// A framesim script file, run by the `script` control command on a fresh default frame, then one
// seconds of its events.
#include <chrono>
#include <string>

#include "ControlCommands.h"
#include "FrameModel.h"
#include "FuzzSupport.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    FuzzSupport::Start();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using Clock = framesim::ControlCommands::Clock;
    const QString path = FuzzSupport::WriteFile("fuzz.script", data, size);
    // A copy of a frame made once: a frame made afresh paints its sensor images first.
    static const framesim::FrameModel pristine;
    framesim::FrameModel frame(pristine);
    framesim::ControlCommands commands(frame, "/nonexistent/flash.bin");
    const Clock::time_point start{};
    commands.run("script " + path.toStdString(), 1, start);
    commands.tick(start + std::chrono::seconds(1));
    return 0;
}

// framesim's control commands, one a line, given to a fresh default frame, then 400 ms of what
// they left on its timeline (a tap's or a key's release, the demo's steps). At most three lines
// of an input run: each touch repaints both sensor images, and the parser is what is fuzzed.
// `script` is left to the script target: its argument is a path.
#include <chrono>
#include <sstream>
#include <string>

#include "ControlCommands.h"
#include "FrameModel.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using Clock = framesim::ControlCommands::Clock;
    // A copy of a frame made once: a frame made afresh paints its sensor images first.
    static const framesim::FrameModel pristine;
    framesim::FrameModel frame(pristine);
    framesim::ControlCommands commands(frame, "/nonexistent/flash.bin");
    const Clock::time_point start{};
    std::istringstream lines(std::string(reinterpret_cast<const char*>(data), size));
    std::string line;
    for (int count = 0; count < 3 && std::getline(lines, line); ++count) {
        if (line.find("script") == std::string::npos) {
            commands.run(line, 1, start);
        }
    }
    commands.tick(start + std::chrono::milliseconds(400));
    return 0;
}

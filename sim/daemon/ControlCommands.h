#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "FrameModel.h"

namespace framesim {

struct ControlResult {
    bool ok;
    std::string text;
};

// The commands a person or a test gives the running frame (`framesim status`, `unplug`, ...),
// as words of one line. Each command is a row of a table, so later commands are one row more.
class ControlCommands {
public:
    ControlCommands(FrameModel& frame, std::string flashPath);

    // `clients` is how many connections the daemon has, for the status text.
    ControlResult run(const std::string& line, std::size_t clients);
    bool stopRequested() const { return stopRequested_; }
    static std::string usage();

private:
    using Words = std::vector<std::string>;
    using Handler = ControlResult (ControlCommands::*)(const Words& args);
    struct Command {
        const char* name;
        const char* usage;
        std::size_t minArgs;
        std::size_t maxArgs;
        Handler handler;
    };
    static const std::vector<Command>& commands();

    ControlResult status(const Words& args);
    ControlResult unplug(const Words& args);
    ControlResult plug(const Words& args);
    ControlResult fault(const Words& args);
    ControlResult stop(const Words& args);

    FrameModel& frame_;
    std::string flashPath_;
    std::size_t clients_ = 0;
    bool stopRequested_ = false;
};

}  // namespace framesim

#pragma once

#include <string>
#include <vector>

namespace framesim {

// One event of a script: when it happens, in milliseconds after the script starts, and the
// control command it gives.
struct ScriptEvent {
    int lineNumber;
    long atMs;
    std::string command;
};

// A script has one event a line, "MS COMMAND [ARGS...]", in any order of time; blank lines and
// what follows '#' are ignored. False with the line and the reason when a time is bad or a
// command is missing; the commands themselves are the caller's to check.
bool parseScript(const std::string& text, std::vector<ScriptEvent>& events, std::string& error);

}  // namespace framesim

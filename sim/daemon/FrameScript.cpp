/*
 * Turns script text into timed events and checks only the times. The parsed events replace the
 * output all together, so a failed parse leaves events as it was.
 */
#include "FrameScript.h"

#include <sstream>

namespace framesim {

namespace {

constexpr long kLongestScriptMs = 24L * 3600 * 1000;

}  // namespace

bool parseScript(const std::string& text, std::vector<ScriptEvent>& events, std::string& error) {
    std::vector<ScriptEvent> parsed;
    std::istringstream lines(text);
    int lineNumber = 0;
    for (std::string line; std::getline(lines, line);) {
        ++lineNumber;
        std::istringstream words(line.substr(0, line.find('#')));
        std::string time;
        if (!(words >> time)) {
            continue;
        }
        const std::string at = "line " + std::to_string(lineNumber) + ": ";
        // Allowing at most 8 digits keeps std::stol in range before the limit is compared; a sign
        // or a decimal point fails the digit test.
        if (time.size() > 8 || time.find_first_not_of("0123456789") != std::string::npos ||
            std::stol(time) > kLongestScriptMs) {
            error = at + "'" + time + "' is not a time in milliseconds from 0 to " +
                    std::to_string(kLongestScriptMs);
            return false;
        }
        std::string command;
        // The command is the rest of the line with leading blanks skipped; e.g. "250 tap 10 20 #
        // x" gives 250 and "tap 10 20 ", the blank before '#' kept.
        std::getline(words >> std::ws, command);
        if (command.empty()) {
            error = at + "no command after the time";
            return false;
        }
        parsed.push_back({lineNumber, std::stol(time), command});
    }
    events = std::move(parsed);
    return true;
}

}  // namespace framesim

#include "ControlCommands.h"

#include <cstdio>
#include <sstream>

namespace framesim {

namespace {

constexpr long kMaxFaultCount = 1000000;

// A whole decimal number within [low, high], or false.
bool parseNumber(const std::string& text, long low, long high, long& value) {
    if (text.empty() || text.size() > 9 ||
        text.find_first_not_of("0123456789") != std::string::npos) {
        return false;
    }
    value = std::stol(text);
    return value >= low && value <= high;
}

std::string hex(unsigned value, int digits) {
    char text[16];
    std::snprintf(text, sizeof(text), "0x%0*x", digits, value);
    return text;
}

ControlResult refused(const std::string& why) {
    return {false, why + "\n" + ControlCommands::usage() + "\n"};
}

}  // namespace

ControlCommands::ControlCommands(FrameModel& frame, std::string flashPath)
    : frame_(frame), flashPath_(std::move(flashPath)) {}

const std::vector<ControlCommands::Command>& ControlCommands::commands() {
    static const std::vector<Command> table = {
        {"status", "status", 0, 0, &ControlCommands::status},
        {"unplug", "unplug", 0, 0, &ControlCommands::unplug},
        {"plug", "plug", 0, 0, &ControlCommands::plug},
        {"fault", "fault wrong-echo N | refuse N [STATUS] | fail-read N | fail-write N | clear", 1,
         3, &ControlCommands::fault},
        {"stop", "stop", 0, 0, &ControlCommands::stop},
    };
    return table;
}

std::string ControlCommands::usage() {
    std::string text = "commands:";
    for (const Command& command : commands()) {
        text += std::string("\n  ") + command.usage;
    }
    return text;
}

ControlResult ControlCommands::run(const std::string& line, std::size_t clients) {
    clients_ = clients;
    std::istringstream stream(line);
    Words words;
    for (std::string word; stream >> word;) {
        words.push_back(word);
    }
    if (words.empty()) {
        return refused("no command given");
    }
    for (const Command& command : commands()) {
        if (words[0] != command.name) {
            continue;
        }
        const Words args(words.begin() + 1, words.end());
        if (args.size() < command.minArgs || args.size() > command.maxArgs) {
            return refused(words[0] + ": wrong number of arguments");
        }
        return (this->*command.handler)(args);
    }
    return refused("unknown command: " + words[0]);
}

ControlResult ControlCommands::status(const Words&) {
    const FaultPlan& faults = frame_.faults();
    const std::uint32_t identity = frame_.identityWord();
    std::ostringstream text;
    text << "present: " << (frame_.present() ? "yes" : "no") << "\n"
         << "product id: " << hex(frame_.productId(), 4) << "\n"
         << "work mode: " << hex(static_cast<unsigned>(frame_.workMode()), 2) << "\n"
         << "identity word: " << hex(identity, 8) << " (" << (identity >> 24) << "."
         << ((identity >> 16) & 0xFF) << "." << (identity & 0xFFFF) << ")\n"
         << "open handles: " << frame_.sessionCount() << "\n"
         << "connections: " << clients_ << "\n"
         << "faults: wrong-echo " << faults.wrongEchoReplies << ", refuse "
         << faults.refusedCommands << " (status " << static_cast<int>(faults.refusedStatus)
         << "), fail-read " << faults.failedReads << ", fail-write " << faults.failedWrites << "\n"
         << "flash file: " << flashPath_ << "\n";
    return {true, text.str()};
}

ControlResult ControlCommands::unplug(const Words&) {
    frame_.unplug();
    return {true, "frame unplugged\n"};
}

ControlResult ControlCommands::plug(const Words&) {
    frame_.plug();
    return {true, "frame plugged in\n"};
}

ControlResult ControlCommands::fault(const Words& args) {
    FaultPlan& faults = frame_.faults();
    if (args.size() == 1 && args[0] == "clear") {
        faults = FaultPlan{};
        return {true, "faults cleared\n"};
    }
    struct Kind {
        const char* name;
        int FaultPlan::*count;
    };
    static const Kind kinds[] = {{"wrong-echo", &FaultPlan::wrongEchoReplies},
                                 {"refuse", &FaultPlan::refusedCommands},
                                 {"fail-read", &FaultPlan::failedReads},
                                 {"fail-write", &FaultPlan::failedWrites}};
    long count = 0;
    long status = faults.refusedStatus;
    for (const Kind& kind : kinds) {
        if (args.empty() || args[0] != kind.name) {
            continue;
        }
        const bool takesStatus = kind.count == &FaultPlan::refusedCommands;
        const bool shapeOk = args.size() == 2 || (takesStatus && args.size() == 3);
        if (!shapeOk || !parseNumber(args[1], 0, kMaxFaultCount, count) ||
            (args.size() == 3 && !parseNumber(args[2], 1, 255, status))) {
            return refused("fault " + args[0] + ": bad arguments");
        }
        faults.*kind.count = static_cast<int>(count);
        faults.refusedStatus = static_cast<std::uint8_t>(status);
        return {true, "fault " + args[0] + " set to " + std::to_string(count) + "\n"};
    }
    return refused("fault: unknown kind");
}

ControlResult ControlCommands::stop(const Words&) {
    stopRequested_ = true;
    return {true, "stopping\n"};
}

}  // namespace framesim

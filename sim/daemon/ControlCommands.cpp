/*
 * Turns one text line of the simulator's control channel into a change of the simulated frame and
 * a reply. The line is split into words, and the first word is looked up in a static command
 * table. The matching parser checks the argument count and values and returns either an error or a
 * deferred Action, so the frame is touched only once the whole line is valid. run() then calls
 * that action with the current time. Timed effects go onto the timeline: releases of taps and
 * keys, script events and the demo sweep. script and at reuse prepare(), so their inner commands
 * are checked the same way as typed lines.
 */
#include "ControlCommands.h"

#include <cmath>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>

#include "EdgeKeyLookup.h"
#include "FrameScript.h"
#include "TrafficLog.h"

namespace framesim {

namespace {

// The highest fault count or request number a command may name.
constexpr long kMaxFaultCount = 1000000;
// The longest wait in milliseconds a tap, a key press or the latency fault may ask for: 600000 ms
// is ten minutes.
constexpr long kLongestWaitMs = 600000;
// Coordinates farther than this many pixels from the origin, in either direction, are refused.
constexpr double kFarthestCoordinate = 10000;
// Default hold time of a tap when no time is given.
constexpr long kTapMs = 100;
// Default hold time of a key press when no time is given.
constexpr long kKeyPressMs = 300;
// How many traffic lines are shown when no count is given.
constexpr long kTrafficLines = 20;
// The most traffic lines one command may ask for.
constexpr long kMostTrafficLines = 2000;
// The demo finger moves every 40 ms, which is 25 steps a second.
constexpr auto kDemoStep = std::chrono::milliseconds(40);

// A whole decimal number within [low, high], or false.
bool parseNumber(const std::string& text, long low, long high, long& value) {
    const bool negative = !text.empty() && text[0] == '-';
    const std::string digits = negative ? text.substr(1) : text;
    // At most nine digits keep std::stol within a 32-bit long, since 999999999 is below 2^31. The
    // character check refuses "+5", "1e3", "-" alone and the empty string.
    if (digits.empty() || digits.size() > 9 ||
        digits.find_first_not_of("0123456789") != std::string::npos) {
        return false;
    }
    // value is written even when it is out of range; the result is false then, and every caller
    // gives up.
    value = negative ? -std::stol(digits) : std::stol(digits);
    return value >= low && value <= high;
}

// A screen coordinate in pixels; the frame's border lies outside the screen, so it may be
// negative.
bool parseCoordinate(const std::string& text, double& value) {
    char* end = nullptr;
    // Checking that end reached the terminator refuses trailing text such as "12px". isfinite
    // refuses "inf" and "nan", and the empty check is needed because strtod leaves end on the
    // terminator of an empty string.
    value = std::strtod(text.c_str(), &end);
    return !text.empty() && *end == '\0' && std::isfinite(value) &&
           std::fabs(value) <= kFarthestCoordinate;
}

bool parseSide(const std::string& text, KeySide& side) {
    // side is set before the name is checked, so it holds Left after a failed parse; callers then
    // return an error and never use it.
    side = text == "right" ? KeySide::Right : KeySide::Left;
    return text == "left" || text == "right";
}

const char* sideName(KeySide side) {
    return side == KeySide::Left ? "left" : "right";
}

std::string hex(unsigned value, int digits) {
    char text[16];
    // The width counts digits only, so hex(0x1a, 4) gives "0x001a". Sixteen characters hold "0x",
    // eight digits and the terminator.
    std::snprintf(text, sizeof(text), "0x%0*x", digits, value);
    return text;
}

// Each refusal carries the whole usage text, so the client sees the valid commands beside the
// error.
ControlResult refused(const std::string& why) {
    return {false, why + "\n" + ControlCommands::usage() + "\n"};
}

ControlResult done(const std::string& text) {
    return {true, text + "\n"};
}

std::string pointText(double x, double y) {
    std::ostringstream text;
    text << "(" << x << ", " << y << ")";
    return text.str();
}

}  // namespace

ControlCommands::ControlCommands(FrameModel& frame, std::string flashPath)
    : frame_(frame), flashPath_(std::move(flashPath)) {}

// The table is built once, on first use. Each entry holds the command word, its usage line, its
// argument-count range and its parser. Its order is the order of usage(); lookup takes the first
// entry whose name matches.
const std::vector<ControlCommands::Command>& ControlCommands::commands() {
    static const std::vector<Command> table = {
        {"status", "status", 0, 0, &ControlCommands::status},
        {"touch", "touch X Y [FINGER]", 2, 3, &ControlCommands::touch},
        {"move", "move X Y [FINGER]", 2, 3, &ControlCommands::move},
        {"release", "release [FINGER]", 0, 1, &ControlCommands::release},
        {"tap", "tap X Y [MS]", 2, 3, &ControlCommands::tap},
        {"key", "key left|right N [MS]", 2, 3, &ControlCommands::key},
        {"keycorner", "keycorner left|right N top-left|bottom-right|top-right", 3, 3,
         &ControlCommands::keyCorner},
        {"keyreport", "keyreport KIND CODE TYPE KEYS", 4, 4, &ControlCommands::keyReport},
        {"script", "script FILE", 1, 1, &ControlCommands::script},
        {"demo", "demo on|off", 1, 1, &ControlCommands::demo},
        {"restart", "restart", 0, 0, &ControlCommands::restart},
        {"unplug", "unplug", 0, 0, &ControlCommands::unplug},
        {"plug", "plug", 0, 0, &ControlCommands::plug},
        {"fault",
         "fault wrong-echo N | refuse N [STATUS] | fail-read N | fail-write N | count N [COUNT]\n"
         "        | latency MS | fail-write-at N | unplug-at N | clear",
         1, 3, &ControlCommands::fault},
        {"at", "at CODE N COMMAND... (unplug, restart or a fault, when request N of CODE comes)", 3,
         6, &ControlCommands::at},
        {"band", "band", 0, 0, &ControlCommands::band},
        {"traffic", "traffic [N]", 0, 1, &ControlCommands::traffic},
        {"reported", "reported", 0, 0, &ControlCommands::reported},
        {"stop", "stop", 0, 0, &ControlCommands::stop},
    };
    return table;
}

std::string ControlCommands::usage() {
    std::string text = "commands:";
    for (const Command& command : commands()) {
        // Each usage line is indented by two spaces. The fault entry carries its own continuation
        // line inside its text.
        text += std::string("\n  ") + command.usage;
    }
    return text;
}

ControlCommands::Prepared ControlCommands::prepare(const std::string& line) {
    // Words are split on whitespace with no quoting, so a script path cannot contain spaces.
    std::istringstream stream(line);
    Words words;
    for (std::string word; stream >> word;) {
        words.push_back(word);
    }
    if (words.empty()) {
        return {"no command given", nullptr};
    }
    for (const Command& command : commands()) {
        if (words[0] != command.name) {
            continue;
        }
        const Words args(words.begin() + 1, words.end());
        // The count is checked before parsing, so each parser may index args up to its minimum
        // count without further bounds checks.
        if (args.size() < command.minArgs || args.size() > command.maxArgs) {
            return {words[0] + ": wrong number of arguments", nullptr};
        }
        // parse points to a member function, so it is called on this object.
        Prepared prepared = (this->*command.parse)(args);
        if (!prepared.error.empty()) {
            // Parser errors get the command word in front, as in "touch: bad point or finger".
            prepared.error = words[0] + ": " + prepared.error;
        }
        return prepared;
    }
    return {"unknown command: " + words[0], nullptr};
}

ControlResult ControlCommands::run(const std::string& line, std::size_t clients,
                                   Clock::time_point now) {
    // Kept so that status can report the number of connections.
    clients_ = clients;
    const Prepared prepared = prepare(line);
    if (!prepared.error.empty()) {
        return refused(prepared.error);
    }
    // The action runs only after the whole line has parsed.
    return prepared.action(now);
}

// The identity word shows as its top byte, next byte and low 16 bits: 0x01020003 gives "(1.2.3)".
std::string ControlCommands::statusText() const {
    const FaultPlan& faults = frame_.faults();
    const FrameDescription& description = frame_.description();
    const std::uint32_t identity = frame_.identityWord();
    std::ostringstream text;
    text << "frame: " << description.name << ", screen " << description.width << " x "
         << description.height << "\n"
         << "present: " << (frame_.present() ? "yes" : "no") << "\n"
         << "state: " << (frame_.inUpdateState() ? "update" : "ready") << "\n"
         << "product id: " << hex(frame_.productId(), 4) << "\n"
         << "work mode: " << hex(static_cast<unsigned>(frame_.workMode()), 2) << "\n"
         << "identity word: " << hex(identity, 8) << " (" << (identity >> 24) << "."
         << ((identity >> 16) & 0xFF) << "." << (identity & 0xFFFF) << ")\n"
         << "fingers:";
    for (const auto& [finger, point] : frame_.fingers()) {
        text << " " << finger << " at " << pointText(point.x, point.y);
    }
    // " none" stands in for the empty finger list so the line never ends bare.
    text << (frame_.fingers().empty() ? " none" : "") << "\n"
         << reportedText() << "objects: left " << frame_.objects(0).size() << ", right "
         << frame_.objects(1).size() << "\n"
         << "keys touched:";
    for (const KeyId& key : frame_.keysTouched()) {
        text << " " << sideName(key.side) << " " << key.number;
    }
    text << (frame_.keysTouched().empty() ? " none" : "") << "\n"
         << "demo: " << (demoOn_ ? "on" : "off") << "\n"
         << "open handles: " << frame_.sessionCount() << "\n"
         << "connections: " << clients_ << "\n"
         << "enumerations: " << enumerations_ << "\n"
         << "faults: wrong-echo " << faults.wrongEchoReplies << ", refuse "
         << faults.refusedCommands << " (status " << static_cast<int>(faults.refusedStatus)
         << "), fail-read " << faults.failedReads << ", fail-write " << faults.failedWrites
         << ", count " << faults.oversizedCounts << " (as "
         << static_cast<int>(faults.oversizedCount) << "), latency " << faults.latencyMs
         << " ms, fail-write-at " << faults.failedFirmwareWriteAt << ", unplug-at "
         << faults.unplugAtFirmwareWrite << "\n"
         << "armed: " << (frame_.armedTrigger().empty() ? "none" : frame_.armedTrigger()) << "\n"
         << "flash file: " << flashPath_ << "\n";
    return text.str();
}

std::string ControlCommands::reportedText() const {
    std::string text = "reported:";
    for (const auto& entry : frame_.fingers()) {
        // Every finger that is down is listed; one whose point the frame is not reporting shows as
        // "none".
        const std::optional<FingerPoint> point = frame_.reportedPoint(entry.first);
        text += " " + std::to_string(entry.first) + " " +
                (point ? "at " + pointText(point->x, point->y) : std::string("none"));
    }
    return text + (frame_.fingers().empty() ? " none" : "") + "\n";
}

ControlCommands::Prepared ControlCommands::status(const Words&) {
    // The text is built when the action runs, not when parsed, so a scripted status shows the
    // state at its scheduled time.
    return {{}, [this](Clock::time_point) { return ControlResult{true, statusText()}; }};
}

ControlCommands::Prepared ControlCommands::touch(const Words& args) {
    double x = 0;
    double y = 0;
    // Finger 1 is used when no finger is named.
    long finger = 1;
    if (!parseCoordinate(args[0], x) || !parseCoordinate(args[1], y) ||
        (args.size() == 3 && !parseNumber(args[2], 1, BoardScene::kMaxFingers, finger))) {
        return {"bad point or finger", nullptr};
    }
    // Everything is captured by value, so the action can run later from the timeline.
    return {{}, [this, x, y, finger](Clock::time_point) {
                frame_.touch(static_cast<int>(finger), x, y);
                return done("finger " + std::to_string(finger) + " down at " + pointText(x, y));
            }};
}

ControlCommands::Prepared ControlCommands::move(const Words& args) {
    // move takes touch's parsing and action, so it obeys the same rules; it adds only the check
    // that the finger is already down.
    Prepared prepared = touch(args);
    if (!prepared.error.empty()) {
        return prepared;
    }
    long finger = 1;
    if (args.size() == 3) {
        // touch already accepted this argument, so this parse succeeds and its result needs no
        // check.
        parseNumber(args[2], 1, BoardScene::kMaxFingers, finger);
    }
    const Action put = prepared.action;
    return {{}, [this, put, finger](Clock::time_point now) {
                // The check happens when the action runs, so a script may put a finger down in one
                // event and move it in a later one.
                if (frame_.fingers().count(static_cast<int>(finger)) == 0) {
                    return ControlResult{
                        false, "move: finger " + std::to_string(finger) + " is not on the board\n"};
                }
                return put(now);
            }};
}

ControlCommands::Prepared ControlCommands::release(const Words& args) {
    // 0 means that no finger was named, and then every finger is released.
    long finger = 0;
    if (args.size() == 1 && !parseNumber(args[0], 1, BoardScene::kMaxFingers, finger)) {
        return {"bad finger", nullptr};
    }
    return {{}, [this, finger](Clock::time_point) {
                if (finger == 0) {
                    frame_.releaseAll();
                    return done("all fingers up");
                }
                frame_.release(static_cast<int>(finger));
                return done("finger " + std::to_string(finger) + " up");
            }};
}

void ControlCommands::releaseLater(int finger, long ms, Clock::time_point now) {
    // A time of 0 schedules no release, so the finger stays down until a release command; key with
    // 0 ms and keycorner rely on this.
    if (ms > 0) {
        timeline_.at(now + std::chrono::milliseconds(ms),
                     [this, finger](Clock::time_point) { frame_.release(finger); });
    }
}

ControlCommands::Prepared ControlCommands::tap(const Words& args) {
    double x = 0;
    double y = 0;
    // A tap always uses finger 1.
    long ms = kTapMs;
    if (!parseCoordinate(args[0], x) || !parseCoordinate(args[1], y) ||
        (args.size() == 3 && !parseNumber(args[2], 1, kLongestWaitMs, ms))) {
        return {"bad point or time", nullptr};
    }
    return {{}, [this, x, y, ms](Clock::time_point now) {
                frame_.touch(1, x, y);
                releaseLater(1, ms, now);
                return done("tap at " + pointText(x, y) + " for " + std::to_string(ms) + " ms");
            }};
}

// Touches a key where it physically is, on the frame's border: its middle for a while, or one of
// the corners that the key calibration asks for, held until released.
ControlCommands::Prepared ControlCommands::key(const Words& args) {
    KeySide side = KeySide::Left;
    long number = 0;
    long ms = kKeyPressMs;
    // Key numbers from 1 to 24 pass here; whether the frame has that many keys on that side is
    // checked when the action runs.
    if (!parseSide(args[0], side) || !parseNumber(args[1], 1, 24, number) ||
        (args.size() == 3 && !parseNumber(args[2], 0, kLongestWaitMs, ms))) {
        return {"bad side, key number or time", nullptr};
    }
    return touchKey(side, number, [ms](const EdgeKeyPlace& key) {
        // The middle of the key's rectangle: with left 10 and right 30, x is 20.
        return KeyTouch{(key.left + key.right) / 2.0, (key.top + key.bottom) / 2.0, ms};
    });
}

ControlCommands::Prepared ControlCommands::keyCorner(const Words& args) {
    KeySide side = KeySide::Left;
    long number = 0;
    const std::string& corner = args[2];
    if (!parseSide(args[0], side) || !parseNumber(args[1], 1, 24, number) ||
        (corner != "top-left" && corner != "bottom-right" && corner != "top-right")) {
        return {"bad side, key number or corner", nullptr};
    }
    return touchKey(side, number, [corner](const EdgeKeyPlace& key) {
        // top-left gives (left, top), bottom-right gives (right, bottom) and top-right gives
        // (right, top). A time of 0 keeps the corner held.
        return KeyTouch{corner == "top-left" ? key.left : key.right,
                        corner == "bottom-right" ? key.bottom : key.top, 0};
    });
}

ControlCommands::Prepared ControlCommands::touchKey(
    KeySide side, long number, std::function<KeyTouch(const EdgeKeyPlace&)> where) {
    return {
        {}, [this, side, number, where](Clock::time_point now) {
            // Key places come from the frame's description as it is when the action runs.
            const std::vector<EdgeKeyPlace> keys = edgeKeyPlaces(frame_.description(), side);
            const std::string name = std::string(sideName(side)) + " key " + std::to_string(number);
            // Numbers start at 1, so after this check keys[number - 1] is in range.
            if (static_cast<std::size_t>(number) > keys.size()) {
                return ControlResult{false, "key: the frame has no " + name + " (" +
                                                std::to_string(keys.size()) + " on that side)\n"};
            }
            const KeyTouch touch = where(keys[number - 1]);
            frame_.touch(1, touch.x, touch.y);
            releaseLater(1, touch.ms, now);
            return done(name + " touched at " + pointText(touch.x, touch.y));
        }};
}

ControlCommands::Prepared ControlCommands::keyReport(const Words& args) {
    long values[4] = {};
    for (int i = 0; i < 4; ++i) {
        // Each value is limited to 0..255, so the casts to bytes below lose nothing.
        if (!parseNumber(args[i], 0, 255, values[i])) {
            return {"each value is a number from 0 to 255", nullptr};
        }
    }
    const EdgeKeyReport report{
        static_cast<std::uint8_t>(values[0]), static_cast<std::uint8_t>(values[1]),
        static_cast<std::uint8_t>(values[2]), static_cast<std::uint8_t>(values[3])};
    return {{}, [this, report](Clock::time_point) {
                frame_.sendEdgeKeyReport(report);
                return done("edge-key report sent");
            }};
}

// Every line of the script is checked before any is scheduled.
ControlCommands::Prepared ControlCommands::script(const Words& args) {
    const std::string& path = args[0];
    std::ifstream file(path);
    if (!file) {
        return {"cannot read " + path, nullptr};
    }
    std::ostringstream text;
    text << file.rdbuf();
    std::vector<ScriptEvent> events;
    std::string error;
    // parseScript gives each event its line number, its time offset in milliseconds and its
    // command text.
    if (!parseScript(text.str(), events, error)) {
        return {path + ", " + error, nullptr};
    }
    std::vector<std::pair<ScriptEvent, Action>> plan;
    for (const ScriptEvent& event : events) {
        const std::string at = path + ", line " + std::to_string(event.lineNumber) + ": ";
        // This is a prefix test. Refusing nested scripts means a script can never schedule itself
        // again without end.
        if (event.command.rfind("script", 0) == 0) {
            return {at + "a script cannot start another script", nullptr};
        }
        // Each line is prepared now, and the first bad line aborts the whole script with its file
        // and line, so nothing gets scheduled.
        const Prepared prepared = prepare(event.command);
        if (!prepared.error.empty()) {
            return {at + prepared.error, nullptr};
        }
        plan.push_back({event, prepared.action});
    }
    // The plan is captured by value. Event times count from the moment the script command runs,
    // not from when it was parsed.
    return {{}, [this, path, plan](Clock::time_point now) {
                for (const auto& [event, action] : plan) {
                    const std::string where =
                        path + ", line " + std::to_string(event.lineNumber) + ": ";
                    timeline_.at(now + std::chrono::milliseconds(event.atMs),
                                 [action = action, where](Clock::time_point due) {
                                     // A scheduled action has no client waiting for its reply, so
                                     // only failures are logged, to standard error.
                                     const ControlResult result = action(due);
                                     if (!result.ok) {
                                         std::cerr << "framesim: script " << where << result.text;
                                     }
                                 });
                }
                return done("script " + path + ": " + std::to_string(plan.size()) +
                            " events scheduled");
            }};
}

// The demo finger sweeps the screen on a slow figure that never repeats quickly, so that the
// live images always have a shadow moving across them.
void ControlCommands::demoStep(unsigned demoRun, Clock::time_point due) {
    // Each on or off bumps demoRun_. A step scheduled by an earlier run then stops here, instead
    // of carrying on after off or running twice after off then on.
    if (demoRun != demoRun_) {
        return;
    }
    constexpr double kTwoPi = 6.283185307179586;
    // Seconds since the demo was turned on, taken from the due time so that the path does not
    // drift with timer lateness.
    const double t = std::chrono::duration<double>(due - demoStart_).count();
    const FrameDescription& description = frame_.description();
    // x has a 7 s period and y a 4.3 s period. The 0.4 amplitude keeps the finger between 10% and
    // 90% of each side: on a 1920-wide screen, x runs from 192 to 1728.
    frame_.touch(kDemoFinger, description.width * (0.5 + 0.4 * std::sin(kTwoPi * t / 7.0)),
                 description.height * (0.5 + 0.4 * std::sin(kTwoPi * t / 4.3)));
    // The next step is timed from this step's due time, so the steps stay 40 ms apart.
    timeline_.at(due + kDemoStep,
                 [this, demoRun](Clock::time_point next) { demoStep(demoRun, next); });
}

ControlCommands::Prepared ControlCommands::demo(const Words& args) {
    if (args[0] != "on" && args[0] != "off") {
        return {"say on or off", nullptr};
    }
    const bool on = args[0] == "on";
    return {{}, [this, on](Clock::time_point now) {
                // Asking for the state the demo is already in changes nothing and starts no new
                // run.
                if (on == demoOn_) {
                    return done(std::string("demo already ") + (on ? "on" : "off"));
                }
                demoOn_ = on;
                ++demoRun_;
                if (on) {
                    demoStart_ = now;
                    demoStep(demoRun_, now);
                } else {
                    // Turning the demo off lifts the demo finger; the bumped run number ends the
                    // stepping.
                    frame_.release(kDemoFinger);
                }
                return done(std::string("demo ") + (on ? "on" : "off"));
            }};
}

ControlCommands::Prepared ControlCommands::restart(const Words&) {
    return {{}, [this](Clock::time_point) {
                frame_.restart();
                // The reply reads the state after the restart, so it names the state the frame is
                // restarting into.
                return done(std::string("frame restarting into its ") +
                            (frame_.inUpdateState() ? "update" : "ready") + " state");
            }};
}

ControlCommands::Prepared ControlCommands::unplug(const Words&) {
    return {{}, [this](Clock::time_point) {
                frame_.unplug();
                return done("frame unplugged");
            }};
}

ControlCommands::Prepared ControlCommands::plug(const Words&) {
    return {{}, [this](Clock::time_point) {
                frame_.plug();
                return done("frame plugged in");
            }};
}

ControlCommands::Prepared ControlCommands::fault(const Words& args) {
    // clear is accepted only on its own; with more words it is not in the table below and is
    // refused as an unknown kind.
    if (args.size() == 1 && args[0] == "clear") {
        return {{}, [this](Clock::time_point) {
                    frame_.faults() = FaultPlan{};
                    frame_.disarmTrigger();
                    return done("faults cleared");
                }};
    }
    // Each fault: its number and its range, and the optional second number some take.
    struct Kind {
        const char* name;
        // Member pointers let one table entry set any field of the fault plan.
        int FaultPlan::*value;
        long highest;
        std::uint8_t FaultPlan::*extra;
        // The lowest value the second number may take: 1 for a refusal status, 6 for a count.
        long extraLowest;
    };
    static const Kind kinds[] = {
        {"wrong-echo", &FaultPlan::wrongEchoReplies, kMaxFaultCount, nullptr, 0},
        {"refuse", &FaultPlan::refusedCommands, kMaxFaultCount, &FaultPlan::refusedStatus, 1},
        {"fail-read", &FaultPlan::failedReads, kMaxFaultCount, nullptr, 0},
        {"fail-write", &FaultPlan::failedWrites, kMaxFaultCount, nullptr, 0},
        {"count", &FaultPlan::oversizedCounts, kMaxFaultCount, &FaultPlan::oversizedCount, 6},
        {"latency", &FaultPlan::latencyMs, kLongestWaitMs, nullptr, 0},
        {"fail-write-at", &FaultPlan::failedFirmwareWriteAt, kMaxFaultCount, nullptr, 0},
        {"unplug-at", &FaultPlan::unplugAtFirmwareWrite, kMaxFaultCount, nullptr, 0},
    };
    for (const Kind& kind : kinds) {
        if (args[0] != kind.name) {
            continue;
        }
        long value = 0;
        long extra = 0;
        // A second number is allowed only for kinds with an extra field. "fault refuse 3 2" sets
        // three refusals with status 2, while "fault latency 5 1" is refused.
        const bool shapeOk = args.size() == 2 || (kind.extra != nullptr && args.size() == 3);
        if (!shapeOk || !parseNumber(args[1], 0, kind.highest, value) ||
            (args.size() == 3 && !parseNumber(args[2], kind.extraLowest, 255, extra))) {
            return {args[0] + ": bad arguments", nullptr};
        }
        const bool hasExtra = args.size() == 3;
        return {
            {}, [this, kind, value, extra, hasExtra](Clock::time_point) {
                FaultPlan& faults = frame_.faults();
                faults.*kind.value = static_cast<int>(value);
                if (hasExtra) {
                    // Without a second number, the extra field keeps its previous value.
                    faults.*kind.extra = static_cast<std::uint8_t>(extra);
                }
                return done(std::string("fault ") + kind.name + " set to " + std::to_string(value));
            }};
    }
    return {"unknown kind " + args[0], nullptr};
}

// What the frame sends the computer for each finger now.
ControlCommands::Prepared ControlCommands::reported(const Words&) {
    return {{}, [this](Clock::time_point) { return ControlResult{true, reportedText()}; }};
}

// The last N reports in the traffic log's line format.
// Where each sensor's band truly lies at its line start now: the top row in each band of 32
// columns, "-" where the border does not light the band. What an adjustment is measured by.
ControlCommands::Prepared ControlCommands::band(const Words&) {
    return {{}, [this](Clock::time_point) {
                // A band counts as lit when its light at the middle column is above this level.
                constexpr double kLit = 50;
                // The scene is rebuilt from the current description on each call.
                const BoardScene scene(frame_.description());
                std::ostringstream text;
                for (int s = 0; s < kSensorCount; ++s) {
                    const FrameModel::Sensor& sensor = frame_.sensor(s);
                    const SensorImage& view = scene.sensorImage(s);
                    const BandWindows rows = view.trueWindows(sensor.lineStart);
                    // Sensor 0 is printed as left and every other sensor as right.
                    text << (s == 0 ? "left" : "right");
                    for (int b = 0; b < kBandCount; ++b) {
                        // Each band is sampled at its middle column: with 32-column bands, band 2
                        // is sampled at column 80.
                        const double middle = b * kBandWidth + kBandWidth / 2.0;
                        text << " ";
                        if (view.bandLight(middle, sensor.exposure) > kLit) {
                            text << static_cast<int>(rows[b]);
                        } else {
                            text << "-";
                        }
                    }
                    text << "\n";
                }
                return ControlResult{true, text.str()};
            }};
}

ControlCommands::Prepared ControlCommands::at(const Words& args) {
    long code = 0;
    long nth = 0;
    // The request code must fit in a byte, and the request count starts at 1.
    if (!parseNumber(args[0], 0, 255, code) || !parseNumber(args[1], 1, kMaxFaultCount, nth)) {
        return {"bad arguments", nullptr};
    }
    // Only what a frame can suffer in the middle of a request: losing power, a restart, a fault.
    static const char* const kAllowed[] = {"unplug", "restart", "fault"};
    // Only the first word is checked here; the words after it are then prepared like any other
    // line.
    if (std::find(std::begin(kAllowed), std::end(kAllowed), args[2]) == std::end(kAllowed)) {
        return {args[2] + " cannot wait for a request", nullptr};
    }
    std::string inner;
    for (auto word = args.begin() + 2; word != args.end(); ++word) {
        // The words are joined again with a space after each. prepare ignores the trailing space,
        // and the reply relies on it, as in "armed: unplug at request 3 of 7".
        inner += *word + " ";
    }
    // An inner error already carries its own command word, and the outer prepare adds "at: ", as
    // in "at: fault: bad arguments".
    Prepared prepared = prepare(inner);
    if (!prepared.error.empty()) {
        return prepared;
    }
    return {{}, [this, code, nth, action = prepared.action, inner](Clock::time_point) {
                frame_.armTrigger(static_cast<std::uint8_t>(code), static_cast<int>(nth),
                                  [action] { action(Clock::now()); });
                return done("armed: " + inner + "at request " + std::to_string(nth) + " of " +
                            std::to_string(code));
            }};
}

ControlCommands::Prepared ControlCommands::traffic(const Words& args) {
    long count = kTrafficLines;
    if (args.size() == 1 && !parseNumber(args[0], 1, kMostTrafficLines, count)) {
        return {"N is a number from 1 to " + std::to_string(kMostTrafficLines), nullptr};
    }
    return {{}, [this, count](Clock::time_point) {
                const std::vector<TrafficRecord>& records = frame_.traffic();
                const std::size_t first =
                    records.size() - std::min(records.size(), static_cast<std::size_t>(count));
                std::string text;
                for (std::size_t i = first; i < records.size(); ++i) {
                    // Each line's time is shown relative to the frame's start time.
                    text += trafficLine(records[i], frame_.startTime()) + "\n";
                }
                return ControlResult{true, text};
            }};
}

ControlCommands::Prepared ControlCommands::stop(const Words&) {
    return {{}, [this](Clock::time_point) {
                // This only sets the flag and replies; nothing stops during this call.
                stopRequested_ = true;
                return done("stopping");
            }};
}

}  // namespace framesim

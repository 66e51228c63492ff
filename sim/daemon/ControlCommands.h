#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "FrameModel.h"
#include "Timeline.h"

namespace framesim {

struct ControlResult {
    bool ok;
    std::string text;
};

// The commands a person or a test gives the running frame (`framesim touch 960 540`,
// `unplug`, ...), as words of one line. Each command is a row of a table. What a command leaves
// for later (the release of a tap, a script's events, the demo's steps) waits on a timeline that
// the caller runs with tick().
class ControlCommands {
public:
    using Clock = Timeline::Clock;
    // The finger that the demo moves about.
    static constexpr int kDemoFinger = BoardScene::kMaxFingers;

    ControlCommands(FrameModel& frame, std::string flashPath);

    // `clients` is how many connections the daemon has, for the status text.
    ControlResult run(const std::string& line, std::size_t clients,
                      Clock::time_point now = Clock::now());
    void tick(Clock::time_point now) { timeline_.runDue(now); }
    int waitMs(Clock::time_point now) const { return timeline_.waitMs(now); }
    bool stopRequested() const { return stopRequested_; }
    // Counts a device list asked for, for the status text: a test sees from it that a program has
    // looked for the frame again (after an unplug, say).
    void countEnumeration() { ++enumerations_; }
    static std::string usage();

private:
    using Words = std::vector<std::string>;
    using Action = std::function<ControlResult(Clock::time_point now)>;
    // A command line checked and ready to run, or why it cannot run.
    struct Prepared {
        std::string error;
        Action action;
    };
    using Parser = Prepared (ControlCommands::*)(const Words& args);
    struct Command {
        const char* name;
        const char* usage;
        std::size_t minArgs;
        std::size_t maxArgs;
        Parser parse;
    };
    static const std::vector<Command>& commands();
    Prepared prepare(const std::string& line);

    Prepared status(const Words& args);
    Prepared touch(const Words& args);
    Prepared move(const Words& args);
    Prepared release(const Words& args);
    Prepared tap(const Words& args);
    Prepared key(const Words& args);
    Prepared keyCorner(const Words& args);
    // Where a key is touched and for how long (0: until released).
    struct KeyTouch {
        double x;
        double y;
        long ms;
    };
    Prepared touchKey(KeySide side, long number,
                      std::function<KeyTouch(const EdgeKeyPlace&)> where);
    Prepared keyReport(const Words& args);
    Prepared script(const Words& args);
    Prepared demo(const Words& args);
    Prepared restart(const Words& args);
    Prepared unplug(const Words& args);
    Prepared plug(const Words& args);
    Prepared fault(const Words& args);
    Prepared at(const Words& args);
    Prepared band(const Words& args);
    Prepared traffic(const Words& args);
    Prepared reported(const Words& args);
    Prepared stop(const Words& args);

    // Lets the finger go after `ms` milliseconds; 0 keeps it down.
    void releaseLater(int finger, long ms, Clock::time_point now);
    void demoStep(unsigned demoRun, Clock::time_point due);
    std::string statusText() const;
    // "reported:" and, for each finger, the point the frame sends for it.
    std::string reportedText() const;

    FrameModel& frame_;
    std::string flashPath_;
    std::size_t clients_ = 0;
    unsigned long enumerations_ = 0;
    bool stopRequested_ = false;
    Timeline timeline_;
    bool demoOn_ = false;
    unsigned demoRun_ = 0;  // a demo step of an earlier run finds this changed and ends
    Clock::time_point demoStart_;
};

}  // namespace framesim

#pragma once

#include <chrono>
#include <cstdio>
#include <string>

#include "FrameModel.h"

namespace framesim {

// One report as a line of the traffic log: milliseconds since the frame started, the session
// (one per open handle), "in" for a report to the frame or "out" for one from it, and the 64
// bytes as 128 hex digits. For example:
//   1520 3 in 550e0000...
std::string trafficLine(const TrafficRecord& record, std::chrono::steady_clock::time_point start);

// The traffic log in a file, a line for every report, written through at once so that a
// reader sees each line as soon as the report has crossed.
class TrafficLog {
public:
    TrafficLog() = default;
    ~TrafficLog();
    TrafficLog(const TrafficLog&) = delete;
    TrafficLog& operator=(const TrafficLog&) = delete;

    // Starts the file afresh.
    bool open(const std::string& path, std::string& error);
    void write(const std::string& line);

private:
    std::FILE* file_ = nullptr;
};

}  // namespace framesim

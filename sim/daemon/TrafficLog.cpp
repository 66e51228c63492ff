/*
 * Turns traffic records into text lines and writes them to a file that TrafficLog opens and closes
 * when it is destroyed.
 */
#include "TrafficLog.h"

#include <cerrno>
#include <cstring>

namespace framesim {

std::string trafficLine(const TrafficRecord& record, std::chrono::steady_clock::time_point start) {
    static const char kDigits[] = "0123456789abcdef";
    // Truncated to whole milliseconds since `start`.
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(record.time - start);
    std::string line = std::to_string(ms.count()) + " " + std::to_string(record.session) +
                       (record.direction == TrafficRecord::Direction::ToFrame ? " in " : " out ");
    // Each byte becomes two lowercase hex digits, high nibble first, with no separators: 0x5e
    // gives "5e".
    for (const std::uint8_t byte : record.bytes) {
        line += kDigits[byte >> 4];
        line += kDigits[byte & 0x0F];
    }
    return line;
}

TrafficLog::~TrafficLog() {
    if (file_ != nullptr) {
        std::fclose(file_);
    }
}

bool TrafficLog::open(const std::string& path, std::string& error) {
    // Mode "w" empties a file that already exists.
    file_ = std::fopen(path.c_str(), "w");
    if (file_ == nullptr) {
        error = "cannot write traffic log " + path + ": " + std::strerror(errno);
        return false;
    }
    return true;
}

// Does nothing when no file was opened, so the listener may call it either way.
void TrafficLog::write(const std::string& line) {
    if (file_ != nullptr) {
        std::fputs(line.c_str(), file_);
        std::fputc('\n', file_);
        // Flushing after every line lets a reader following the file see each report at once.
        std::fflush(file_);
    }
}

}  // namespace framesim

#pragma once

#include <cstdint>
#include <string>

namespace framesim::wire {

// A counter in a small file that the daemon maps for writing and its clients map for reading.
// The daemon counts there every change that could give a reader of input reports something new
// (a report queued, handles dropped by an unplug or a restart), so an input read that finds the
// count where it was at its last empty answer needs no request: a real frame's input reports
// wait in the computer too, and reading none costs no exchange with the frame.
class SharedCounter {
public:
    SharedCounter() = default;
    ~SharedCounter();
    SharedCounter(const SharedCounter&) = delete;
    SharedCounter& operator=(const SharedCounter&) = delete;

    // The daemon's side: makes the file (replacing one left behind) and removes it again when
    // this object goes away. False, with the reason, when it cannot.
    bool create(const std::string& path, std::string& error);
    // A client's side: maps an existing file for reading. False when there is none that fits.
    bool open(const std::string& path);

    bool mapped() const { return value_ != nullptr; }
    void store(std::uint64_t value);
    std::uint64_t load() const;

private:
    void unmap();

    std::uint64_t* value_ = nullptr;
    std::string ownedPath_;  // removed at the end: the daemon's file only
};

// Where the daemon on `socketPath` keeps its input change counter.
std::string inputCounterPath(const std::string& socketPath);

}  // namespace framesim::wire

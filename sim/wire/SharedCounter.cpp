/*
 * Keeps one 64-bit counter in a small file shared through mmap: create makes and maps it writable,
 * open maps an existing one read-only. store and load use release and acquire atomics, so a reader
 * that sees a new count also sees what the writer did before storing it.
 */
#include "SharedCounter.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace framesim::wire {

namespace {

constexpr std::size_t kFileSize = sizeof(std::uint64_t);

// MAP_SHARED makes the writer's stores visible in every reader's mapping; null replaces MAP_FAILED
// for callers.
void* mapFile(int fd, int protection) {
    void* memory = ::mmap(nullptr, kFileSize, protection, MAP_SHARED, fd, 0);
    return memory == MAP_FAILED ? nullptr : memory;
}

}  // namespace

// For example, "/tmp/x.sock" gives "/tmp/x.sock.input".
std::string inputCounterPath(const std::string& socketPath) {
    return socketPath + ".input";
}

SharedCounter::~SharedCounter() {
    unmap();
    if (!ownedPath_.empty()) {
        ::unlink(ownedPath_.c_str());
    }
}

void SharedCounter::unmap() {
    if (value_ != nullptr) {
        ::munmap(value_, kFileSize);
        value_ = nullptr;
    }
}

// Unlinking first lets O_EXCL succeed over a leftover file. The descriptor is closed once mapped,
// since the mapping outlives it; ownedPath_ is set only on success, so the destructor removes only
// a file this object made.
bool SharedCounter::create(const std::string& path, std::string& error) {
    unmap();
    ::unlink(path.c_str());
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0 || ::ftruncate(fd, kFileSize) != 0) {
        error = "cannot make " + path + ": " + std::strerror(errno);
        if (fd >= 0) {
            ::close(fd);
        }
        return false;
    }
    value_ = static_cast<std::uint64_t*>(mapFile(fd, PROT_READ | PROT_WRITE));
    ::close(fd);
    if (value_ == nullptr) {
        error = "cannot map " + path + ": " + std::strerror(errno);
        ::unlink(path.c_str());
        return false;
    }
    ownedPath_ = path;
    return true;
}

// Unmapping first means a failed open leaves load() returning 0.
bool SharedCounter::open(const std::string& path) {
    unmap();
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    struct stat info;
    // A shorter file would fault at the first read.
    if (::fstat(fd, &info) == 0 && info.st_size >= static_cast<off_t>(kFileSize)) {
        value_ = static_cast<std::uint64_t*>(mapFile(fd, PROT_READ));
    }
    ::close(fd);
    return value_ != nullptr;
}

void SharedCounter::store(std::uint64_t value) {
    if (value_ != nullptr) {
        __atomic_store_n(value_, value, __ATOMIC_RELEASE);
    }
}

std::uint64_t SharedCounter::load() const {
    return value_ == nullptr ? 0 : __atomic_load_n(value_, __ATOMIC_ACQUIRE);
}

}  // namespace framesim::wire

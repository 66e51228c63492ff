#pragma once

#include <stdlib.h>

#include <filesystem>
#include <string>

namespace framesim {

// A fresh folder under /tmp for one test, removed with all it holds when the test is done.
// Unique per process, so tests can run in parallel.
class TempFolder {
public:
    TempFolder() {
        char pattern[] = "/tmp/framesim-test-XXXXXX";
        if (mkdtemp(pattern) != nullptr) {
            path_ = pattern;
        }
    }
    ~TempFolder() {
        if (!path_.empty()) {
            std::filesystem::remove_all(path_);
        }
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    bool made() const { return !path_.empty(); }
    const std::string& path() const { return path_; }
    std::string file(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

}  // namespace framesim

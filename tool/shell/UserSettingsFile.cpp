/*
 * Keeps one process-wide settings block and moves it between memory and the settings file. Read
 * replaces the block with the file's bytes, while Rewrite and WriteOver copy the whole block out.
 * Every path opens the file through OpenFile, so the file is closed when the operation returns.
 */
#include "UserSettingsFile.h"

#include <cstdio>

namespace UserSettingsFile {

namespace {

// Closes the file whatever path leaves the operation.
class OpenFile {
public:
    OpenFile(const char* mode) : file_(std::fopen(kPath, mode)) {}
    ~OpenFile() {
        if (file_ != nullptr) {
            std::fclose(file_);
        }
    }
    // Copying is deleted so that no two owners ever close the same FILE.
    OpenFile(const OpenFile&) = delete;
    OpenFile& operator=(const OpenFile&) = delete;

    std::FILE* get() const { return file_; }

private:
    std::FILE* file_;
};

bool WriteBlock(const char* mode) {
    OpenFile file(mode);
    if (file.get() == nullptr) {
        return false;
    }
    // Succeeds only when all kBlockSize (10) bytes went out; the file is closed afterwards, when
    // file leaves scope.
    return std::fwrite(block().data(), 1, kBlockSize, file.get()) == kBlockSize;
}

}  // namespace

Block& block() {
    static Block settings{};
    return settings;
}

bool Read() {
    OpenFile file("r+b");
    if (file.get() == nullptr) {
        return false;
    }
    // Reading into a zeroed local means the shared block changes only once the file has opened.
    Block read{};
    std::fread(read.data(), 1, kBlockSize, file.get());
    block() = read;
    return true;
}

bool Rewrite() {
    return WriteBlock("w+b");
}

bool WriteOver() {
    return WriteBlock("r+b");
}

}  // namespace UserSettingsFile

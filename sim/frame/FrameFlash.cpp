/*
 * Simulates NOR flash as a vector of cells that starts erased to 0xFF. Read, program and erase are
 * bounds-checked, and each change bumps a revision counter. Programming ANDs bytes in, and erase
 * widens its range to whole erase units. Load and save move the cells to and from a file made of a
 * magic, a size field and the raw cells; save writes a temporary file and renames it.
 */
#include "FrameFlash.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>

#include "ReportBytes.h"

namespace framesim {

namespace {

constexpr std::uint8_t kErased = 0xFF;

// Flash file: the 8-byte magic, the flash size as a 32-bit little-endian number, then the cells.
// The size field lets a file from a build with another flash size be refused instead of misread.
constexpr char kMagic[8] = {'F', 'S', 'F', 'L', 'A', 'S', 'H', '1'};
constexpr std::size_t kHeaderSize = sizeof(kMagic) + 4;

std::string systemError(const std::string& what, const std::string& path) {
    // Appends the text of the current errno, so it must run right after the failing call.
    return what + " " + path + ": " + std::strerror(errno);
}

}  // namespace

FrameFlash::FrameFlash() : cells_(kSize, kErased) {}

bool FrameFlash::inRange(std::uint32_t address, std::size_t count) {
    // Written as a subtraction so address + count cannot overflow: address 0x1FFF0 passes with
    // count 16 and fails with 17, and address kSize with count 0 is an empty range at the end.
    return address <= kSize && count <= kSize - address;
}

FlashStatus FrameFlash::read(std::uint32_t address, std::uint8_t* out, std::size_t count) const {
    if (!inRange(address, count)) {
        return FlashStatus::OutOfRange;
    }
    std::copy_n(cells_.begin() + address, count, out);
    return FlashStatus::Done;
}

FlashStatus FrameFlash::program(std::uint32_t address, const std::uint8_t* data,
                                std::size_t count) {
    if (!inRange(address, count)) {
        return FlashStatus::OutOfRange;
    }
    for (std::size_t i = 0; i < count; ++i) {
        // Only bits can be cleared: a cell holding 0x0F programmed with 0xF0 becomes 0x00.
        cells_[address + i] &= data[i];
    }
    // Goes up even when count is 0 or no bit changed.
    ++revision_;
    return FlashStatus::Done;
}

FlashStatus FrameFlash::erase(std::uint32_t address, std::uint32_t length) {
    if (!inRange(address, length)) {
        return FlashStatus::OutOfRange;
    }
    if (length == 0) {
        return FlashStatus::Done;
    }
    // Rounds down to the unit start and up to the next unit end: address 5000 with length 100
    // gives 4096 to 8192. Because kSize is a whole number of units and the range is checked, end
    // never passes kSize.
    const std::uint32_t first = address / kEraseUnit * kEraseUnit;
    const std::uint32_t end = (address + length + kEraseUnit - 1) / kEraseUnit * kEraseUnit;
    std::fill(cells_.begin() + first, cells_.begin() + end, kErased);
    ++revision_;
    return FlashStatus::Done;
}

void FrameFlash::eraseAll() {
    std::fill(cells_.begin(), cells_.end(), kErased);
    ++revision_;
}

bool FrameFlash::load(const std::string& path, std::string& error) {
    // Erasing first makes every failure below leave the flash erased, and it bumps the revision
    // even then.
    eraseAll();
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        error = systemError("cannot open flash file", path);
        return false;
    }
    // Read one byte more than a good file holds, to notice a file that is too long.
    std::vector<std::uint8_t> bytes(kHeaderSize + kSize + 1);
    file.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    bytes.resize(static_cast<std::size_t>(file.gcount()));

    const std::string prefix = "flash file " + path + ": ";
    if (bytes.size() < kHeaderSize ||
        !std::equal(std::begin(kMagic), std::end(kMagic), bytes.begin())) {
        error = prefix + "not a framesim flash file";
        return false;
    }
    // Checked before the length, so a file for another flash size is reported by its size rather
    // than by its length.
    const std::uint32_t size = readLe(bytes.data() + sizeof(kMagic), 4);
    if (size != kSize) {
        error = prefix + "holds " + std::to_string(size) + " bytes of flash, expected " +
                std::to_string(kSize);
        return false;
    }
    if (bytes.size() != kHeaderSize + kSize) {
        error = prefix + "is " + std::to_string(bytes.size()) + " bytes long, expected " +
                std::to_string(kHeaderSize + kSize);
        return false;
    }
    // Runs only after all checks pass, so the cells never hold part of a rejected file.
    std::copy(bytes.begin() + kHeaderSize, bytes.end(), cells_.begin());
    ++revision_;
    return true;
}

bool FrameFlash::save(const std::string& path, std::string& error) const {
    std::uint8_t header[kHeaderSize];
    std::copy(std::begin(kMagic), std::end(kMagic), header);
    writeLe(header + sizeof(kMagic), kSize, 4);

    const std::string temporary = path + ".tmp";
    {
        std::ofstream file(temporary, std::ios::binary | std::ios::trunc);
        file.write(reinterpret_cast<const char*>(header), sizeof(header));
        file.write(reinterpret_cast<const char*>(cells_.data()),
                   static_cast<std::streamsize>(cells_.size()));
        file.close();
        // close flushes the stream, so this one check covers the open, both writes and the flush.
        if (!file) {
            error = systemError("cannot write flash file", temporary);
            std::remove(temporary.c_str());
            return false;
        }
    }
    if (std::rename(temporary.c_str(), path.c_str()) != 0) {
        error = systemError("cannot replace flash file", path);
        std::remove(temporary.c_str());
        return false;
    }
    return true;
}

}  // namespace framesim

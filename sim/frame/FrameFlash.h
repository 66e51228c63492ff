#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace framesim {

// Outcome of a flash operation; the frame passes it on as the status byte of its reply.
enum class FlashStatus : std::uint8_t { Done = 0, OutOfRange = 3 };

// The frame's memory as NOR flash: erasing sets whole 4096-byte units to 0xFF, programming can
// only clear bits (the new value is ANDed into the cell), so a write without an erase before it
// leaves visibly wrong data, as on the real part.
class FrameFlash {
public:
    static constexpr std::uint32_t kSize = 0x20000;
    static constexpr std::uint32_t kEraseUnit = 4096;

    FrameFlash();

    FlashStatus read(std::uint32_t address, std::uint8_t* out, std::size_t count) const;
    FlashStatus program(std::uint32_t address, const std::uint8_t* data, std::size_t count);
    // Erases every unit that the range touches. A range that runs past the end erases nothing.
    FlashStatus erase(std::uint32_t address, std::uint32_t length);
    void eraseAll();

    // Goes up with every change, so that whoever keeps the flash in a file knows when to save.
    std::uint64_t revision() const { return revision_; }

    // A missing, short or malformed file leaves the flash erased and says why in `error`.
    bool load(const std::string& path, std::string& error);
    // Writes a temporary file beside `path` and renames it, so a crash never leaves half a file.
    bool save(const std::string& path, std::string& error) const;

private:
    static bool inRange(std::uint32_t address, std::size_t count);

    std::vector<std::uint8_t> cells_;
    std::uint64_t revision_ = 0;
};

}  // namespace framesim

#pragma once

#include <cstdint>

#include "FirmwareImage.h"

// Moves one usable firmware image into a frame in its update state, in an order that leaves the
// frame able to take the update again wherever it stops: both part areas and the header sectors
// are erased (the identity word with them, so the frame keeps restarting into its update state),
// the parts go in 32-byte pieces, both are read back and compared, and only then are the
// header words written and read back, the identity word last. Every step says whether the frame
// did it; a step that fails is written to the debug channel.
class FirmwareUpload {
public:
    static constexpr int kPieceSize = 32;

    explicit FirmwareUpload(FirmwareImage image);

    bool eraseAreas();
    // The next piece: the first part with command 8 at its area, then the second with command 11.
    bool writeNextPiece();
    bool allWritten() const { return position_ == std::uint64_t(image_.bytes().size()); }
    // Reads both parts back; true only when every byte is as written.
    bool verify() const;
    // The second part's length and the further word, then the identity word, each read back.
    bool writeHeaderWords() const;

    // How much of the file has been written, 0 to 100.
    int percent() const;

private:
    bool verifyPart(std::uint32_t address, int fileOffset, std::uint32_t length) const;

    FirmwareImage image_;
    std::uint64_t position_ = FirmwareImage::kHeaderSize;  // file offset of the next piece
};

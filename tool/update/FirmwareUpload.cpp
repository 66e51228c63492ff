#include "FirmwareUpload.h"

#include <QDebug>
#include <algorithm>
#include <cstring>

#include "DeviceConfig.h"
#include "HidCommands.h"

namespace {

// The sectors of the header words: the identity word, one the update only clears, and the
// second part's length with the further word.
constexpr std::uint32_t kHeaderSectors[] = {kIdentityWordAddress, 0x12000, 0x13000};
constexpr std::uint32_t kSecondLengthAddress = 0x13000;  // the further word follows it
constexpr int kWordSize = 4;
constexpr int kMostHeaderBytes = 8;
// The most one read (command 10) brings back.
constexpr int kReadBackPiece = 61;

bool Succeeded(HidResult result, const char* step, std::uint32_t address) {
    if (result != HidOk) {
        qDebug("update: %s at 0x%05x failed: %u", step, unsigned(address), unsigned(result));
    }
    return result == HidOk;
}

void PutWord(unsigned char* bytes, std::uint32_t value) {
    for (int i = 0; i < kWordSize; ++i) {
        bytes[i] = static_cast<unsigned char>(value >> (8 * i));
    }
}

// Writes header words from address on, one command each, and reads them back; true when the
// frame holds them as written.
bool WriteWordsChecked(std::uint32_t address, const unsigned char* words, int count) {
    for (int offset = 0; offset < count; offset += kWordSize) {
        if (!Succeeded(HidWriteMemory(address + offset, words + offset, kWordSize),
                       "header word write", address + offset)) {
            return false;
        }
    }
    unsigned char readBack[kMostHeaderBytes];
    if (!Succeeded(HidReadMemory(address, readBack, count), "read-back", address)) {
        return false;
    }
    if (std::memcmp(readBack, words, count) != 0) {
        qDebug("update: the header words at 0x%05x read back differ from those written",
               unsigned(address));
        return false;
    }
    return true;
}

}  // namespace

FirmwareUpload::FirmwareUpload(FirmwareImage image) : image_(std::move(image)) {}

bool FirmwareUpload::eraseAreas() {
    if (!Succeeded(
            HidEraseFirmwareFirstPart(FirmwareImage::kFirstPartAddress, image_.firstLength()),
            "first part erase", FirmwareImage::kFirstPartAddress) ||
        !Succeeded(HidEraseMemory(FirmwareImage::kSecondPartAddress, image_.secondLength()),
                   "second part erase", FirmwareImage::kSecondPartAddress)) {
        return false;
    }
    for (std::uint32_t sector : kHeaderSectors) {
        if (!Succeeded(HidEraseMemory(sector, kFlashEraseUnit), "header erase", sector)) {
            return false;
        }
    }
    return true;
}

bool FirmwareUpload::writeNextPiece() {
    const std::uint64_t offset = position_ - FirmwareImage::kHeaderSize;
    const std::uint64_t first = image_.firstLength();
    const bool inFirst = offset < first;
    const std::uint64_t partOffset = inFirst ? offset : offset - first;
    const std::uint64_t left = (inFirst ? first : image_.secondLength()) - partOffset;
    const int count = int(std::min<std::uint64_t>(kPieceSize, left));
    const auto* data =
        reinterpret_cast<const unsigned char*>(image_.bytes().constData()) + position_;
    bool written = false;
    if (inFirst) {
        const std::uint32_t address = FirmwareImage::kFirstPartAddress + std::uint32_t(partOffset);
        const HidResult result = HidWriteFirmwareFirstPart(address, data, count);
        if (result != HidOk) {
            qDebug("USB_InFlashWrite ret = %d", int(result));
        }
        written = result == HidOk;
    } else {
        const std::uint32_t address = FirmwareImage::kSecondPartAddress + std::uint32_t(partOffset);
        written = Succeeded(HidWriteMemory(address, data, count), "second part write", address);
    }
    if (written) {
        position_ += count;
    }
    return written;
}

bool FirmwareUpload::verify() const {
    return verifyPart(FirmwareImage::kFirstPartAddress, FirmwareImage::kHeaderSize,
                      image_.firstLength()) &&
           verifyPart(FirmwareImage::kSecondPartAddress,
                      FirmwareImage::kHeaderSize + int(image_.firstLength()),
                      image_.secondLength());
}

bool FirmwareUpload::verifyPart(std::uint32_t address, int fileOffset, std::uint32_t length) const {
    const char* expected = image_.bytes().constData() + fileOffset;
    unsigned char piece[kReadBackPiece];
    for (std::uint32_t done = 0; done < length; done += kReadBackPiece) {
        const int count = int(std::min<std::uint32_t>(kReadBackPiece, length - done));
        if (!Succeeded(HidReadMemory(address + done, piece, count), "read-back", address + done)) {
            return false;
        }
        if (std::memcmp(piece, expected + done, count) != 0) {
            qDebug("update: the frame holds other bytes at 0x%05x than were written",
                   unsigned(address + done));
            return false;
        }
    }
    return true;
}

// The identity word goes last, once the other two words are in and read back: the frame runs
// its firmware only with an identity word, so a restart before it brings the frame back in its
// update state, never "ready" with the new version over header words still erased.
bool FirmwareUpload::writeHeaderWords() const {
    unsigned char lengthAndExtra[8];
    PutWord(lengthAndExtra, image_.secondLength());
    PutWord(lengthAndExtra + 4, image_.extraWord());
    unsigned char identity[4];
    PutWord(identity, image_.identityWord());
    return WriteWordsChecked(kSecondLengthAddress, lengthAndExtra, sizeof lengthAndExtra) &&
           WriteWordsChecked(kIdentityWordAddress, identity, sizeof identity);
}

int FirmwareUpload::percent() const {
    return int(position_ * 100 / std::uint64_t(image_.bytes().size()));
}

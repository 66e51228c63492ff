/*
 * Loads a firmware image and judges it once, when it is built: Load reads the whole file and
 * passes it to FromBytes, which stores the bytes with Check's verdict. Check tests the tag, then
 * the total size, then each part's room, and reports the first of these that fails. The header
 * words are read little-endian, and word gives 0 for any buffer shorter than the header.
 */
#include "FirmwareImage.h"

#include <QFile>

namespace {

constexpr char kTags[] = "FIRMWARE";
constexpr int kTagSize = 8;

std::uint32_t LittleEndianWord(const QByteArray& bytes, int offset) {
    std::uint32_t value = 0;
    // Walks from the highest byte down, so bytes 01 02 03 04 give 0x04030201.
    for (int i = 3; i >= 0; --i) {
        value = value << 8 | std::uint8_t(bytes[offset + i]);
    }
    return value;
}

}  // namespace

FirmwareImage FirmwareImage::Load(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        // An unreadable image holds no bytes, so every header word reads as 0.
        return FirmwareImage(QByteArray(), Problem::Unreadable);
    }
    return FromBytes(file.readAll());
}

FirmwareImage FirmwareImage::FromBytes(const QByteArray& bytes) {
    return FirmwareImage(bytes, Check(bytes));
}

FirmwareImage::Problem FirmwareImage::Check(const QByteArray& bytes) {
    if (bytes.size() < kHeaderSize || !bytes.startsWith(QByteArray(kTags, kTagSize))) {
        return Problem::NoTags;
    }
    // In 64 bits, so that lengths near 4 GiB cannot wrap round to the file's size.
    const std::uint64_t first = LittleEndianWord(bytes, 8);
    const std::uint64_t second = LittleEndianWord(bytes, 16);
    // Size is tested before room, so WrongSize wins when both fail; with A = 16 and B = 8 the file
    // must be 56 bytes.
    if (std::uint64_t(bytes.size()) != kHeaderSize + first + second) {
        return Problem::WrongSize;
    }
    if (first > kFirstPartRoom || second > kSecondPartRoom) {
        return Problem::PartTooLarge;
    }
    return Problem::None;
}

const char* FirmwareImage::problemText() const {
    switch (problem_) {
        case Problem::None:
            return "usable";
        case Problem::Unreadable:
            return "the file cannot be read";
        case Problem::NoTags:
            return "no FIRM WARE header";
        case Problem::WrongSize:
            return "the file is not 32 bytes longer than its two parts";
        case Problem::PartTooLarge:
            return "a part is larger than its area in the frame";
    }
    return "";
}

std::uint32_t FirmwareImage::word(int offset) const {
    return bytes_.size() < kHeaderSize ? 0 : LittleEndianWord(bytes_, offset);
}

#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>

// A firmware image file as the frame takes it: a 32-byte header ("FIRM", "WARE", the length A
// of the first part, the identity word, the length B of the second part, a further word and 8
// unused bytes, little-endian), then A bytes of the first part and B bytes of the second.
// An image is usable only when the file is exactly 32 + A + B bytes long and each part fits the
// frame memory it goes to.
class FirmwareImage {
public:
    enum class Problem { None, Unreadable, NoTags, WrongSize, PartTooLarge };

    static constexpr int kHeaderSize = 32;
    static constexpr std::uint32_t kFirstPartAddress = 0x04000;
    static constexpr std::uint32_t kSecondPartAddress = 0x00000;
    // The first part's area ends where the identity word's sector begins; the second part's
    // area ends where the first part begins.
    static constexpr std::uint32_t kFirstPartRoom = 0x11000 - kFirstPartAddress;
    static constexpr std::uint32_t kSecondPartRoom = kFirstPartAddress - kSecondPartAddress;

    // Reads the whole file; the path is used as it stands, whatever characters it holds.
    static FirmwareImage Load(const QString& path);
    static FirmwareImage FromBytes(const QByteArray& bytes);

    Problem problem() const { return problem_; }
    bool usable() const { return problem_ == Problem::None; }
    // Why the image cannot be used, for the debug channel.
    const char* problemText() const;

    std::uint32_t firstLength() const { return word(8); }
    std::uint32_t identityWord() const { return word(12); }
    std::uint32_t secondLength() const { return word(16); }
    std::uint32_t extraWord() const { return word(20); }
    // The file's length as its header gives it: the header and both parts.
    std::uint64_t describedSize() const {
        return std::uint64_t(kHeaderSize) + firstLength() + secondLength();
    }
    // The whole file: header, first part, second part.
    const QByteArray& bytes() const { return bytes_; }

private:
    FirmwareImage(QByteArray bytes, Problem problem)
        : bytes_(std::move(bytes)), problem_(problem) {}
    static Problem Check(const QByteArray& bytes);
    std::uint32_t word(int offset) const;

    QByteArray bytes_;
    Problem problem_;
};

/*
 * Checks how FirmwareImage judges bytes built by MakeFirmwareImage and files read from disk. Too
 * few bytes for a header or a wrong tag gives NoTags. A size other than 32 plus the two declared
 * lengths gives WrongSize. A first part over 0xD000 or a second part over 0x4000 gives
 * PartTooLarge.
 */
#include <gtest/gtest.h>

#include <QDir>

#include "FirmwareFile.h"
#include "FirmwareImage.h"
#include "WorkingFolder.h"

namespace {

using Problem = FirmwareImage::Problem;

TEST(FirmwareImage, UsableOnlyWhenTaggedExactlyAsLongAsItsPartsAndFittingTheFrame) {
    const QByteArray good = MakeFirmwareImage(100, 70, IdentityWord(2, 5, 300));
    QByteArray untagged = good;
    untagged[5] = 'X';  // "WXRE"
    QByteArray wrapping = MakeFirmwareImage(8, 16, 1);
    // A = 2^32 - 8, B = 32: in 32 bits 32 + A + B wraps round to the file's own 56 bytes.
    wrapping[8] = char(0xF8);
    wrapping[9] = wrapping[10] = wrapping[11] = char(0xFF);
    // Bytes 8 to 11 now read 0xFFFFFFF8 and bytes 16 to 19 read 32. So 32 + 0xFFFFFFF8 + 32 = 2^32
    // + 56, which truncates to 56, the file's 32 + 8 + 16 bytes.
    wrapping[16] = 0x20;
    struct Case {
        const char* name;
        QByteArray bytes;
        Problem problem;
    };
    const Case cases[] = {
        {"good", good, Problem::None},
        {"parts of length 0", MakeFirmwareImage(0, 0, 1), Problem::None},
        {"largest parts", MakeFirmwareImage(0xD000, 0x4000, 1), Problem::None},
        {"one byte short", good.left(good.size() - 1), Problem::WrongSize},
        {"one byte more", good + 'x', Problem::WrongSize},
        {"header only", good.left(32), Problem::WrongSize},
        {"shorter than a header", good.left(31), Problem::NoTags},
        {"empty", QByteArray(), Problem::NoTags},
        {"second tag wrong", untagged, Problem::NoTags},
        {"lengths that wrap round", wrapping, Problem::WrongSize},
        {"first part over the identity sector", MakeFirmwareImage(0xD001, 0, 1),
         Problem::PartTooLarge},
        {"second part over the first part", MakeFirmwareImage(0, 0x4001, 1), Problem::PartTooLarge},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FirmwareImage::FromBytes(c.bytes).problem(), c.problem) << c.name;
    }
    const FirmwareImage image = FirmwareImage::FromBytes(good);
    EXPECT_EQ(image.firstLength(), 100u);
    // 2 << 24 | 5 << 16 | 300, where 300 is 0x12C.
    EXPECT_EQ(image.identityWord(), 0x0205012Cu);
    EXPECT_EQ(image.secondLength(), 70u);
    EXPECT_EQ(image.extraWord(), 0xA5C30001u);
}

// Paths with characters above code 160 open as they stand; a missing file is unreadable.
TEST(FirmwareImage, LoadsAnyPathAsItStands) {
    WorkingFolder folder;
    const QString path = folder.path() + QString::fromUtf8("/Fïrmwäre ñ/图像 é.bin");
    ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path()));
    WorkingFolder::write(path, MakeFirmwareImage(40, 10, 7));
    EXPECT_TRUE(FirmwareImage::Load(path).usable());
    EXPECT_EQ(FirmwareImage::Load(path + "x").problem(), Problem::Unreadable);
}

}  // namespace

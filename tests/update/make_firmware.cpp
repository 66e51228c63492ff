// Writes a firmware image for the end-to-end tests:
//   make_firmware FILE FIRST_LENGTH SECOND_LENGTH MAJOR.MINOR.BUILD
#include <QFile>
#include <cstdio>

#include "FirmwareFile.h"

int main(int argc, char** argv) {
    int major = 0;
    int minor = 0;
    int build = 0;
    // All three version fields must parse. "1.2" fills only two and gets the usage message and
    // exit code 2, the same as a wrong argument count.
    if (argc != 5 || std::sscanf(argv[4], "%d.%d.%d", &major, &minor, &build) != 3) {
        std::fprintf(stderr, "usage: make_firmware FILE FIRST_LENGTH SECOND_LENGTH M.N.B\n");
        return 2;
    }
    // The lengths are decimal text narrowed to 32 bits; the identity word built from the version
    // goes to MakeFirmwareImage with them.
    const QByteArray image =
        MakeFirmwareImage(std::uint32_t(std::stoul(argv[2])), std::uint32_t(std::stoul(argv[3])),
                          IdentityWord(major, minor, build));
    QFile file(QString::fromLocal8Bit(argv[1]));
    // A short write fails like an open that fails. Truncate keeps no tail of a longer file left at
    // the path.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        file.write(image) != image.size()) {
        std::fprintf(stderr, "make_firmware: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}

// A firmware image file: its header and the size checks made before the frame is touched.
#include <QByteArray>

#include "FirmwareImage.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const FirmwareImage image =
        FirmwareImage::FromBytes(QByteArray(reinterpret_cast<const char*>(data), int(size)));
    image.problemText();
    image.firstLength();
    image.identityWord();
    image.secondLength();
    image.extraWord();
    return 0;
}

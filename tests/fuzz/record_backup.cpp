// A backup file of the frame's record as the tool reads it from its backup folder: whatever
// the bytes, decoding ends safely, and a file it takes encodes back to the same bytes.
#include <cstdint>
#include <cstdlib>

#include "RecordBackup.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), int(size));
    if (const auto backup = RecordBackup::decode(bytes)) {
        if (backup->encode() != bytes) {
            std::abort();
        }
    }
    return 0;
}

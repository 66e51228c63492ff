// The frame's system settings record as read from it (26 bytes; short inputs padded with zeros).
#include <algorithm>
#include <cstring>

#include "SystemSettingsRecord.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    SystemSettingsRecord::Bytes bytes{};
    std::memcpy(bytes.data(), data, std::min(size, bytes.size()));
    SystemSettingsRecord record = SystemSettingsRecord::FromBytes(bytes);
    record.hasTag();
    record.host();
    record.applyRangeRule();
    return 0;
}

#include "DeviceConfig.h"

#include <QCoreApplication>
#include <algorithm>
#include <cstring>

ConfigRecord configRecord{};

namespace {

constexpr char kValidTag[4] = {'F', 'I', 'C', 'A'};

template <typename Transfer>
void ForEachPiece(Transfer transfer) {
    for (int offset = 0; offset < kConfigRecordSize; offset += kRecordPieceSize) {
        transfer(offset, std::min(kRecordPieceSize, kConfigRecordSize - offset));
    }
}

}  // namespace

bool ReadConfigRecord(ConfigRecord& buffer) {
    ForEachPiece([&buffer](int offset, int count) {
        HidReadMemory(kConfigRecordAddress + offset, buffer.data() + offset, count);
    });
    return true;
}

bool EraseConfigRecord() {
    HidEraseMemory(kConfigRecordAddress, kFlashEraseUnit);
    return true;
}

bool WriteConfigRecord(const ConfigRecord& buffer) {
    ForEachPiece([&buffer](int offset, int count) {
        HidWriteMemory(kConfigRecordAddress + offset, buffer.data() + offset, count);
    });
    return true;
}

bool StoreConfigRecord(const ConfigRecord& buffer) {
    EraseConfigRecord();
    return WriteConfigRecord(buffer);
}

bool StoreConfigRecordVerified(ConfigRecord& buffer) {
    std::memcpy(buffer.data(), kValidTag, sizeof kValidTag);
    StoreConfigRecord(buffer);
    // Starts as the complement of what was written, so a piece that cannot be read back can
    // never pass for a match.
    ConfigRecord readBack;
    std::transform(buffer.begin(), buffer.end(), readBack.begin(),
                   [](std::uint8_t byte) { return std::uint8_t(~byte); });
    ReadConfigRecord(readBack);
    if (readBack != buffer) {
        return false;
    }
    HidSetWorkMode(kWorkModeNormal);
    return true;
}

bool IsConfigRecordValid(const ConfigRecord& buffer) {
    return std::memcmp(buffer.data(), kValidTag, sizeof kValidTag) == 0;
}

HidResult ReadIdentityWord(std::array<std::uint8_t, 4>& word) {
    return HidReadMemory(kIdentityWordAddress, word.data(), int(word.size()));
}

QString IdentityLine(int vendorId, int productId, const std::array<std::uint8_t, 4>& word) {
    const int build = word[0] | word[1] << 8;
    return QCoreApplication::translate(
               "Corvane", "VID: %1, PID: %2, Tool Version: 1.0.13, FW Version: %3.%4.%5")
        .arg(vendorId, 4, 16, QLatin1Char('0'))
        .arg(productId, 4, 16, QLatin1Char('0'))
        .arg(word[3])
        .arg(word[2])
        .arg(build);
}

#include "DeviceConfig.h"

#include <QCoreApplication>
#include <QDebug>
#include <algorithm>
#include <cstring>
#include <vector>

ConfigRecord configRecord{};
std::atomic<bool> configRecordWhole{false};

namespace {

constexpr char kValidTag[4] = {'F', 'I', 'C', 'A'};
constexpr int kStoreAttempts = 2;

int PieceCount() {
    return (kConfigRecordSize + kRecordPieceSize - 1) / kRecordPieceSize;
}

// Runs transfer(offset, count) for the pieces in the given order; stops at the first that fails
// when stopAtFailure. True when every piece succeeded.
template <typename Transfer>
bool ForEachPiece(const std::vector<int>& order, bool stopAtFailure, Transfer transfer) {
    bool all = true;
    for (int piece : order) {
        const int offset = piece * kRecordPieceSize;
        if (!transfer(offset, std::min(kRecordPieceSize, kConfigRecordSize - offset))) {
            all = false;
            if (stopAtFailure) {
                break;
            }
        }
    }
    return all;
}

std::vector<int> InAddressOrder() {
    std::vector<int> order(PieceCount());
    for (int piece = 0; piece < PieceCount(); ++piece) {
        order[piece] = piece;
    }
    return order;
}

// The tag sits in piece 0: written last, a store cut short leaves the record untagged.
std::vector<int> TagLast() {
    std::vector<int> order = InAddressOrder();
    std::rotate(order.begin(), order.begin() + 1, order.end());
    return order;
}

bool FrameHolds(const ConfigRecord& buffer) {
    // Starts as the complement of what was written, so a piece that cannot be read back can
    // never pass for a match.
    ConfigRecord readBack;
    std::transform(buffer.begin(), buffer.end(), readBack.begin(),
                   [](std::uint8_t byte) { return std::uint8_t(~byte); });
    return ReadConfigRecord(readBack) && readBack == buffer;
}

}  // namespace

void ClearConfigRecord() {
    configRecordWhole = false;
    configRecord.fill(0);
}

bool ReadConfigRecord(ConfigRecord& buffer) {
    const bool whole = ForEachPiece(InAddressOrder(), false, [&buffer](int offset, int count) {
        return HidReadMemory(kConfigRecordAddress + offset, buffer.data() + offset, count) == HidOk;
    });
    if (&buffer == &configRecord) {
        configRecordWhole = whole;
    }
    return whole;
}

bool EraseConfigRecord() {
    return HidEraseMemory(kConfigRecordAddress, kFlashEraseUnit) == HidOk;
}

bool WriteConfigRecord(const ConfigRecord& buffer) {
    return ForEachPiece(TagLast(), true, [&buffer](int offset, int count) {
        return HidWriteMemory(kConfigRecordAddress + offset, buffer.data() + offset, count) ==
               HidOk;
    });
}

bool StoreConfigRecord(const ConfigRecord& buffer) {
    if (&buffer == &configRecord && !configRecordWhole) {
        qDebug("the record was not read whole from the frame; nothing is stored");
        return false;
    }
    for (int attempt = 1; attempt <= kStoreAttempts; ++attempt) {
        if (EraseConfigRecord() && WriteConfigRecord(buffer) && FrameHolds(buffer)) {
            return true;
        }
        qDebug("record store failed, attempt %d of %d", attempt, kStoreAttempts);
    }
    return false;
}

bool StoreConfigRecordVerified(ConfigRecord& buffer) {
    std::memcpy(buffer.data(), kValidTag, sizeof kValidTag);
    if (!StoreConfigRecord(buffer)) {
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

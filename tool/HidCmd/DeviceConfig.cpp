/*
 * Moves the frame's configuration record in 32-byte pieces through the memory commands and checks
 * its tag. A read marks the shared copy whole only when every piece arrived. Pieces written in
 * RecordPiecesTagLast order end with the tag's piece, so a cut-short store leaves the first piece
 * erased and the record untagged. The identity word is read separately and formatted for display.
 */
#include "DeviceConfig.h"

#include <QCoreApplication>
#include <algorithm>
#include <cstring>

ConfigRecord configRecord{};
std::atomic<bool> configRecordWhole{false};

namespace {

constexpr char kValidTag[4] = {'F', 'I', 'C', 'A'};

int PieceOffset(int piece) {
    return piece * kRecordPieceSize;
}

int PieceLength(int piece) {
    // The last piece is short: 1936 = 60 × 32 + 16, so piece 60 at offset 1920 carries 16 bytes.
    return std::min(kRecordPieceSize, kConfigRecordSize - PieceOffset(piece));
}

}  // namespace

void ClearConfigRecord() {
    // The flag drops before the bytes are zeroed, so the emptied copy is never marked whole.
    configRecordWhole = false;
    configRecord.fill(0);
}

bool ReadRecordPiece(ConfigRecord& buffer, int piece) {
    return HidReadMemory(kConfigRecordAddress + PieceOffset(piece),
                         buffer.data() + PieceOffset(piece), PieceLength(piece)) == HidOk;
}

HidResult WriteRecordPiece(const ConfigRecord& buffer, int piece) {
    return HidWriteMemory(kConfigRecordAddress + PieceOffset(piece),
                          buffer.data() + PieceOffset(piece), PieceLength(piece));
}

bool ReadConfigRecord(ConfigRecord& buffer) {
    bool whole = true;
    for (int piece = 0; piece < kRecordPieceCount; ++piece) {
        // The piece is read before the && so a failure does not skip the later pieces; whole only
        // remembers that one failed.
        whole = ReadRecordPiece(buffer, piece) && whole;
    }
    // Only a read into the shared copy itself sets its flag; reading into another buffer leaves
    // the flag as it was.
    if (&buffer == &configRecord) {
        configRecordWhole = whole;
    }
    return whole;
}

HidResult EraseConfigRecord() {
    return HidEraseMemory(kConfigRecordAddress, kFlashEraseUnit);
}

const std::array<int, kRecordPieceCount>& RecordPiecesTagLast() {
    static const std::array<int, kRecordPieceCount> order = [] {
        std::array<int, kRecordPieceCount> pieces{};
        for (int i = 0; i < kRecordPieceCount; ++i) {
            // A rotation by one gives 1, 2, …, 60, then 0, so piece 0, whose bytes 0–3 hold the
            // tag, comes last.
            pieces[i] = (i + 1) % kRecordPieceCount;
        }
        return pieces;
    }();
    return order;
}

void TagConfigRecord(ConfigRecord& buffer) {
    std::memcpy(buffer.data(), kValidTag, sizeof kValidTag);
}

bool IsConfigRecordValid(const ConfigRecord& buffer) {
    return std::memcmp(buffer.data(), kValidTag, sizeof kValidTag) == 0;
}

bool IsConfigRecordTorn(const ConfigRecord& buffer) {
    // Erased flash reads 0xFF. All 32 bytes must be erased, so a record that merely lacks the tag
    // is not torn.
    return std::all_of(buffer.begin(), buffer.begin() + kRecordPieceSize,
                       [](std::uint8_t byte) { return byte == 0xFF; });
}

HidResult ReadIdentityWord(std::array<std::uint8_t, 4>& word) {
    return HidReadMemory(kIdentityWordAddress, word.data(), int(word.size()));
}

QString FirmwareVersion(const std::array<std::uint8_t, 4>& word) {
    // Example: bytes 0x0E, 0x00, 0x02, 0x01 give build 14, minor 2 and major 1, so "1.2.14".
    return QStringLiteral("%1.%2.%3").arg(word[3]).arg(word[2]).arg(word[0] | word[1] << 8);
}

QString IdentityLine(int vendorId, int productId, const std::array<std::uint8_t, 4>& word) {
    // Ids show as four lowercase hex digits, zero-padded, so 0x483 gives "0483".
    return QCoreApplication::translate("Corvane",
                                       "VID: %1, PID: %2, Tool Version: 1.0.13, FW Version: %3")
        .arg(vendorId, 4, 16, QLatin1Char('0'))
        .arg(productId, 4, 16, QLatin1Char('0'))
        .arg(FirmwareVersion(word));
}

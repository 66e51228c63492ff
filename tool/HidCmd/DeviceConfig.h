#pragma once

#include <QString>
#include <array>
#include <atomic>
#include <cstdint>

#include "HidCommands.h"

// The configuration record the frame keeps at 0x14000, its process-wide copy, and the frame's
// identity word. Each job owns some blocks of the record and writes the others back as read.

constexpr std::uint32_t kConfigRecordAddress = 0x14000;
constexpr int kConfigRecordSize = 1936;
constexpr std::uint32_t kFlashEraseUnit = 4096;
constexpr std::uint32_t kIdentityWordAddress = 0x11000;
// Records move in pieces of this size.
constexpr int kRecordPieceSize = 32;
constexpr int kRecordPieceCount = (kConfigRecordSize + kRecordPieceSize - 1) / kRecordPieceSize;

using ConfigRecord = std::array<std::uint8_t, kConfigRecordSize>;

// The copy every job of this run shares; all zero until the first job reads the record.
extern ConfigRecord configRecord;
// The shared copy holds a record read whole from the frame (or stored into it since). Only
// then may it be stored: a store of a copy that was never read, or read only in part, would
// replace the frame's record with zeros or stale bytes.
extern std::atomic<bool> configRecordWhole;

// Empties the shared copy before a job reads it afresh.
void ClearConfigRecord();

// Reads the 1936 bytes in 61 pieces. A piece that fails keeps what the buffer held and the read
// goes on; true only when every piece was read, so that nothing is ever stored from a record
// that was not read whole.
bool ReadConfigRecord(ConfigRecord& buffer = configRecord);
// One piece of the record (0 to 60): read into the buffer at its offset (true when the frame
// did it), or written from it.
bool ReadRecordPiece(ConfigRecord& buffer, int piece);
HidResult WriteRecordPiece(const ConfigRecord& buffer, int piece);
// Erases the record's 4096-byte erase unit.
HidResult EraseConfigRecord();
// The order in which a store writes the pieces: the piece with the tag last, so that a write
// cut short never leaves a record that passes for valid.
const std::array<int, kRecordPieceCount>& RecordPiecesTagLast();
// Puts the tag "FICA" into the buffer.
void TagConfigRecord(ConfigRecord& buffer);
// The record carries the tag "FICA".
bool IsConfigRecordValid(const ConfigRecord& buffer = configRecord);
// The record's first piece reads as erased: a store was cut between its erase and its last
// write (the piece with the tag is written last), or the record was never written.
bool IsConfigRecordTorn(const ConfigRecord& buffer);

// Reads the 4-byte identity word (build number low first, then minor, then major version).
HidResult ReadIdentityWord(std::array<std::uint8_t, 4>& word);
// The firmware version an identity word names, as "major.minor.build" ("1.2.14").
QString FirmwareVersion(const std::array<std::uint8_t, 4>& word);
// "VID: 0483, PID: 2013, Tool Version: 1.0.13, FW Version: 1.2.14" for the open frame.
QString IdentityLine(int vendorId, int productId, const std::array<std::uint8_t, 4>& word);

#pragma once

#include <QString>
#include <array>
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

using ConfigRecord = std::array<std::uint8_t, kConfigRecordSize>;

// The copy every job of this run shares; all zero until the first job reads the record.
extern ConfigRecord configRecord;

// Reads the 1936 bytes in 61 pieces; a piece that fails keeps what the buffer held. Always true.
bool ReadConfigRecord(ConfigRecord& buffer = configRecord);
// Erases the record's 4096-byte erase unit. Always true.
bool EraseConfigRecord();
// Writes the buffer in 61 pieces without erasing first. Always true.
bool WriteConfigRecord(const ConfigRecord& buffer);
// Erase, then write: how every job stores the record. Always true.
bool StoreConfigRecord(const ConfigRecord& buffer);
// Sets the tag, stores, reads the record back and compares all of it. Only when every word
// matches is the frame given back to normal work (command 5 with 0x11). True when it matched.
bool StoreConfigRecordVerified(ConfigRecord& buffer);
// The record carries the tag "FICA".
bool IsConfigRecordValid(const ConfigRecord& buffer = configRecord);

// Reads the 4-byte identity word (build number low first, then minor, then major version).
HidResult ReadIdentityWord(std::array<std::uint8_t, 4>& word);
// "VID: 0483, PID: 2013, Tool Version: 1.0.13, FW Version: 1.2.14" for the open frame.
QString IdentityLine(int vendorId, int productId, const std::array<std::uint8_t, 4>& word);

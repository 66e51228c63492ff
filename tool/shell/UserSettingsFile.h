#pragma once

#include <array>
#include <cstdint>

// "./Corvane.bat": the tool's 10-byte settings block in the working folder. Byte 0 is the
// language index, byte 1 is unused, bytes 2 to 9 are the two key-set words. Every user opens,
// reads or writes, and closes the file within one operation.
namespace UserSettingsFile {

constexpr int kBlockSize = 10;
constexpr const char* kPath = "./Corvane.bat";
using Block = std::array<std::uint8_t, kBlockSize>;

// The process-wide copy of the block.
Block& block();

// Opens the existing file for reading and update and reads the block; bytes past a short file
// read as zero. False (block untouched) when the file cannot be opened.
bool Read();
// Creates or empties the file and writes the whole block. False when it cannot be opened.
bool Rewrite();
// Writes the block over the start of the existing file. False when it cannot be opened.
bool WriteOver();

}  // namespace UserSettingsFile

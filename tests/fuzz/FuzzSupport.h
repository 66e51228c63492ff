#pragma once

#include <QString>
#include <cstddef>
#include <cstdint>

// What the fuzz targets of files share.
namespace FuzzSupport {

// Makes a private working folder (in /dev/shm where it can), changes into it and keeps Qt's debug
// lines off standard error. With a GUI, a QGuiApplication on the offscreen platform is made for the
// code that asks the screen or makes fonts. Call once, from LLVMFuzzerInitialize.
void Start(bool gui = false);

// Writes the bytes to a file of that name in the working folder, replacing what it held; returns
// its absolute path.
QString WriteFile(const char* name, const std::uint8_t* data, std::size_t size);

}  // namespace FuzzSupport

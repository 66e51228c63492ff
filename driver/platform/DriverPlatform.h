#pragma once

#include <functional>

class Dialogs;
class Folders;
class ImageDecoder;
class IniFile;
class ProgramStarter;
class SingleInstance;

// The system services the driver uses, one interface each; the program passes the Linux ones,
// tests pass recording fakes.
struct DriverPlatform {
    IniFile& ini;
    Folders& folders;
    SingleInstance& instance;
    Dialogs& dialogs;
    ImageDecoder& images;
    ProgramStarter& programs;
    // True once the driver was asked to end (SIGTERM) while it was still starting.
    std::function<bool()> endRequested;
};

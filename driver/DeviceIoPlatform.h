#pragma once

class AdjustLibrary;
class DesktopBus;
class KeyInput;
class ProcessWatch;
class ProgramStarter;
class StopEvent;
class TouchDevice;

// The system services of the driver's device I/O; the program passes the Linux ones, tests pass
// recording fakes.
struct DeviceIoPlatform {
    TouchDevice& touch;
    AdjustLibrary& library;
    KeyInput& keys;
    StopEvent& stopEvent;
    ProgramStarter& programs;
    DesktopBus& bus;
    ProcessWatch& tools;
};

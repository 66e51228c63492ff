#pragma once

#include <atomic>

// The one connection this process has to a touch frame: finding it among the attached HID
// devices, opening its vendor interface, watching that it is still attached, and moving single
// 64-byte feature reports with short retries. It knows nothing of commands.

constexpr int kHidReportSize = 64;
constexpr unsigned char kReportIdToFrame = 0x55;
constexpr unsigned char kReportIdFromFrame = 0xAA;

constexpr unsigned short kFrameVendorId = 0x0483;
constexpr unsigned short kUpdateOnlyProductId = 0x2000;
constexpr unsigned short kFrameUsagePage = 0xFF00;
constexpr unsigned short kFrameUsage = 1;

enum DeviceType : int { DeviceNone = 0, DeviceNeedsUpdate = 1, DeviceReady = 2 };

// What kind of frame is known: set by OpenHidDevice, cleared by the device monitor.
extern std::atomic<int> deviceType;

// Ids of the frame last matched by OpenHidDevice.
int HidVendorId();
int HidProductId();

// 0: a frame was opened; -1: no HID library, no matching interface, or it could not be opened.
int OpenHidDevice();
// 1: a frame is attached; 0: none is; -1: the HID library failed to initialise.
signed char IsHidDevicePresent();
bool CloseHidDevice();
// 1: a report from the frame is in buf (64 bytes); 0: no frame open or every attempt failed.
unsigned char ReadHidDevice(unsigned char* buf);
// 1: the report in buf (64 bytes) was sent; 0: no frame open or every attempt failed.
unsigned char WriteHidDevice(unsigned char* buf);

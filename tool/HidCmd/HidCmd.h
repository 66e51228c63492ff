#pragma once

#include <atomic>
#include <functional>
#include <mutex>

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

// What kind of frame is known: set by OpenHidDevice once the handle is stored, cleared by the
// device monitor and by an open that fails.
extern std::atomic<int> deviceType;

// The link lock: one exchange with the frame at a time, and the handle is opened, replaced and
// closed only between exchanges. Every transfer, open and close takes it; a caller that needs
// several transfers in a row (an exchange, a bulk read, the reads after an open) holds it around
// them. The thread that holds it may take it again.
std::unique_lock<std::recursive_mutex> LockHidDevice();

// Ids of the frame last matched by OpenHidDevice.
int HidVendorId();
int HidProductId();

// 0: a frame was opened; -1: no HID library, no matching interface, or it could not be opened.
// A matching frame replaces the handle held so far; when it cannot be opened, no handle is held
// and deviceType is DeviceNone. onOpened, when given, runs after a successful open while the link
// is still held, so that no exchange comes between.
int OpenHidDevice(const std::function<void()>& onOpened = nullptr);
// 1: a frame is attached; 0: none is; -1: the HID library failed to initialise.
signed char IsHidDevicePresent();
bool CloseHidDevice();
// 1: a report from the frame is in buf (64 bytes); 0: no frame open or every attempt failed
// (or it gave up for an open or close waiting for the link).
unsigned char ReadHidDevice(unsigned char* buf);
// 1: the report in buf (64 bytes) was sent; 0: no frame open or every attempt failed (or it gave
// up for an open or close waiting for the link).
unsigned char WriteHidDevice(unsigned char* buf);
// How many feature-report transfers have failed on the open handle (each after all its retries)
// since a report was last read from the frame; a read or a new handle starts the count again. A
// successful send alone does not: a frame that takes requests but never answers is failing too.
int HidFailedTransfers();
// The next input report the frame sends (edge keys), into buf (64 bytes): its length; 0 when none
// came within timeoutMs (a negative time waits until one comes); -1 when no frame is open, an
// open or close comes meanwhile, or the read failed. The link stays free for exchanges while it
// waits.
int ReadHidInputReport(unsigned char* buf, int timeoutMs);

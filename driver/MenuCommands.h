#pragma once

// The identifiers of the tray window's commands: the items of its popup menu and the commands
// that other parts of the driver send it.
namespace MenuCommands {

constexpr int kBanner = 20160;
constexpr int kAbout = 20161;
constexpr int kExit = 20162;
constexpr int kInfrared = 20163;
constexpr int kFirstLanguage = 20165;  // language k = identifier - kFirstLanguage
constexpr int kLastLanguage = 20264;
constexpr int kFirstCalibration = 20301;
constexpr int kLastCalibration = 20400;
constexpr int kSixteenPointCalibration = 20302;
constexpr int kFirstBannerImage = 20401;  // banner n = identifier - kFirstBannerImage
constexpr int kLastBannerImage = 20500;
constexpr int kFirstRestart = 20501;
constexpr int kLastRestart = 20600;
constexpr int kFirstPointMode = 20601;  // point mode m = identifier - kFirstPointMode
constexpr int kLastPointMode = 20700;
constexpr int kFirstPointModeVariant = 20701;
constexpr int kLastPointModeVariant = 20750;
// What a point-mode variant passes on to the device driver: this plus the mode.
constexpr int kPointModeVariantCalibration = 20305;
constexpr int kReadMe = 20800;
constexpr int kFirstSignal = 20900;  // the menu's items start at kFirstSignal + 1
constexpr int kLastSignal = 20950;
constexpr int kFirstSettings = 20960;  // the menu's items start at kFirstSettings + 1
constexpr int kLastSettings = 21000;
// What the device state from another program passes on to the device driver.
constexpr int kDeviceStatePresent = 20600;
constexpr int kDeviceStateAbsent = 20601;

}  // namespace MenuCommands

#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace framesim {

// The strings every simulated frame reports through hidapi.
constexpr wchar_t kManufacturerString[] = L"framesim";
constexpr wchar_t kProductString[] = L"Simulated touch frame";
constexpr wchar_t kSerialNumberString[] = L"SIM0001";
// The path under which a frame listed by its own identity enumerates.
constexpr char kFramePath[] = "framesim:frame0";

// One interface as enumeration reports it.
struct DeviceEntry {
    std::uint16_t vendorId = 0;
    std::uint16_t productId = 0;
    std::uint16_t usagePage = 0;
    std::uint16_t usage = 0;
    std::string path;
};

// One open handle's way to its frame.
class HidConnection {
public:
    virtual ~HidConnection() = default;
    // Bytes moved, or -1 when the frame refused the transfer or is gone.
    virtual int sendFeature(const std::uint8_t* data, std::size_t length) = 0;
    virtual int getFeature(std::uint8_t* data, std::size_t length) = 0;
    // The oldest input report waiting: its length, 0 when none waits, -1 when the frame is gone.
    virtual int readInput(std::uint8_t* data, std::size_t length) = 0;
    // False once the frame is gone for this handle (unplugged, restarted, daemon ended).
    virtual bool alive() = 0;
};

// Where the hid_* functions find their frames. Each hidapi stand-in library links exactly one
// backend, which defines hidBackend().
class HidBackend {
public:
    virtual ~HidBackend() = default;
    virtual bool init() = 0;
    virtual std::vector<DeviceEntry> enumerate() = 0;
    // Null when the entry cannot be opened; otherwise `entry` describes what was opened.
    virtual std::unique_ptr<HidConnection> openPath(const std::string& path,
                                                    DeviceEntry& entry) = 0;
    virtual std::unique_ptr<HidConnection> openIds(std::uint16_t vendorId, std::uint16_t productId,
                                                   DeviceEntry& entry) = 0;
};

HidBackend& hidBackend();

}  // namespace framesim

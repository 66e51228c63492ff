#pragma once

#include <cstdint>
#include <initializer_list>
#include <vector>

#include "FrameModel.h"
#include "ReportBytes.h"

namespace framesim {

// A request report: 0x55, the command code, then the argument bytes from byte 2 on.
inline Report request(std::uint8_t code, std::initializer_list<std::uint8_t> args = {}) {
    Report report{};
    report[0] = 0x55;
    report[1] = code;
    std::size_t at = 2;
    for (std::uint8_t byte : args) {
        report[at++] = byte;
    }
    return report;
}

// A memory command (8 to 12): 24-bit address and count, then the data bytes.
inline Report memoryRequest(std::uint8_t code, std::uint32_t address, std::uint32_t count,
                            const std::vector<std::uint8_t>& data = {}) {
    Report report = request(code);
    writeLe(&report[2], address, 3);
    writeLe(&report[5], count, 3);
    for (std::size_t i = 0; i < data.size(); ++i) {
        report[8 + i] = data[i];
    }
    return report;
}

// A command with a sensor byte and two 16-bit values (16, 17; 18 uses only the first).
inline Report sensorRequest(std::uint8_t code, std::uint8_t sensor, std::uint16_t first,
                            std::uint16_t second = 0) {
    Report report = request(code, {sensor});
    writeLe(&report[3], first, 2);
    writeLe(&report[5], second, 2);
    return report;
}

// The buffer a host hands over to fetch a reply: report ID 0xAA, the rest zero.
inline Report replyBuffer() {
    Report report{};
    report[0] = 0xAA;
    return report;
}

}  // namespace framesim

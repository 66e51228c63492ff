/*
 * Keeps the identity word of the frame last opened in one 32-bit atomic, so any thread reads all
 * four bytes together while the monitor updates them on each ready frame.
 */
#include "CheckDeviceThread.h"

#include "DeviceConfig.h"

std::atomic<std::uint32_t> CheckDeviceThread::identity_{0};

CheckDeviceThread::CheckDeviceThread(QObject* parent) : DeviceMonitorThread(100, parent) {}

std::array<std::uint8_t, 4> CheckDeviceThread::identityWord() {
    const std::uint32_t word = identity_;
    return {std::uint8_t(word), std::uint8_t(word >> 8), std::uint8_t(word >> 16),
            std::uint8_t(word >> 24)};
}

void CheckDeviceThread::onReadyFrame() {
    std::array<std::uint8_t, 4> word = identityWord();
    ReadIdentityWord(word);
    // Packed low byte first, the same order identityWord unpacks; for example, bytes
    // {0x01,0x02,0x03,0x04} become 0x04030201.
    identity_ = std::uint32_t(word[0]) | std::uint32_t(word[1]) << 8 |
                std::uint32_t(word[2]) << 16 | std::uint32_t(word[3]) << 24;
}

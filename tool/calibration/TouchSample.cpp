/*
 * Turns a command-14 reply into a Left and a Right SensorCapture and resets the capture state of a
 * run. The reply words are read as a little-endian byte stream. The Left half starts at byte 0 and
 * the Right half at byte 26, each made of a count byte followed by five 5-byte objects.
 */
#include "TouchSample.h"

#include <algorithm>

namespace {

constexpr int kSensorHalfBytes = 26;
constexpr int kObjectBytes = 5;

std::uint8_t ByteAt(const std::uint32_t (&words)[kTouchWordCount], int offset) {
    // Byte offset 5, for example, is bits 8 to 15 of word 1.
    return std::uint8_t(words[offset / 4] >> (8 * (offset % 4)));
}

std::uint16_t WordAt(const std::uint32_t (&words)[kTouchWordCount], int offset) {
    return std::uint16_t(ByteAt(words, offset) | ByteAt(words, offset + 1) << 8);
}

void DecodeHalf(const std::uint32_t (&words)[kTouchWordCount], int start, int pointNo,
                SensorCapture& capture) {
    capture.count = std::min<std::uint8_t>(ByteAt(words, start), kMaxObjects);
    capture.pointNo = std::uint8_t(pointNo);
    // All five slots are decoded whatever the count says, so the slots past the count also hold
    // reply bytes.
    for (int k = 0; k < kMaxObjects; ++k) {
        const int object = start + 1 + kObjectBytes * k;
        const std::uint16_t centre = WordAt(words, object);
        const std::uint16_t halfWidth = WordAt(words, object + 2);
        BlobSpan& blob = capture.blobs[k];
        // The edges wrap modulo 65536 when the half width is larger than the centre.
        blob.left = std::uint16_t(centre - halfWidth);
        blob.right = std::uint16_t(centre + halfWidth);
        blob.centre = centre;
        blob.level = ByteAt(words, object + 4);
    }
}

}  // namespace

void BeginPointCapture() {
    leftBlobCount = 0;
    rightBlobCount = 0;
    calPointIndex = 0;
    HidResetCapture();
}

void DecodeTouchSample(const std::uint32_t (&words)[kTouchWordCount], int pointNo,
                       SensorCapture& left, SensorCapture& right) {
    DecodeHalf(words, 0, pointNo, left);
    DecodeHalf(words, kSensorHalfBytes, pointNo, right);
}

bool ReadTouchSample(int pointNo, SensorCapture& left, SensorCapture& right) {
    std::uint32_t words[kTouchWordCount] = {};
    if (HidReadTouchPositions(words) != HidOk) {
        return false;
    }
    DecodeTouchSample(words, pointNo, left, right);
    leftBlobCount = left.count;
    rightBlobCount = right.count;
    return true;
}

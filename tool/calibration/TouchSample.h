#pragma once

#include <cstdint>

#include "CalibrationState.h"
#include "HidCommands.h"

// The touch sampling every capture job shares: one sample is one exchange of command 14, which
// tells what each of the two sensors sees now.

// Starts the capture of a run: both counts and the point index back to 0, then command 13.
void BeginPointCapture();

// The 52 data bytes of a command 14 reply (13 little-endian words) as a Left and a Right record
// for the given point. A count above five is taken as five: only five objects travel.
void DecodeTouchSample(const std::uint32_t (&words)[kTouchWordCount], int pointNo,
                       SensorCapture& left, SensorCapture& right);

// One sample: command 14, decoded, and the two counts stored for the window. False when the
// exchange failed; then the records and the counts are left as they were, for a failed sample
// says nothing about a touch.
bool ReadTouchSample(int pointNo, SensorCapture& left, SensorCapture& right);

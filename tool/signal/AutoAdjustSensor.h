#pragma once

// The automatic adjustment of one sensor: the frame finds the sensor's line window and exposure,
// the tool picks the brightest three-row window of every band from a fresh image and tells the
// sensor. The results go into signalSettings and the shared record buffer; nothing is stored in
// the frame here. When a command fails both run flags are cleared and the result is false. The
// steps stop early once both run flags are found clear.
bool AutoAdjustSensor(int sensor);

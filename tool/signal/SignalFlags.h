#pragma once

#include <atomic>

// Requests and states that the signal windows, the image worker and the painter share. Each
// holds 0 or 1 and is set or cleared whole.
extern std::atomic<int> imageRun;   // live images are read
extern std::atomic<int> adjustRun;  // the automatic adjustment runs
// Image acquisition runs while either run flag is set; image reads go on only meanwhile.
bool AcquisitionRunning();
// Clears both run flags: a pass under way, and a bulk read in it, end early.
void StopAcquisition();
extern std::atomic<int> saveRequest;        // store the signal settings on the next pass
extern std::atomic<int> backgroundRequest;  // take a later image as the background
extern std::atomic<int> frameReady;         // a new image pair waits for the painter
extern std::atomic<int> adjustSucceeded;    // report success with the next image pass
extern std::atomic<int> displayOn;          // the live display runs
// Display rows per image row: 3 in the user layout, computed in the service layout.
extern std::atomic<int> stretch;

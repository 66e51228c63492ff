#pragma once

// The touch-device library: keeps the touch frame open and hands out what its edge keys report.
// Every function may be called from any thread; they take one lock in turn.

#ifdef __cplusplus
extern "C" {
#endif

#define VARNEX_EXPORT __attribute__((visibility("default")))

// Non-zero once a ready frame is open; 0 when none could be opened.
VARNEX_EXPORT int TouchDeviceOpen(void);
// Non-zero while the open frame still reads (its input reports are taken in); 0 when it must be
// opened again: pulled out, or pulled out and plugged in again since it was opened.
VARNEX_EXPORT int TouchDeviceCheck(void);
// Closes the frame; harmless when none is open. Always 0.
VARNEX_EXPORT int TouchDeviceClose(void);
// Fills the four bytes from the edge-key reports that came since the last call: the held keys
// as the newest report gives them plus any key that was touched and let go meanwhile, and the
// oldest event (kind, code, type) not handed out yet, each event once; kind 0 without one.
// Always 0.
VARNEX_EXPORT int TouchDeviceGetEdgeKeyExtra(unsigned char* kind, unsigned char* code,
                                             unsigned char* type, unsigned char* keys);

#ifdef __cplusplus
}
#endif

#pragma once

// The adjustment library. Every value is kept for the process; all functions may be called from
// any thread. Results are 0 for "no", "off" or "none" unless said otherwise.

#ifdef __cplusplus
extern "C" {
#endif

#define ZARNIC_EXPORT __attribute__((visibility("default")))

// The frame's state as the driver reports it: ZARNIC_DEVICE_PRESENT or 0 (absent).
#define ZARNIC_DEVICE_PRESENT 159

ZARNIC_EXPORT int StartAdjust(void);
ZARNIC_EXPORT int StopAdjust(void);
ZARNIC_EXPORT int SetAdjustCurrentIndex(int index);
ZARNIC_EXPORT int GetAdjustCurrentIndex(void);
ZARNIC_EXPORT int IsAdjusting(void);
ZARNIC_EXPORT int SetAdjustType(int type);
ZARNIC_EXPORT int GetAdjustType(void);
// Keeps the state and, when it changed, publishes it: the file "zarnic-device-state" in
// $XDG_RUNTIME_DIR (else /tmp/zarnic-device-state-UID) then holds its decimal value and a newline.
ZARNIC_EXPORT int SetDeviceState(int state);
ZARNIC_EXPORT int GetDeviceState(void);
ZARNIC_EXPORT int GetButtonTarget(void);
ZARNIC_EXPORT int StartButtonAdjust(void);
ZARNIC_EXPORT int StopButtonAdjust(void);
ZARNIC_EXPORT int SetButtonAdjustCurrentIndex(int index);
ZARNIC_EXPORT int GetButtonAdjustCurrentIndex(void);
ZARNIC_EXPORT int IsButtonAdjusting(void);
ZARNIC_EXPORT int SetButtonAdjustType(int type);
ZARNIC_EXPORT int GetButtonAdjustType(void);
ZARNIC_EXPORT int SetGestureBrush(int on);
ZARNIC_EXPORT int GetGestureBrush(void);
ZARNIC_EXPORT int SetGestureErase(int on);
ZARNIC_EXPORT int GetGestureErase(void);
ZARNIC_EXPORT int SetGesturePen(int on);
ZARNIC_EXPORT int GetGesturePen(void);
ZARNIC_EXPORT int IsGestureAdjusting(void);
ZARNIC_EXPORT int StopGestureAdjust(void);
ZARNIC_EXPORT int IsUsingGesture(void);
ZARNIC_EXPORT int SetAdjustResult(int result);
ZARNIC_EXPORT int IsAdjuststate(void);

#ifdef __cplusplus
}
#endif

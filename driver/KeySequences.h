#pragma once

#include "platform/KeyInput.h"

// The driver's keyboard shortcuts: 41 entries, each Ctrl+Shift with one key.
namespace KeySequences {

constexpr int kCount = 41;

// The key of entry index (its virtual-key code); 0 outside 0 .. kCount - 1.
int Key(int index);
// Ctrl down, Shift down, the key down and up, Shift up, Ctrl up.
KeyStroke Stroke(int index);

}  // namespace KeySequences

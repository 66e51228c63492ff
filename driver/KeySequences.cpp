#include "KeySequences.h"

namespace {

constexpr int kF7 = 0x76;
constexpr int kF13 = 0x7C;

}  // namespace

int KeySequences::Key(int index) {
    if (index < 0 || index >= kCount) {
        return 0;
    }
    if (index <= 8) {
        return kF13 + index;  // F13 .. F21
    }
    if (index <= 17) {
        return kF13 + index - 9;  // F13 .. F21 once more
    }
    if (index >= 30) {
        return '0' + index % 10;  // the digits 0 .. 9, then 0 again
    }
    // The slash, bracket and quote keys, F7, F8, F11, F12, F24 and 0x88.
    constexpr int kMiddle[] = {0xBF, 0xDB,    0xDC, 0xDD, 0xDE, 0xDF,
                               kF7,  kF7 + 1, 0x7A, 0x7B, 0x87, 0x88};
    return kMiddle[index - 18];
}

KeyStroke KeySequences::Stroke(int index) {
    const int key = Key(index);
    return {{{KeyInput::kControl, false},
             {KeyInput::kShift, false},
             {key, false},
             {key, true},
             {KeyInput::kShift, true},
             {KeyInput::kControl, true}}};
}

/*
 * Turns each edge-key report into key strokes and requests. pass reads one report, followHeldKeys
 * tracks six held-key bits and repeats the current key's sequence, and handleCode and handleType2
 * map event codes to sequences or outlets. send drops any index outside the table, and held_ and
 * currentKey_ carry state from pass to pass.
 */
#include "EdgeKeyWorker.h"

#include "KeySequences.h"
#include "platform/KeyInput.h"
#include "platform/ProgramStarter.h"

namespace {

// Sequences of the held keys: while held (from key 1), and when let go.
constexpr int kHeldSequence = 18;
constexpr int kReleaseSequence = 24;
constexpr int kCalibrationCode = 15;
constexpr int kGestureEventKind = 5;
constexpr int kGestureSequence = 10;

struct Type2Action {
    int value;  // also value + 16
    int sequence;
    bool whiteboard;
    bool shutdownPrompt;
};

constexpr Type2Action kType2Actions[] = {
    {0, 35, true, false},  {2, 32, false, false}, {3, 33, false, false},
    {4, 34, false, false}, {15, 36, false, true},
};

}  // namespace

EdgeKeyWorker::EdgeKeyWorker(TouchDevice& device, Outlets outlets)
    : device_(device), outlets_(std::move(outlets)) {}

void EdgeKeyWorker::pass() {
    const EdgeKeyReport report = device_.edgeKeys();
    followHeldKeys(report.keys);
    if (report.kind == 1 || report.kind == 2) {
        handleCode(report.code, report.type);
    }
    if (report.kind == kGestureEventKind && report.code == 1) {
        send(kGestureSequence);
    }
}

void EdgeKeyWorker::followHeldKeys(int keys) {
    for (int k = 0; k < kHeldKeys; ++k) {
        const bool down = (keys >> k & 1) != 0;
        if (down && !held_[k]) {
            held_[k] = true;
            // The last newly pressed key in bit order becomes current: bits 0 and 2 rising
            // together make key 3 current.
            currentKey_ = k + 1;
        } else if (!down && held_[k]) {
            // Letting go of any key clears every held flag, so keys still down count as newly
            // pressed again, at once for higher bits or on the next pass for lower ones.
            send(kReleaseSequence + k);
            held_.fill(false);
        }
    }
    if (keys == 0) {
        currentKey_ = 0;
    }
    // Key 1 sends sequence 18 and key 6 sequence 23; their releases send 24 to 29.
    if (currentKey_ != 0) {
        // Repeats on every pass while a key stays down.
        send(kHeldSequence - 1 + currentKey_);
    }
}

void EdgeKeyWorker::handleCode(int code, int type) {
    if (type == 1) {
        if (code == kCalibrationCode) {
            outlets_.requestCalibration();
        } else {
            // Type 1 codes are one-based: code 3 sends sequence 2, while code 0 gives -1, which
            // send drops.
            send(code - 1);
        }
    } else if (type == 2) {
        handleType2(code - 1);
    }
}

void EdgeKeyWorker::handleType2(int value) {
    for (const Type2Action& action : kType2Actions) {
        // A value and that value plus 16 act alike: value 18 matches the row for 2 and sends
        // sequence 32.
        if (value == action.value || value == action.value + 16) {
            if (action.whiteboard) {
                outlets_.programs.start(QString::fromLatin1(kWhiteboardProgram), {});
            }
            if (action.shutdownPrompt) {
                outlets_.requestShutdownPrompt();
            }
            send(action.sequence);
            return;
        }
    }
    send(value);
}

void EdgeKeyWorker::send(int index) {
    if (index >= 0 && index < KeySequences::kCount) {
        outlets_.keys.send(KeySequences::Stroke(index));
    }
}

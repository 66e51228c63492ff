// The key thread's passes: held keys, event codes and the key sequence table, against the fake
// touch device, key input and program starter.
#include <gtest/gtest.h>

#include "QtPrinters.h"

#include "EdgeKeyWorker.h"
#include "KeySequences.h"
#include "fakes/RecordingKeyInput.h"
#include "fakes/RecordingProgramStarter.h"
#include "fakes/ScriptedTouchDevice.h"

namespace {

// What one pass did, one line per output in order: "C+S+<key>" for a shortcut, "calibration",
// "shutdown prompt", "start <program>".
class KeyPasses {
public:
    // The worker reports calibration and shut-down requests through callbacks. Here they append a
    // marker to requests_, so they can be checked in the same list as the key strokes.
    KeyPasses()
        : worker_(device_, {keys_, programs_, [this] { requests_ << "calibration"; },
                            [this] { requests_ << "shutdown prompt"; }}) {}

    // Each pass queues exactly one report and clears the old records, so the result covers only
    // this pass. The list holds started programs, then requests, then strokes; that is not
    // necessarily the order in which the worker produced them.
    QStringList pass(EdgeKeyReport report) {
        device_.queue(report);
        keys_.clear();
        requests_.clear();
        programs_.started.clear();
        worker_.pass();
        QStringList out;
        for (const QString& program : programs_.started) {
            out << "start " + program;
        }
        return out + requests_ + keys_.strokes();
    }

private:
    ScriptedTouchDevice device_;
    RecordingKeyInput keys_;
    RecordingProgramStarter programs_;
    QStringList requests_;
    // The worker is declared last because members are built in declaration order, and it keeps
    // references to the device, key input and starter above it.
    EdgeKeyWorker worker_;
};

// The shortcut of key sequence n as the fake key input records it.
QString Seq(int index) {
    // Formats the key as two lowercase hex digits, so Key(18) = 0xBF gives "C+S+bf" and Key(30) =
    // '0' gives "C+S+30".
    return QStringLiteral("C+S+%1").arg(KeySequences::Key(index), 2, 16, QLatin1Char('0'));
}

// Only the held-key mask is set; kind 0 makes the report carry no event.
EdgeKeyReport Keys(int keys) {
    return {0, 0, 0, static_cast<std::uint8_t>(keys)};
}

// Bit 0x01 sends sequence 18 while down and 24 on release, 0x04 sends 20 and 26, 0x02 sends 19,
// and 0x20 sends 23 and 29. When 0x05 drops to 0x01, the pass sends 26 for the released key and
// then 20 again, because the released key stays current for that pass; the next pass makes 0x01
// current and sends 18.
TEST(EdgeKeyWorkerTest, HeldKeysSendTheirShortcutWhileDownAndTheReleaseShortcutOnce) {
    const struct {
        const char* name;
        std::vector<int> keys;          // the held keys of each pass
        std::vector<QStringList> sent;  // what each pass sends
    } cases[] = {
        {"press and let go", {0x01, 0x00}, {{Seq(18)}, {Seq(24)}}},
        {"held for three passes",
         {0x01, 0x01, 0x01, 0x00},
         {{Seq(18)}, {Seq(18)}, {Seq(18)}, {Seq(24)}}},
        {"a second key pressed, the first let go, then the second",
         {0x01, 0x05, 0x04, 0x00},
         {{Seq(18)}, {Seq(20)}, {Seq(24), Seq(20)}, {Seq(26)}}},
        {"letting go of the current key keeps it current for that pass",
         {0x05, 0x01},
         {{Seq(20)}, {Seq(26), Seq(20)}}},
        {"after a release the keys still down count as newly pressed",
         {0x05, 0x01, 0x01},
         {{Seq(20)}, {Seq(26), Seq(20)}, {Seq(18)}}},
        {"key 6", {0x20, 0x00}, {{Seq(23)}, {Seq(29)}}},
        {"two keys at once: the higher one is current", {0x03, 0x00}, {{Seq(19)}, {Seq(24)}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        KeyPasses passes;
        for (size_t i = 0; i < c.keys.size(); ++i) {
            EXPECT_EQ(passes.pass(Keys(c.keys[i])), c.sent[i]) << "pass " << i + 1;
        }
    }
}

// Fields are kind, code, type and keys. With type 1, a code maps to sequence code - 1 (code 3
// gives 2), except code 15, which asks for calibration. With type 2, codes 3, 4 and 5 map to 32 to
// 34, codes 1 and 17 start a program and send 35, and code 16 asks for shut-down and sends 36.
// Kind 5 handles only code 1. Kinds and types outside these give nothing.
TEST(EdgeKeyWorkerTest, EventReportsSendShortcutsOrAskTheMainWindow) {
    const struct {
        const char* name;
        EdgeKeyReport report;  // kind, code, type, keys
        QStringList sent;
    } cases[] = {
        {"kind 1, type 1, code 15: the 16-point calibration", {1, 15, 1, 0}, {"calibration"}},
        {"kind 1, type 1, code 3: sequence 2", {1, 3, 1, 0}, {Seq(2)}},
        {"kind 2, type 2, code 1: the whiteboard program and sequence 35",
         {2, 1, 2, 0},
         {"start ravarare", Seq(35)}},
        {"kind 2, type 2, code 17: the same as code 1", {2, 17, 2, 0}, {"start ravarare", Seq(35)}},
        {"kind 1, type 2, code 16: the shut-down prompt and sequence 36",
         {1, 16, 2, 0},
         {"shutdown prompt", Seq(36)}},
        {"kind 2, type 2, code 3, 4, 5: sequences 32, 33, 34", {2, 3, 2, 0}, {Seq(32)}},
        {"type 2, code 20 maps to 34", {2, 21, 2, 0}, {Seq(34)}},
        {"type 2, other codes: sequence code - 1", {1, 8, 2, 0}, {Seq(7)}},
        {"kind 5, code 1: sequence 10", {5, 1, 0, 0}, {Seq(10)}},
        {"kind 5, another code: nothing", {5, 2, 0, 0}, {}},
        {"kind 1, type 1, code 0: nothing", {1, 0, 1, 0}, {}},
        {"kind 2, type 2, code 0: nothing", {2, 0, 2, 0}, {}},
        {"a code beyond the table: nothing", {1, 42, 1, 0}, {}},
        {"kind 3 is no event", {3, 3, 1, 0}, {}},
        {"type 3 is no event", {1, 3, 3, 0}, {}},
        {"a held key and an event in one report: the key first",
         {1, 3, 1, 0x01},
         {Seq(18), Seq(2)}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        KeyPasses passes;
        EXPECT_EQ(passes.pass(c.report), c.sent);
    }
}

// Indexes 0 to 8 run from 0x7C to 0x84, and 9 to 17 repeat them. 30 to 39 are the digit
// characters, and 40 wraps back to '0'. Indexes outside 0 to 40 give 0.
TEST(EdgeKeyWorkerTest, SequenceTableKeys) {
    const struct {
        int index;
        int key;
    } cases[] = {
        {0, 0x7C},  {8, 0x84},  {9, 0x7C},  {17, 0x84}, {18, 0xBF}, {19, 0xDB}, {23, 0xDF},
        {24, 0x76}, {25, 0x77}, {26, 0x7A}, {27, 0x7B}, {28, 0x87}, {29, 0x88}, {30, '0'},
        {35, '5'},  {39, '9'},  {40, '0'},  {41, 0},    {-1, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(KeySequences::Key(c.index), c.key) << "entry " << c.index;
    }
    // A stroke is six events: two modifier downs, the key down and up, then the modifiers released
    // in reverse order.
    const KeyStroke stroke = KeySequences::Stroke(18);
    const KeyStroke expected{
        {{0x11, false}, {0x10, false}, {0xBF, false}, {0xBF, true}, {0x10, true}, {0x11, true}}};
    for (size_t i = 0; i < stroke.size(); ++i) {
        EXPECT_EQ(stroke[i].virtualKey, expected[i].virtualKey) << i;
        EXPECT_EQ(stroke[i].up, expected[i].up) << i;
    }
}

}  // namespace

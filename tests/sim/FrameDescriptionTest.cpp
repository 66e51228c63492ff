/*
 * Checks the frame description parser against the shipped .frame files and against copies of the
 * default file with one line broken. Good files must give the expected screen size, product id,
 * identity word and key count. Each broken copy must fail with a message naming the fault and must
 * leave the output description as it was. The error must also start with the number of the line at
 * fault.
 */
#include "FrameDescription.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>

namespace framesim {
namespace {

// Reads a shipped description whole from FRAMESIM_FRAMES_DIR. A missing file gives empty text, so
// the failure shows up in the parse assertion, with the parser's error, rather than here.
std::string shippedText(const std::string& name) {
    std::ifstream file(std::string(FRAMESIM_FRAMES_DIR) + "/" + name);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

TEST(FrameDescription, ShippedFramesParseAndTheDefaultIsBuiltIn) {
    struct Case {
        const char* file;
        int width;
        int height;
        std::uint16_t productId;
        std::uint32_t identityWord;
        std::size_t keys;
    };
    const Case cases[] = {
        {"default-1920x1080.frame", 1920, 1080, 0x2013, 0x0102000E, 16},
        {"xga-1024x768.frame", 1024, 768, 0x2014, 0x02000007, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        FrameDescription d;
        std::string error;
        ASSERT_TRUE(parseFrameDescription(shippedText(c.file), d, error)) << error;
        EXPECT_EQ(d.width, c.width);
        EXPECT_EQ(d.height, c.height);
        EXPECT_EQ(d.productId, c.productId);
        EXPECT_EQ(d.identityWord, c.identityWord);
        EXPECT_EQ(d.edgeKeys.size(), c.keys);
    }
    const FrameDescription& builtIn = defaultFrameDescription();
    EXPECT_EQ(builtIn.name, "default-1920x1080");
    EXPECT_EQ(builtIn.cameras[1].x, 1960);
    EXPECT_EQ(builtIn.sensors[1].exposure, 0x58);
    EXPECT_EQ(builtIn.restartMs, 300);
    EXPECT_EQ(builtIn.edgeKeys.back().code, 8);
}

// Each broken description is refused with the line at fault and the reason.
TEST(FrameDescription, MalformedDescriptionsAreRefusedWithTheirLine) {
    const std::string good = shippedText("default-1920x1080.frame");
    // Replaces the first match of from in the default text. If from is absent, find returns npos
    // and std::string::replace throws std::out_of_range, so a stale anchor fails loudly instead of
    // quietly testing the unbroken file.
    auto replaced = [&](const std::string& from, const std::string& to) {
        std::string text = good;
        text.replace(text.find(from), from.size(), to);
        return text;
    };
    struct Case {
        const char* name;
        std::string text;
        const char* error;
    };
    const Case cases[] = {
        {"unknown keyword", good + "colour blue\n", "unknown keyword 'colour'"},
        {"missing camera", replaced("camera      right", "# camera      right"),
         "'camera right' is missing"},
        {"twice", good + "scale 1.0\n", "'scale' is given twice"},
        {"not a number", replaced("scale       1.00", "scale one"), "scale must be a number"},
        {"out of range", replaced("finger      16", "finger 0.5"), "finger width"},
        {"too many values", replaced("screen      1920 1080", "screen 1920 1080 3"),
         "screen takes 2 values"},
        {"bad side", replaced("sensor      left", "sensor middle"), "left or right"},
        {"bad firmware", replaced("1.2.14", "1.2"), "MAJOR.MINOR.BUILD"},
        {"update product id", replaced("0x2013", "0x2000"), "update state's"},
        {"bad key action", replaced("held   1", "pressed 1"), "'held K' or 'event"},
        {"held key 7", replaced("held   6", "held 7"), "held key"},
        {"same key twice", good + "key left 1 held 2\n", "'key left 1' is given twice"},
        {"overlapping keys", replaced("60      90", "60 50"), "must not overlap"},
        {"25 keys on a side", good + "keygroup right 1928 1000 22 60 90 17\n", "at most 24 keys"},
        {"cameras swapped", replaced("camera      left   -40", "camera      left   1970"),
         "left of the right camera"},
        {"camera that cannot see a corner", replaced("-0.6", "4.5"), "does not see"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FrameDescription d;
        // A sentinel name: a refused parse must leave the output description as it was, not half
        // filled.
        d.name = "untouched";
        std::string error;
        EXPECT_FALSE(parseFrameDescription(c.text, d, error));
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
        EXPECT_EQ(d.name, "untouched");
    }
    FrameDescription d;
    std::string error;
    EXPECT_FALSE(parseFrameDescription(good + "colour blue\n", d, error));
    // The appended line comes right after the default text's last newline, so its number is the
    // newline count plus one. rfind at position 0 checks that the error starts with the "line N:"
    // prefix.
    const auto lastLine = std::count(good.begin(), good.end(), '\n') + 1;
    EXPECT_EQ(error.rfind("line " + std::to_string(lastLine) + ":", 0), 0u) << error;
    // A load that cannot open its file must fail and put the path in the error.
    EXPECT_FALSE(loadFrameDescription("/nonexistent/frame.frame", d, error));
    EXPECT_NE(error.find("/nonexistent/frame.frame"), std::string::npos) << error;
}

}  // namespace
}  // namespace framesim

#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace framesim {

constexpr int kSensorCount = 2;  // sensor 0 is the Left camera, 1 the Right

// Where one camera sits and how it is mounted, in the terms of the calibration's camera model.
struct CameraDescription {
    double x = 0;  // screen pixels; cameras sit outside the screen, above its top corners
    double y = 0;
    double angleOffset = 0;  // degrees added to the lens angle of a reported position
    int pixelShift = 0;      // pixels added to a reported position before the lens table
};

// The sensor values at which the camera sees its backlight best.
struct SensorDescription {
    std::uint16_t lineStart = 0;  // the line start that puts the backlight band where band_rows say
    std::uint8_t exposure = 0;    // the exposure at which the band's brightest pixel is 200
    std::uint8_t exposureExtra = 0;
};

enum class KeySide : std::uint8_t { Left = 1, Right = 2 };

// What a touch on one edge key puts into the edge-key report.
struct EdgeKeyAction {
    KeySide side = KeySide::Left;
    int number = 0;  // from 1, as the key tables of the configuration record count them
    bool held = false;
    int heldKey = 0;        // held keys: 1 to 6, the bit heldKey - 1 of the report's key mask
    std::uint8_t kind = 0;  // event keys: the report's kind, type and code
    std::uint8_t type = 0;
    std::uint8_t code = 0;
};

// A group of edge keys on the border beside the screen: `count` keys of the same size, one under
// the other, `pitch` pixels apart from top to top. Screen pixels; the left border lies at
// negative x, the right one beyond the screen's width.
struct EdgeKeyGroup {
    KeySide side = KeySide::Left;
    double left = 0;
    double top = 0;
    double width = 0;
    double height = 0;
    double pitch = 0;
    int count = 0;
};

// Where one edge key physically is, edges included.
struct EdgeKeyPlace {
    double left = 0;
    double top = 0;
    double right = 0;
    double bottom = 0;
};

// A simulated frame as data: its screen, cameras, backlight, identity and edge-key reports.
// The text format is documented in README.md ("Frame description"); the files in sim/frames/
// are examples.
struct FrameDescription {
    std::string name;
    int width = 0;  // screen pixels
    int height = 0;
    double scale = 1;  // the camera model's x scale p: screen x times p is the axis of true angles
    std::array<CameraDescription, kSensorCount> cameras{};
    std::array<SensorDescription, kSensorCount> sensors{};
    double fingerWidth = 0;  // pixels
    // The backlight band's top row and brightness (1 = full) at columns 0, 320 and 639 when the
    // line start is the sensor's own; in between they follow the parabola through the three.
    std::array<double, 3> bandRows{};
    std::array<double, 3> bandLight{};
    std::uint32_t identityWord = 0;  // build in bytes 0 and 1, minor in byte 2, major in byte 3
    std::uint16_t productId = 0;     // the id of the ready frame
    int restartMs = 300;             // how long a restarting frame is gone from enumeration
    std::vector<EdgeKeyAction> edgeKeys;
    std::vector<EdgeKeyGroup> keyGroups;  // in the order the keys are numbered on each side
};

// The keys of a side where they physically are, numbered from 1 group after group.
std::vector<EdgeKeyPlace> edgeKeyPlaces(const FrameDescription& description, KeySide side);

// Reads a description; on failure says which line is wrong and why.
bool parseFrameDescription(const std::string& text, FrameDescription& description,
                           std::string& error);
bool loadFrameDescription(const std::string& path, FrameDescription& description,
                          std::string& error);

// The frame that framesim simulates unless told otherwise: sim/frames/default-1920x1080.frame,
// built in.
const FrameDescription& defaultFrameDescription();

}  // namespace framesim

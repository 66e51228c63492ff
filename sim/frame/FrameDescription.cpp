/*
 * Reads the line-based frame description text into a FrameDescription. Each line loses everything
 * from '#', and its first word then picks an entry of kKeywords. That entry gives the value count,
 * how many leading values make the line's identity for duplicate detection, and the parser that
 * writes into a local description. After the last line, every required identity must have been
 * seen and checkGeometry must pass; only then is the caller's description replaced.
 * defaultFrameDescription parses the compiled-in text once, and edgeKeyPlaces expands key groups
 * into key rectangles.
 */
#include "FrameDescription.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <set>
#include <sstream>

#include "CameraForwardModel.h"

namespace framesim {

// The text of sim/frames/default-1920x1080.frame, compiled in by the build.
extern const char kDefaultFrameText[];

namespace {

using Values = std::vector<std::string>;

// The camera model stores positions as 16-bit numbers of 1/16 pixel (x in the scaled axis), and
// the calibration searches angle offsets within 5 degrees and pixel shifts within 100 pixels.
constexpr double kLargestModelCoordinate = 32767.0 / 16;
// Last half-pixel position on a camera's line; a projected centre outside 0 to this value is off
// the line.
constexpr int kLastHalfPixel = 1279;
// Held keys map to bits 0 to 5 of the edge-key report's key mask.
constexpr int kHeldKeyCount = 6;
// Also the limit on the key numbers and group sizes a side may use.
constexpr int kKeysPerSide = 24;

// A whole number, decimal or with 0x in hex, within [low, high]; names the field when it is not.
bool parseInteger(const std::string& text, long low, long high, const char* field, long& value,
                  std::string& error) {
    // Hex needs at least one digit after 0x: a bare '0x' goes to base 10, stops at the x and
    // fails. A leading minus sign is never taken as hex, so '-0x10' fails too.
    const bool hex = text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
    char* end = nullptr;
    // Cleared first so that an out-of-range number is caught by strtol's ERANGE and not by a stale
    // value.
    errno = 0;
    value = std::strtol(text.c_str(), &end, hex ? 16 : 10);
    // The empty check is needed because on an empty string strtol leaves end at the start, which
    // already points at the terminator. On failure, value may still have been overwritten.
    if (text.empty() || *end != '\0' || errno != 0 || value < low || value > high) {
        error = std::string(field) + " must be a whole number from " + std::to_string(low) +
                " to " + std::to_string(high) + ", not '" + text + "'";
        return false;
    }
    return true;
}

bool parseReal(const std::string& text, double low, double high, const char* field, double& value,
               std::string& error) {
    char* end = nullptr;
    value = std::strtod(text.c_str(), &end);
    // strtod accepts inf and nan, which isfinite turns away before the range check.
    if (text.empty() || *end != '\0' || !std::isfinite(value) || value < low || value > high) {
        std::ostringstream message;
        message << field << " must be a number from " << low << " to " << high << ", not '" << text
                << "'";
        error = message.str();
        return false;
    }
    return true;
}

bool parseSide(const std::string& text, int& sensor, std::string& error) {
    // Only the exact lowercase words match; any other word leaves sensor at -1.
    sensor = text == "left" ? 0 : text == "right" ? 1 : -1;
    if (sensor < 0) {
        error = "the side must be left or right, not '" + text + "'";
    }
    return sensor >= 0;
}

bool parseScreen(const Values& v, FrameDescription& d, std::string& error) {
    long width = 0;
    long height = 0;
    // Widths start at 320 and heights at 240, both up to 4096; d is written only after both values
    // pass.
    if (!parseInteger(v[0], 320, 4096, "the screen width", width, error) ||
        !parseInteger(v[1], 240, 4096, "the screen height", height, error)) {
        return false;
    }
    d.width = static_cast<int>(width);
    d.height = static_cast<int>(height);
    return true;
}

bool parseScale(const Values& v, FrameDescription& d, std::string& error) {
    return parseReal(v[0], 0.5, 2.0, "the scale", d.scale, error);
}

bool parseCamera(const Values& v, FrameDescription& d, std::string& error) {
    int sensor = 0;
    long shift = 0;
    CameraDescription camera;
    // All five values are parsed into a local camera, which is stored in d only when every one
    // passes.
    if (!parseSide(v[0], sensor, error) ||
        !parseReal(v[1], -kLargestModelCoordinate, kLargestModelCoordinate, "the camera x",
                   camera.x, error) ||
        !parseReal(v[2], -kLargestModelCoordinate, kLargestModelCoordinate, "the camera y",
                   camera.y, error) ||
        !parseReal(v[3], -5, 5, "the angle offset", camera.angleOffset, error) ||
        !parseInteger(v[4], -100, 100, "the pixel shift", shift, error)) {
        return false;
    }
    camera.pixelShift = static_cast<int>(shift);
    d.cameras[sensor] = camera;
    return true;
}

bool parseSensor(const Values& v, FrameDescription& d, std::string& error) {
    int sensor = 0;
    long lineStart = 0;
    long exposure = 0;
    long extra = 0;
    if (!parseSide(v[0], sensor, error) ||
        !parseInteger(v[1], 200, 300, "the line start", lineStart, error) ||
        !parseInteger(v[2], 1, 255, "the exposure", exposure, error) ||
        !parseInteger(v[3], 0, 255, "the exposure extra", extra, error)) {
        return false;
    }
    // The checked ranges fit the 16-bit and 8-bit fields, so the casts keep the values.
    d.sensors[sensor] = {static_cast<std::uint16_t>(lineStart), static_cast<std::uint8_t>(exposure),
                         static_cast<std::uint8_t>(extra)};
    return true;
}

bool parseFinger(const Values& v, FrameDescription& d, std::string& error) {
    return parseReal(v[0], 2, 200, "the finger width", d.fingerWidth, error);
}

bool parseThree(const Values& v, double low, double high, const char* field,
                std::array<double, 3>& out, std::string& error) {
    // Stops at the first bad value; earlier entries stay written, but the whole description is a
    // local copy that is dropped on failure.
    for (std::size_t i = 0; i < out.size(); ++i) {
        if (!parseReal(v[i], low, high, field, out[i], error)) {
            return false;
        }
    }
    return true;
}

// The band is three rows high and must fit in the 24 rows of the image.
bool parseBandRows(const Values& v, FrameDescription& d, std::string& error) {
    // A top row of at most 21 makes rows 21 to 23 the last band that fits.
    return parseThree(v, 0, 21, "a band row", d.bandRows, error);
}

bool parseBandLight(const Values& v, FrameDescription& d, std::string& error) {
    return parseThree(v, 0.1, 1, "a band brightness", d.bandLight, error);
}

// MAJOR.MINOR.BUILD, as the tool shows the identity word.
bool parseFirmware(const Values& v, FrameDescription& d, std::string& error) {
    Values parts;
    std::istringstream stream(v[0]);
    // Splits on '.': '1..3' gives an empty part that parseInteger rejects, and '1.2.' gives only
    // two parts.
    for (std::string part; std::getline(stream, part, '.');) {
        parts.push_back(part);
    }
    long major = 0;
    long minor = 0;
    long build = 0;
    if (parts.size() != 3) {
        error = "the firmware version must be MAJOR.MINOR.BUILD, not '" + v[0] + "'";
        return false;
    }
    if (!parseInteger(parts[0], 0, 255, "the major version", major, error) ||
        !parseInteger(parts[1], 0, 255, "the minor version", minor, error) ||
        !parseInteger(parts[2], 0, 65535, "the build number", build, error)) {
        return false;
    }
    // Major goes in the top byte, minor in the next, build in the low two: 2.5.300 gives
    // 0x0205012C.
    d.identityWord = static_cast<std::uint32_t>(major << 24 | minor << 16 | build);
    if (d.identityWord == 0xFFFFFFFF) {
        error = "the firmware version 255.255.65535 reads as erased flash";
        return false;
    }
    return true;
}

// Any id but 0 and the update state's 0x2000.
bool parseProduct(const Values& v, FrameDescription& d, std::string& error) {
    long id = 0;
    // The range starts at 1, which keeps out 0; 0x2000 is checked separately below.
    if (!parseInteger(v[0], 1, 0xFFFF, "the product id", id, error)) {
        return false;
    }
    if (id == 0x2000) {
        error = "the product id 0x2000 is the update state's";
        return false;
    }
    d.productId = static_cast<std::uint16_t>(id);
    return true;
}

bool parseRestart(const Values& v, FrameDescription& d, std::string& error) {
    long ms = 0;
    if (!parseInteger(v[0], 0, 10000, "the restart time", ms, error)) {
        return false;
    }
    d.restartMs = static_cast<int>(ms);
    return true;
}

// key SIDE NUMBER held K | key SIDE NUMBER event KIND TYPE CODE
bool parseKey(const Values& v, FrameDescription& d, std::string& error) {
    EdgeKeyAction key;
    int sensor = 0;
    long number = 0;
    if (!parseSide(v[0], sensor, error) ||
        !parseInteger(v[1], 1, kKeysPerSide, "the key number", number, error)) {
        return false;
    }
    key.side = sensor == 0 ? KeySide::Left : KeySide::Right;
    key.number = static_cast<int>(number);
    long fields[3] = {};
    // The held form needs exactly four values and the event form exactly six; any other mix ends
    // in the error.
    if (v[2] == "held" && v.size() == 4) {
        key.held = true;
        if (!parseInteger(v[3], 1, kHeldKeyCount, "the held key", fields[0], error)) {
            return false;
        }
        key.heldKey = static_cast<int>(fields[0]);
    } else if (v[2] == "event" && v.size() == 6) {
        const char* names[] = {"the kind", "the type", "the code"};
        for (int i = 0; i < 3; ++i) {
            // The text gives kind, type and code in that order, and each is stored under its own
            // name.
            if (!parseInteger(v[3 + i], 0, 255, names[i], fields[i], error)) {
                return false;
            }
        }
        key.kind = static_cast<std::uint8_t>(fields[0]);
        key.type = static_cast<std::uint8_t>(fields[1]);
        key.code = static_cast<std::uint8_t>(fields[2]);
    } else {
        error = "a key is 'held K' or 'event KIND TYPE CODE'";
        return false;
    }
    d.edgeKeys.push_back(key);
    return true;
}

// keygroup SIDE LEFT TOP WIDTH HEIGHT PITCH COUNT
bool parseKeyGroup(const Values& v, FrameDescription& d, std::string& error) {
    EdgeKeyGroup group;
    int sensor = 0;
    long count = 0;
    double* fields[] = {&group.left, &group.top, &group.width, &group.height, &group.pitch};
    const char* names[] = {"the left edge", "the top", "the width", "the height", "the pitch"};
    if (!parseSide(v[0], sensor, error)) {
        return false;
    }
    for (int i = 0; i < 5; ++i) {
        // The first two fields, the position, may be negative because the borders lie outside the
        // screen; width, height and pitch start at 1.
        if (!parseReal(v[1 + i], i < 2 ? -10000 : 1, 10000, names[i], *fields[i], error)) {
            return false;
        }
    }
    if (!parseInteger(v[6], 1, kKeysPerSide, "the key count", count, error)) {
        return false;
    }
    group.side = sensor == 0 ? KeySide::Left : KeySide::Right;
    group.count = static_cast<int>(count);
    // A pitch equal to the height is allowed: the keys then touch without a gap.
    if (group.pitch < group.height) {
        error = "the keys of a group must not overlap: the pitch is below the height";
        return false;
    }
    // Counts the keys already placed on that side by earlier groups: groups of 10 and 10 on one
    // side leave room for 4 more, so a third group of 5 is refused.
    if (edgeKeyPlaces(d, group.side).size() + group.count > kKeysPerSide) {
        error = "a side holds at most 24 keys";
        return false;
    }
    d.keyGroups.push_back(group);
    return true;
}

// One keyword's line rules: minValues and maxValues bound the value count inclusively, and parse
// writes the values into the description or sets the error.
struct Keyword {
    const char* name;
    std::size_t minValues;
    std::size_t maxValues;
    // How many leading values tell two lines of the keyword apart (a side, a side and a number).
    std::size_t identifying;
    bool (*parse)(const Values& values, FrameDescription& description, std::string& error);
};

// Camera and sensor lines are told apart by their side, key lines by side and number, and keygroup
// lines by all seven values, so only an identical keygroup line counts as given twice.
constexpr Keyword kKeywords[] = {
    {"screen", 2, 2, 0, parseScreen},
    {"scale", 1, 1, 0, parseScale},
    {"camera", 5, 5, 1, parseCamera},
    {"sensor", 4, 4, 1, parseSensor},
    {"finger", 1, 1, 0, parseFinger},
    {"band_rows", 3, 3, 0, parseBandRows},
    {"band_light", 3, 3, 0, parseBandLight},
    {"firmware", 1, 1, 0, parseFirmware},
    {"product", 1, 1, 0, parseProduct},
    {"restart_ms", 1, 1, 0, parseRestart},
    {"key", 4, 6, 2, parseKey},
    {"keygroup", 7, 7, 7, parseKeyGroup},
};

// These match the identities built in parseFrameDescription, so each side needs its own camera and
// sensor line; restart_ms, key and keygroup may be left out.
const char* const kRequired[] = {"screen",      "scale",        "camera left", "camera right",
                                 "sensor left", "sensor right", "finger",      "band_rows",
                                 "band_light",  "firmware",     "product"};

// Each camera must see every corner of the screen somewhere on its line, or touches there
// could not be reported.
bool checkGeometry(const FrameDescription& d, std::string& error) {
    // The left camera must be strictly left: an equal x is refused too.
    if (d.cameras[0].x >= d.cameras[1].x) {
        error = "the left camera must be left of the right camera";
        return false;
    }
    for (int sensor = 0; sensor < kSensorCount; ++sensor) {
        const CameraDescription& c = d.cameras[sensor];
        // The scaled x must fit the model's stored coordinate range before a model is built from
        // it.
        if (std::fabs(c.x * d.scale) > kLargestModelCoordinate) {
            error = "the camera x times the scale must be within " +
                    std::to_string(int(kLargestModelCoordinate)) + " pixels";
            return false;
        }
        const CameraForwardModel camera({sensor == 0 ? Sensor::Left : Sensor::Right, c.x, c.y,
                                         c.angleOffset, double(c.pixelShift)},
                                        d.scale);
        const double corners[4][2] = {{0, 0},
                                      {double(d.width), 0},
                                      {0, double(d.height)},
                                      {double(d.width), double(d.height)}};
        for (const auto& corner : corners) {
            const double centre = camera.Centre(corner[0], corner[1]);
            // Negated so that a NaN centre also fails.
            if (!(centre >= 0 && centre <= kLastHalfPixel)) {
                std::ostringstream message;
                message << "the " << (sensor == 0 ? "left" : "right")
                        << " camera does not see the screen corner (" << corner[0] << ", "
                        << corner[1] << ") on its line";
                error = message.str();
                return false;
            }
        }
    }
    return true;
}

}  // namespace

bool parseFrameDescription(const std::string& text, FrameDescription& description,
                           std::string& error) {
    FrameDescription d;
    std::set<std::string> seen;
    std::istringstream lines(text);
    int lineNumber = 0;
    // Every text line counts toward lineNumber, blank and comment lines included, so messages name
    // the line as it stands in the text.
    for (std::string line; std::getline(lines, line);) {
        ++lineNumber;
        // find returns npos when there is no '#', and substr then keeps the whole line.
        line = line.substr(0, line.find('#'));
        std::istringstream words(line);
        std::string name;
        // Blank lines and comment-only lines end here.
        if (!(words >> name)) {
            continue;
        }
        Values values;
        for (std::string word; words >> word;) {
            values.push_back(word);
        }
        const std::string at = "line " + std::to_string(lineNumber) + ": ";
        // name is handled outside the keyword table and never enters seen, so it may appear more
        // than once, with the last one kept.
        if (name == "name") {
            if (values.size() != 1) {
                error = at + "name takes one word";
                return false;
            }
            d.name = values[0];
            continue;
        }
        const Keyword* keyword = nullptr;
        for (const Keyword& k : kKeywords) {
            // Scans the whole table; the names are distinct, so at most one entry matches.
            keyword = name == k.name ? &k : keyword;
        }
        if (keyword == nullptr) {
            error = at + "unknown keyword '" + name + "'";
            return false;
        }
        if (values.size() < keyword->minValues || values.size() > keyword->maxValues) {
            error = at + name + " takes " + std::to_string(keyword->minValues) +
                    (keyword->maxValues > keyword->minValues
                         ? " to " + std::to_string(keyword->maxValues)
                         : std::string()) +
                    " values";
            return false;
        }
        std::string identity = name;
        // Builds identities such as 'camera left' or 'key right 3' from the name and the leading
        // identifying values.
        for (std::size_t i = 0; i < keyword->identifying; ++i) {
            identity += " " + values[i];
        }
        // The duplicate check runs before the parser, so a repeated line is refused as a duplicate
        // even when its values are bad.
        if (!seen.insert(identity).second) {
            error = at + "'" + identity + "' is given twice";
            return false;
        }
        std::string why;
        // Parsers write into the local d; the caller's description is touched only at the end.
        if (!keyword->parse(values, d, why)) {
            error = at + name + ": " + why;
            return false;
        }
    }
    // Checked after all lines, so the required lines may come in any order.
    for (const char* required : kRequired) {
        if (seen.count(required) == 0) {
            error = std::string("'") + required + "' is missing";
            return false;
        }
    }
    if (!checkGeometry(d, error)) {
        return false;
    }
    // Reached only when every line, every required entry and the geometry have passed.
    description = std::move(d);
    return true;
}

bool loadFrameDescription(const std::string& path, FrameDescription& description,
                          std::string& error) {
    std::ifstream file(path);
    if (!file) {
        error = "cannot read frame description " + path + ": " + std::strerror(errno);
        return false;
    }
    std::ostringstream text;
    // Reads the whole file through its buffer in one go.
    text << file.rdbuf();
    if (!parseFrameDescription(text.str(), description, error)) {
        // The parser's message already holds the line number; the path goes in front of it.
        error = "frame description " + path + ", " + error;
        return false;
    }
    return true;
}

const FrameDescription& defaultFrameDescription() {
    // A function-local static: the compiled-in text is parsed once, on the first call, and later
    // calls return the same object.
    static const FrameDescription description = [] {
        FrameDescription d;
        std::string error;
        // The result is not checked; since the parser writes its output only on success, a failure
        // would leave d default-constructed.
        parseFrameDescription(kDefaultFrameText, d, error);
        return d;
    }();
    return description;
}

std::vector<EdgeKeyPlace> edgeKeyPlaces(const FrameDescription& description, KeySide side) {
    std::vector<EdgeKeyPlace> places;
    // Keys are numbered by their order here: the side's groups in description order, and the keys
    // within a group from the top.
    for (const EdgeKeyGroup& group : description.keyGroups) {
        if (group.side != side) {
            continue;
        }
        for (int i = 0; i < group.count; ++i) {
            // For example, top 100, pitch 60, height 50 and count 3 give keys from 100 to 150, 160
            // to 210 and 220 to 270.
            const double top = group.top + group.pitch * i;
            places.push_back({group.left, top, group.left + group.width, top + group.height});
        }
    }
    return places;
}

}  // namespace framesim

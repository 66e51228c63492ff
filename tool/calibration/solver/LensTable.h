#pragma once

#include <array>
#include <cstdint>

// The camera lens: the sensor position, in half pixels, at which the view angle reaches 0, 1, 2
// ... 96 degrees. The frame keeps a copy of it beside the camera model.
inline constexpr std::array<uint16_t, 97> lensTable = {
    10,   28,   46,   65,   81,   98,   115,  132,  148,  164,  179,  194,  210,  224,
    238,  252,  266,  280,  293,  306,  318,  331,  343,  356,  367,  378,  389,  400,
    412,  423,  434,  445,  455,  466,  476,  486,  497,  507,  517,  526,  536,  546,
    556,  566,  575,  585,  595,  605,  615,  624,  634,  644,  654,  664,  674,  683,
    693,  704,  714,  725,  735,  746,  757,  767,  778,  789,  800,  812,  824,  836,
    847,  860,  873,  885,  898,  911,  924,  938,  952,  967,  982,  996,  1012, 1027,
    1043, 1059, 1076, 1093, 1110, 1128, 1147, 1165, 1184, 1202, 1223, 1244, 1264};

// One table step is slightly less than a degree: the lens covers 96 steps in 95.89 degrees.
constexpr double kDegreesPerLensStep = 0.9988901220865706;

// The view angle in degrees at a sensor position in pixels: linear between the table's entries,
// and beyond either end of the table along its first or last segment.
double LensAngle(double positionPixels);

// The sensor position in pixels at which the view angle is angleDegrees: the inverse of
// LensAngle.
double LensPosition(double angleDegrees);

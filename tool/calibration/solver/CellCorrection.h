#pragma once

#include <array>
#include <optional>

#include "CalibrationTypes.h"
#include "SensorModel.h"

// The four corners of one grid cell, in the order top-left, top-right, bottom-left, bottom-right.
using CellCorners = std::array<TargetPoint, 4>;

// The projective map that takes the four measured corners (u, v) of a cell onto its four true
// corners (U, V):
//   U = (h0 u + h1 v + h2) / (h6 u + h7 v + 1),  V = (h3 u + h4 v + h5) / (h6 u + h7 v + 1),
// as the frame stores it: each h times 2^20 plus one half, truncated. None when the corners admit
// no such map (the system is singular) or a coefficient does not fit its 32-bit word.
std::optional<SensorModel::CellWords> CellCorrection(const CellCorners& measured,
                                                     const CellCorners& truth);

// The correction that leaves every point where it is.
constexpr SensorModel::CellWords kIdentityCorrection{1 << 20, 0, 0, 0, 1 << 20, 0, 0, 0};

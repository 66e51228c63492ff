/*
 * Solves the eight coefficients of a cell's projective correction from four corner pairs and packs
 * them as the frame's fixed-point words. Multiplying the map through by its denominator gives two
 * linear equations in h0..h7 for each corner. The 8 x 8 matrix is then inverted by Gauss-Jordan
 * elimination and multiplied by the right-hand side.
 */
#include "CellCorrection.h"

#include <cmath>
#include <cstdint>
#include <utility>

namespace {

constexpr int kUnknowns = 8;
using Matrix = std::array<std::array<double, kUnknowns>, kUnknowns>;
using Vector = std::array<double, kUnknowns>;

// Inverts the matrix in place by Gauss-Jordan elimination with full pivoting: each step takes
// the largest remaining element as its pivot. False when a pivot is zero (singular matrix).
bool InvertInPlace(Matrix& a) {
    std::array<bool, kUnknowns> pivoted{};
    std::array<int, kUnknowns> pivotRow{};
    std::array<int, kUnknowns> pivotColumn{};
    for (int step = 0; step < kUnknowns; ++step) {
        double largest = 0;
        int row = 0;
        int column = 0;
        for (int r = 0; r < kUnknowns; ++r) {
            if (pivoted[r]) {
                continue;
            }
            for (int c = 0; c < kUnknowns; ++c) {
                if (!pivoted[c] && std::fabs(a[r][c]) > largest) {
                    largest = std::fabs(a[r][c]);
                    row = r;
                    column = c;
                }
            }
        }
        // If the remaining block holds only zeros, or NaNs, which never compare larger, largest
        // stays 0 and the matrix is reported singular.
        if (!(largest > 0)) {
            return false;
        }
        // After the row swap the pivot sits at [column][column], so one flag marks both that row
        // and that column as used.
        pivoted[column] = true;
        // The pivot moves onto the diagonal; the column exchange is undone at the end.
        std::swap(a[row], a[column]);
        pivotRow[step] = row;
        pivotColumn[step] = column;
        // The pivot slot is set to 1 before the row is scaled, so it ends as 1/pivot, which is the
        // inverse's entry kept in place.
        const double inverse = 1.0 / a[column][column];
        a[column][column] = 1.0;
        for (double& element : a[column]) {
            element *= inverse;
        }
        for (int r = 0; r < kUnknowns; ++r) {
            if (r == column) {
                continue;
            }
            const double factor = a[r][column];
            // Zeroing this entry first leaves -factor/pivot here after the subtraction, which is
            // again the in-place inverse.
            a[r][column] = 0;
            for (int c = 0; c < kUnknowns; ++c) {
                a[r][c] -= a[column][c] * factor;
            }
        }
    }
    // The column exchanges are undone in the reverse order of the row swaps.
    for (int step = kUnknowns - 1; step >= 0; --step) {
        if (pivotRow[step] != pivotColumn[step]) {
            for (auto& row : a) {
                std::swap(row[pivotRow[step]], row[pivotColumn[step]]);
            }
        }
    }
    return true;
}

// The products of two coordinates are exact: a screen coordinate times another fits 64 bits.
double Product(int32_t a, int32_t b) {
    return static_cast<double>(static_cast<int64_t>(a) * static_cast<int64_t>(b));
}

std::optional<int32_t> StoredCoefficient(double h) {
    // h = 1 gives 1048576, and h = -0.25 gives trunc(-262143.5) = -262143.
    const double word = std::trunc(h * 1048576 + 0.5);
    // The test also rejects NaN.
    if (!(word >= INT32_MIN && word <= INT32_MAX)) {
        return std::nullopt;
    }
    return static_cast<int32_t>(word);
}

}  // namespace

std::optional<SensorModel::CellWords> CellCorrection(const CellCorners& measured,
                                                     const CellCorners& truth) {
    Matrix a{};
    Vector rhs{};
    for (int corner = 0; corner < 4; ++corner) {
        const auto [u, v] = measured[corner];
        const auto [U, V] = truth[corner];
        // From U(h6 u + h7 v + 1) = h0 u + h1 v + h2, the U·u and U·v terms move to the left side
        // with minus signs.
        a[2 * corner] = {double(u), double(v), 1, 0, 0, 0, -Product(U, u), -Product(U, v)};
        a[2 * corner + 1] = {0, 0, 0, double(u), double(v), 1, -Product(V, u), -Product(V, v)};
        rhs[2 * corner] = U;
        rhs[2 * corner + 1] = V;
    }
    if (!InvertInPlace(a)) {
        return std::nullopt;
    }
    SensorModel::CellWords words{};
    for (int i = 0; i < kUnknowns; ++i) {
        double h = 0;
        for (int j = 0; j < kUnknowns; ++j) {
            // Each h is one row of the inverse times rhs.
            h += a[i][j] * rhs[j];
        }
        const std::optional<int32_t> word = StoredCoefficient(h);
        if (!word) {
            return std::nullopt;
        }
        words[i] = *word;
    }
    return words;
}

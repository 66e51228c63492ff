#include "ReportedPoint.h"

#include <array>
#include <cmath>
#include <cstring>

#include "ReportBytes.h"

namespace framesim {

namespace {

// The calibration block of the configuration record.
constexpr std::size_t kModelOffset = 78;
constexpr std::size_t kScaleField = 24;  // within a model
constexpr std::size_t kCellsOffset = kModelOffset + 28;
constexpr std::size_t kGridOffset = kModelOffset + 316;
constexpr std::size_t kLensOffset = 1742;
constexpr std::size_t kLensEntries = 97;
constexpr std::size_t kCameraBlock = 12;  // x, y (32 bits), angle offset, pixel shift (16 bits)
constexpr int kGridSide = 4;
constexpr int kCellSide = 3;
constexpr int kCellWords = 8;

constexpr double kDegreesPerStep = 0.9988901220865706;
constexpr double kPi = 3.14159265;
constexpr double kSmallestAngle = 0.001;
constexpr double kModelUnit = 16;            // camera positions in 1/16 pixel
constexpr double kOffsetUnit = 1024;         // angle offsets in 1/1024 degree
constexpr double kCorrectionUnit = 1 << 20;  // cell corrections times 2^20

std::int32_t word32(const std::uint8_t* record, std::size_t offset) {
    return static_cast<std::int32_t>(readLe(record + offset, 4));
}

std::int16_t word16(const std::uint8_t* record, std::size_t offset) {
    return static_cast<std::int16_t>(readLe(record + offset, 2));
}

// The lens table in pixels: the sensor position at which the view angle reaches i degree-steps.
class Lens {
public:
    explicit Lens(const std::uint8_t* record) {
        for (std::size_t i = 0; i < kLensEntries; ++i) {
            pixels_[i] = readLe(record + kLensOffset + 2 * i, 2) * 0.5;
        }
    }

    bool usable() const {
        for (std::size_t i = 1; i < kLensEntries; ++i) {
            if (!(pixels_[i] > pixels_[i - 1])) {
                return false;
            }
        }
        return true;
    }

    // Linear between entries; beyond either end along the first or last step.
    double angle(double position) const {
        std::size_t step = 0;
        while (step + 2 < kLensEntries && position >= pixels_[step + 1]) {
            ++step;
        }
        const double low = pixels_[step];
        const double high = pixels_[step + 1];
        return ((position - low) / (high - low) + step) * kDegreesPerStep;
    }

private:
    std::array<double, kLensEntries> pixels_{};
};

// One camera's ray through the finger: y = slope * x + intercept in the model's units.
struct Ray {
    double slope;
    double intercept;
};

Ray cameraRay(const std::uint8_t* record, std::size_t model, const Lens& lens, int sensor,
              std::uint16_t centre) {
    const std::size_t block = model + kCameraBlock * sensor;
    const double x = word32(record, block);
    const double y = word32(record, block + 4);
    const double offset = word16(record, block + 8) / kOffsetUnit;
    const double shift = word16(record, block + 10);
    double angle = lens.angle(centre * 0.5 + shift) + offset;
    if (std::fabs(angle) < kSmallestAngle) {
        angle = angle < 0 ? -kSmallestAngle : kSmallestAngle;
    }
    // The Left camera's angles open from straight down towards the right, the Right camera's
    // towards the left.
    const double direction = sensor == 0 ? 90 - angle : angle + 90;
    const double slope = std::tan(direction * kPi / 180);
    return {slope, y - x * slope};
}

// The cell whose measured corners the point lies among, by the grid's inner column and row
// lines; points beyond the grid take the edge cell.
int cellOf(const std::uint8_t* record, double x, double y) {
    int column = 0;
    int row = 0;
    for (int line = 1; line < kGridSide - 1; ++line) {
        double lineX = 0;
        double lineY = 0;
        for (int k = 0; k < kGridSide; ++k) {
            lineX += word32(record, kGridOffset + 8 * (kGridSide * k + line));
            lineY += word32(record, kGridOffset + 8 * (kGridSide * line + k) + 4);
        }
        column += x >= lineX / kGridSide;
        row += y >= lineY / kGridSide;
    }
    return kCellSide * row + column;
}

}  // namespace

std::optional<FingerPoint> modelPoint(const std::uint8_t* record, std::size_t model,
                                      const FingerCentres& centres) {
    const double scale = word32(record, model + kScaleField) / kOffsetUnit;
    const Lens lens(record);
    if (!(scale > 0) || !lens.usable()) {
        return std::nullopt;
    }
    const Ray left = cameraRay(record, model, lens, 0, centres.left);
    const Ray right = cameraRay(record, model, lens, 1, centres.right);
    if (right.slope == left.slope) {
        return std::nullopt;
    }
    const double crossing = (left.intercept - right.intercept) / (right.slope - left.slope);
    const FingerPoint point{crossing / kModelUnit / scale,
                            (crossing * left.slope + left.intercept) / kModelUnit};
    if (!std::isfinite(point.x) || !std::isfinite(point.y)) {
        return std::nullopt;
    }
    return point;
}

std::optional<FingerPoint> reportedPoint(const std::uint8_t* record, const FingerCentres& centres) {
    if (std::memcmp(record, "FICA", 4) != 0) {
        return std::nullopt;
    }
    const std::optional<FingerPoint> crossing = modelPoint(record, kModelOffset, centres);
    if (!crossing) {
        return std::nullopt;
    }
    const double u = crossing->x;
    const double v = crossing->y;

    std::array<double, kCellWords> h{};
    const std::size_t cell = kCellsOffset + 4 * kCellWords * cellOf(record, u, v);
    for (int i = 0; i < kCellWords; ++i) {
        h[i] = word32(record, cell + 4 * i) / kCorrectionUnit;
    }
    const double denominator = h[6] * u + h[7] * v + 1;
    const FingerPoint point{(h[0] * u + h[1] * v + h[2]) / denominator,
                            (h[3] * u + h[4] * v + h[5]) / denominator};
    if (!std::isfinite(point.x) || !std::isfinite(point.y)) {
        return std::nullopt;
    }
    return point;
}

}  // namespace framesim

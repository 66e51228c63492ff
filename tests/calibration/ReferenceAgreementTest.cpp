/*
 * Checks, frame by frame over seeded random geometries, that the product SolveCalibration and the
 * reference one reach the same outcome and write byte-identical models from the same centres and
 * targets.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <random>

#include "ReferenceSolver.h"
#include "SolveCalibration.h"
#include "TouchGeometry.h"

namespace {

// A run of random frames, by the seed of the first and their number.
struct FrameRun {
    unsigned firstSeed;
    unsigned count;
};

// Names a run by its first and last seed, so FrameRun{10, 10} prints as seeds 10 to 19.
void PrintTo(const FrameRun& run, std::ostream* out) {
    *out << "seeds " << run.firstSeed << " to " << run.firstSeed + run.count - 1;
}

class ReferenceAgreement : public testing::TestWithParam<FrameRun> {};

TEST_P(ReferenceAgreement, ModelsAreByteIdentical) {
    // Each seed gets its own generator, so a frame's geometry does not depend on earlier seeds,
    // and a failing frame can be rebuilt from the seed in the message.
    for (unsigned seed = GetParam().firstSeed; seed < GetParam().firstSeed + GetParam().count;
         ++seed) {
        std::mt19937 random(seed);
        const FrameGeometry frame = RandomGeometry(random);
        const std::optional<CalibrationInput> input = CalibrationInputFor(frame);
        // ASSERT ends the whole run at the first frame without input, skipping the seeds after it.
        ASSERT_TRUE(input) << "seed " << seed;
        SensorModel product;
        SensorModel reference;
        const SolveOutcome productOutcome =
            SolveCalibration(product, input->leftCentres, input->rightCentres, input->gridTargets,
                             input->mirroredGridTargets);
        const SolveOutcome referenceOutcome =
            reference::SolveCalibration(reference, input->leftCentres, input->rightCentres,
                                        input->gridTargets, input->mirroredGridTargets);
        // Outcomes are compared first; the byte comparison then covers everything the model
        // stores, both after a solve and after the reset that NoUsableScale leaves.
        ASSERT_EQ(productOutcome, referenceOutcome) << "seed " << seed;
        ASSERT_EQ(product.bytes(), reference.bytes())
            << "seed " << seed << ": " << frame.width << "x" << frame.height << " p "
            << frame.scale;
    }
}

// Runs of ten, so that CTest can spread them over both cores.
INSTANTIATE_TEST_SUITE_P(Regular, ReferenceAgreement,
                         testing::Values(FrameRun{0, 10}, FrameRun{10, 10}, FrameRun{20, 10}));

// 1000 more frames for the long run (CTest label "long").
INSTANTIATE_TEST_SUITE_P(Long, ReferenceAgreement,
                         testing::Values(FrameRun{1000, 100}, FrameRun{1100, 100},
                                         FrameRun{1200, 100}, FrameRun{1300, 100},
                                         FrameRun{1400, 100}, FrameRun{1500, 100},
                                         FrameRun{1600, 100}, FrameRun{1700, 100},
                                         FrameRun{1800, 100}, FrameRun{1900, 100}));

}  // namespace

// The product calibration solver against the step-by-step reference on the same 16-point
// calibration, with the ratio of their times at the end.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "ReferenceSolver.h"
#include "SolveCalibration.h"
#include "TouchGeometry.h"

namespace {

// Builds the input on the first call only and hands that same object to both solvers, so each
// times the same 16-point calibration; the result of CalibrationInputFor is dereferenced directly,
// so this layout must yield an input.
const CalibrationInput& Calibration() {
    static const CalibrationInput input = *CalibrationInputFor(
        {1920, 1080, 1.0, {Sensor::Left, -4, -5, 0.8, 2}, {Sensor::Right, 1924, -5, -1.1, -3}});
    return input;
}

// Each solver is a template argument, so both benchmarks share one loop body. Every iteration
// starts from a fresh SensorModel, so no solve starts from an earlier result.
template <SolveOutcome (*Solve)(SensorModel&, const SensorCentres&, const SensorCentres&,
                                const GridTargets&, const GridTargets&)>
void Solver(benchmark::State& state) {
    const CalibrationInput& input = Calibration();
    for (auto _ : state) {
        SensorModel model;
        benchmark::DoNotOptimize(Solve(model, input.leftCentres, input.rightCentres,
                                       input.gridTargets, input.mirroredGridTargets));
        benchmark::DoNotOptimize(model);
    }
}

// Wall-clock time: the product solver works on two threads.
BENCHMARK_TEMPLATE(Solver, reference::SolveCalibration)
    ->Name("ReferenceSolver")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
// Both benchmarks report in ms of real time, so the two times are in the same unit when Finalize
// divides them.
BENCHMARK_TEMPLATE(Solver, SolveCalibration)
    ->Name("ProductSolver")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The console report, and then how many times faster the product solver ran.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    // Adds up the real time per iteration of each iteration run under its function name.
    // Repetitions add more runs under the same name, so the ratio uses their mean. Aggregate runs
    // such as means and medians are skipped, so they are not counted twice.
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.run_type == Run::RT_Iteration) {
                Mean& mean = times_[run.run_name.function_name];
                mean.sum += run.GetAdjustedRealTime();
                ++mean.count;
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }

    // Prints only when both solvers ran, so a filter that drops one prints no ratio. Example:
    // reference 12 ms and product 3 ms print "reference / product: 4.0".
    void Finalize() override {
        ConsoleReporter::Finalize();
        const auto reference = times_.find("ReferenceSolver");
        const auto product = times_.find("ProductSolver");
        if (reference != times_.end() && product != times_.end()) {
            std::printf("reference / product: %.1f\n",
                        reference->second.Value() / product->second.Value());
        }
    }

private:
    // An entry is created only just before its count is raised, so every stored Mean has count of
    // at least 1.
    struct Mean {
        double sum = 0;
        int count = 0;
        double Value() const { return sum / count; }
    };
    std::map<std::string, Mean> times_;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    // Flags that Initialize did not consume end the program with 1 before any benchmark runs.
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}

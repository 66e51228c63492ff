#pragma once

#include <benchmark/benchmark.h>

#include <functional>
#include <map>
#include <string>
#include <utility>

// The console table, and then a summary that a benchmark program prints from the real time per
// iteration of each benchmark (in the benchmark's own unit), looked up by function name.
class RunTimesReporter : public benchmark::ConsoleReporter {
public:
    using Times = std::map<std::string, double>;
    using Summary = std::function<void(const Times&)>;

    // Runs the program's benchmarks with this reporter; main() returns what this returns.
    static int RunAll(int argc, char** argv, Summary summary) {
        benchmark::Initialize(&argc, argv);
        RunTimesReporter reporter(std::move(summary));
        benchmark::RunSpecifiedBenchmarks(&reporter);
        benchmark::Shutdown();
        return 0;
    }

    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.run_type == Run::RT_Iteration) {
                times_[run.run_name.function_name] = run.GetAdjustedRealTime();
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }

    void Finalize() override {
        ConsoleReporter::Finalize();
        summary_(times_);
    }

private:
    explicit RunTimesReporter(Summary summary) : summary_(std::move(summary)) {}

    Summary summary_;
    Times times_;
};

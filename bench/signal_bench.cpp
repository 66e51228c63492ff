// The signal view's frame build against the plain per-pixel build of the same strips, and the
// image worker's pass rate against the in-process frame as a share of what the protocol's
// pacing allows. Both figures are printed at the end.
#include <benchmark/benchmark.h>

#include <QThread>

#include <chrono>
#include <cstdio>
#include <map>
#include <random>
#include <string>
#include <thread>

#include "FrameModel.h"
#include "GetImageThread.h"
#include "HidCmd.h"
#include "HidCommands.h"
#include "ImageBuffers.h"
#include "InProcessBus.h"
#include "ReferenceStrips.h"
#include "SignalFlags.h"
#include "SignalStrips.h"

namespace {

using SignalStrips::CurveMode;

// What one painted frame draws: both sensors' image strips in the user layout and their
// curve strips in the "Shadow" mode.
struct FrameInput {
    SensorImage live[kSensorCount];
    SensorImage background[kSensorCount];
    SignalSettings settings[kSensorCount];
    FrameInput() {
        std::mt19937 random(7);
        for (int sensor = 0; sensor < kSensorCount; ++sensor) {
            for (int i = 0; i < kImageBytes; ++i) {
                live[sensor][i] = std::uint8_t(random());
                background[sensor][i] = std::uint8_t(random());
            }
            settings[sensor].bandRow.fill(10);
            settings[sensor].columnStart = 12;
            settings[sensor].columnEnd = 620;
        }
    }
};

constexpr int kUserStretch = 3;
constexpr QRgb kGrid[kSensorCount] = {SignalStrips::kLeftGridColour,
                                      SignalStrips::kRightGridColour};

template <QImage (*Image)(const SensorImage&, const SignalSettings&, int),
          QImage (*Curve)(const SensorImage&, const SensorImage&, const SignalSettings&, CurveMode,
                          QRgb)>
void FrameBuild(benchmark::State& state) {
    static const FrameInput input;
    for (auto _ : state) {
        for (int sensor = 0; sensor < kSensorCount; ++sensor) {
            QImage strip = Image(input.live[sensor], input.settings[sensor], kUserStretch);
            QImage curve = Curve(input.live[sensor], input.background[sensor],
                                 input.settings[sensor], CurveMode::Shadow, kGrid[sensor]);
            benchmark::DoNotOptimize(strip.constBits());
            benchmark::DoNotOptimize(curve.constBits());
        }
    }
}

BENCHMARK_TEMPLATE(FrameBuild, ReferenceStrips::ImageStrip, ReferenceStrips::CurveStrip)
    ->Name("FrameBuildPerPixel")
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_TEMPLATE(FrameBuild, SignalStrips::ImageStrip, SignalStrips::CurveStrip)
    ->Name("FrameBuildPainter")
    ->Unit(benchmark::kMicrosecond);

// One image pass reads both sensors in 24 bulk reads each; the transport pauses 1 ms after
// every send and the worker 10 ms before every pass.
constexpr double kPassBoundSeconds = 0.010 + 2 * kImageRows * 0.001;

double passesPerSecond = 0;

void ImagePasses(benchmark::State& state) {
    framesim::FrameModel frame;
    framesim::InProcessBus::instance().attach(frame);
    if (OpenHidDevice() != 0) {
        state.SkipWithError("the in-process frame did not open");
        return;
    }
    imageBuffers.allocate();
    GetImageThread worker(nullptr);
    imageRun = 1;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        worker.runPass();
    }
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
    passesPerSecond = double(state.iterations()) / elapsed.count();
    state.counters["passes_per_s"] = passesPerSecond;
    imageRun = 0;
    imageBuffers.release();
    CloseHidDevice();
    framesim::InProcessBus::instance().clear();
}

BENCHMARK(ImagePasses)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

// The pacing alone, as this machine's sleeps carry it out: what a pass would cost if reading
// and handing over the images took no time at all.
void PacingOnly(benchmark::State& state) {
    for (auto _ : state) {
        QThread::msleep(10);
        for (int send = 0; send < 2 * kImageRows; ++send) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
}

BENCHMARK(PacingOnly)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

class RatioReporter : public benchmark::ConsoleReporter {
public:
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
        const auto plain = times_.find("FrameBuildPerPixel");
        const auto painter = times_.find("FrameBuildPainter");
        if (plain != times_.end() && painter != times_.end() && painter->second > 0) {
            std::printf("frame build: painter %.1f times faster than per-pixel setPixel\n",
                        plain->second / painter->second);
        }
        const auto passes = times_.find("ImagePasses");
        const auto pacing = times_.find("PacingOnly");
        if (passesPerSecond > 0 && passes != times_.end() && pacing != times_.end()) {
            std::printf(
                "image passes: %.2f per second; %.2f of the nominal pacing bound (%.2f per s), "
                "%.2f of the pacing as this machine sleeps it (%.2f per s)\n",
                passesPerSecond, passesPerSecond * kPassBoundSeconds, 1 / kPassBoundSeconds,
                pacing->second / passes->second, 1000 / pacing->second);
        }
    }

private:
    std::map<std::string, double> times_;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}

// The firmware upload's piece rate against the in-process frame, as a share of what the pacing
// of one piece every 10 ms allows, both as that pacing is meant and as this machine's sleeps
// carry it out. The figures are printed at the end.
#include <benchmark/benchmark.h>

#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <chrono>
#include <cstdio>

#include "FirmwareFile.h"
#include "FirmwareImage.h"
#include "FrameModel.h"
#include "HidCmd.h"
#include "InProcessBus.h"
#include "RunTimesReporter.h"
#include "UpdateThread.h"

namespace {

constexpr double kNominalPiecesPerSecond = 100;  // one piece every 10 ms

double piecesPerSecond = 0;

void UploadPieces(benchmark::State& state) {
    framesim::FrameModel frame(framesim::defaultFrameDescription(),
                               framesim::FrameModel::Start::UpdateOnly);
    framesim::InProcessBus::instance().attach(frame);
    QTemporaryDir folder;
    QFile file(folder.filePath("image.bin"));
    // Both parts as large as the frame takes them: more pieces than a run writes.
    const QByteArray image =
        MakeFirmwareImage(FirmwareImage::kFirstPartRoom, FirmwareImage::kSecondPartRoom, 1);
    if (OpenHidDevice() != 0 || !file.open(QIODevice::WriteOnly) || file.write(image) < 0) {
        state.SkipWithError("no update-only frame or no image");
        return;
    }
    file.close();
    UpdateThread worker(nullptr);
    worker.requestTransfer(file.fileName());
    worker.runPass();  // takes the frame up
    worker.runPass();  // erases, writes the first piece
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        worker.runPass();
    }
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
    piecesPerSecond = double(state.iterations()) / elapsed.count();
    state.counters["pieces_per_s"] = piecesPerSecond;
    CloseHidDevice();
    deviceType = DeviceNone;
    framesim::InProcessBus::instance().clear();
}

BENCHMARK(UploadPieces)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);

// The pacing alone, as this machine's sleeps carry it out: a 10 ms sleep a piece.
void PacingOnly(benchmark::State& state) {
    for (auto _ : state) {
        QThread::msleep(10);
    }
}

BENCHMARK(PacingOnly)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);

void Summarise(const RunTimesReporter::Times& times) {
    const auto pacing = times.find("PacingOnly");
    if (piecesPerSecond > 0 && pacing != times.end() && pacing->second > 0) {
        const double machineBound = 1000 / pacing->second;
        std::printf(
            "upload: %.2f pieces per second; %.3f of the nominal pacing bound (%.0f per s), "
            "%.3f of the pacing as this machine sleeps it (%.2f per s)\n",
            piecesPerSecond, piecesPerSecond / kNominalPiecesPerSecond, kNominalPiecesPerSecond,
            piecesPerSecond / machineBound, machineBound);
    }
}

}  // namespace

int main(int argc, char** argv) {
    return RunTimesReporter::RunAll(argc, argv, Summarise);
}

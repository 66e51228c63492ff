// gui_stall: how long the full tool's GUI thread goes without handling events while Connect,
// Save Data and Adjust Signal run against a slow frame. The frame is the simulated one on the
// in-process bus; its latency fault makes every transfer take the given time. A 1 ms timer on
// the GUI thread notes the longest gap between its ticks while each job runs.
//
//   gui_stall [LATENCY_MS...]      default: 1 5 20
#include <QApplication>
#include <QElapsedTimer>
#include <QPushButton>
#include <QSpinBox>
#include <QTextEdit>
#include <QThread>
#include <QTimer>
#include <cstdio>
#include <functional>

#include "AdjustSignal.h"
#include "GetImageThread.h"
#include "InProcessFrame.h"
#include "LanguageTexts.h"
#include "SignalFlags.h"
#include "WorkingFolder.h"

namespace {

constexpr qint64 kGiveUpMs = 120000;

// The longest time between two ticks of a fast timer on the GUI thread since the last reset.
class StallMeter {
public:
    StallMeter() {
        timer_.setTimerType(Qt::PreciseTimer);
        QObject::connect(&timer_, &QTimer::timeout, [this] { tick(); });
        timer_.start(1);
    }
    void reset() {
        longest_ = 0;
        clock_.start();
    }
    qint64 longest() {
        tick();
        return longest_;
    }

private:
    void tick() { longest_ = std::max(longest_, clock_.restart()); }
    QTimer timer_;
    QElapsedTimer clock_;
    qint64 longest_ = 0;
};

// Presses the button from the event loop and runs the loop until done() holds. The longest
// stall in ms, or -1 when done() never held.
qint64 Measure(StallMeter& meter, QPushButton* button, const std::function<bool()>& done) {
    meter.reset();
    QTimer::singleShot(0, button, &QPushButton::click);
    QElapsedTimer limit;
    limit.start();
    QCoreApplication::processEvents();
    while (!done()) {
        if (limit.elapsed() > kGiveUpMs) {
            return -1;
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::msleep(1);
    }
    return meter.longest();
}

bool LogEndsWith(const QTextEdit* log, const QString& text) {
    return log->toPlainText().endsWith(text);
}

void RunAt(int latencyMs) {
    WorkingFolder folder;
    InProcessFrame device;
    LanguageTexts::Load(toolSettings);
    // As at the start of the program: nothing left from the run before.
    signalSettings.clear();
    frameReady = 0;
    AdjustSignal window;
    window.show();
    QTextEdit* log = window.findChild<QTextEdit*>();
    const auto detected = [&] { return LogEndsWith(log, "Device is detected."); };
    while (!detected()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    {
        auto lock = framesim::InProcessBus::instance().lock();
        device.frame.faults().latencyMs = latencyMs;
    }
    StallMeter meter;
    QPushButton* connect = window.jobButton(AdjustSignal::ConnectButton);
    QSpinBox* lineStart = window.findChild<QSpinBox*>("LineStartR");
    const int recordLineStart = device.frame.sensor(SENSOR_RIGHT).lineStart;
    // Connect ends with the window usable again and live images showing the record's settings.
    const qint64 connectStall = Measure(meter, connect, [&] {
        return window.isEnabled() && imageRun == 1 && lineStart->value() == recordLineStart;
    });
    // Save Data ends with its store done on the worker, the worker stopped and the window
    // usable again.
    const GetImageThread* worker = window.findChild<GetImageThread*>();
    const qint64 saveStall = Measure(meter, window.jobButton(AdjustSignal::SaveButton), [&] {
        return LogEndsWith(log, "The settings were saved in the frame.") && !worker->isRunning() &&
               window.isEnabled() && connect->isEnabled();
    });
    const qint64 adjustStall = Measure(meter, window.jobButton(AdjustSignal::AdjustSignalButton),
                                       [&] { return LogEndsWith(log, "Adjustsignal success."); });
    std::printf("%10d %12lld %12lld %14lld\n", latencyMs, static_cast<long long>(connectStall),
                static_cast<long long>(saveStall), static_cast<long long>(adjustStall));
    std::fflush(stdout);
    {
        auto lock = framesim::InProcessBus::instance().lock();
        device.frame.faults().latencyMs = 0;
    }
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QList<int> latencies;
    for (int i = 1; i < argc; ++i) {
        latencies.append(QString(argv[i]).toInt());
    }
    if (latencies.isEmpty()) {
        latencies = {1, 5, 20};
    }
    std::printf("longest GUI-thread stall, ms (-1: the job did not end)\n");
    std::printf("%10s %12s %12s %14s\n", "latency", "Connect", "Save Data", "Adjust Signal");
    for (int latencyMs : latencies) {
        RunAt(latencyMs);
    }
    return 0;
}

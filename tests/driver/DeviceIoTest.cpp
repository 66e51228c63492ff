// The device and key threads and the tool starts of the I/O driver, on fakes; the stop event is
// the real named pipe, signalled by another process.
#include <gtest/gtest.h>

#include "QtPrinters.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <functional>

#include "CZarnicDriver_IO.h"
#include "DeviceIoThreads.h"
#include "fakes/CountingStopEvent.h"
#include "fakes/FakeProcessWatch.h"
#include "fakes/RecordingAdjustLibrary.h"
#include "fakes/RecordingDesktopBus.h"
#include "fakes/RecordingKeyInput.h"
#include "fakes/RecordingProgramStarter.h"
#include "fakes/ScriptedTouchDevice.h"
#include "platform/FifoStopEvent.h"

namespace {

// Polls until the condition holds; false after the time is up.
bool WaitFor(const std::function<bool()>& condition, int timeoutMs = 10000) {
    QElapsedTimer timer;
    timer.start();
    while (!condition()) {
        if (timer.elapsed() > timeoutMs) {
            return false;
        }
        // Runs the test thread's event loop between checks, so that signals queued to receiver_
        // reach shown_; a plain sleep would leave them undelivered.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

// Holds the fakes a driver uses. They live in the fixture, so they outlast a driver reset inside a
// test and any thread that reset leaves running.
class DeviceIoTest : public ::testing::Test {
protected:
    std::unique_ptr<CZarnicDriver_IO> makeDriver(StopEvent& stopEvent,
                                                 std::function<bool()> lock = nullptr) {
        // The first hook counts rebuilds and the last counts stopEventTold_; the lock function is
        // passed through as given.
        auto driver = std::make_unique<CZarnicDriver_IO>(
            DeviceIoPlatform{touch_, library_, keys_, stopEvent, programs_, bus_, tools_},
            CZarnicDriver_IO::Hooks{
                [this] { ++rebuilds_; }, std::move(lock), {}, {}, [this] { ++stopEventTold_; }});
        // Queued to the test's thread, as the tray window takes it: the device thread emits.
        QObject::connect(
            driver.get(), &CZarnicDriver::devicePresenceChanged, &receiver_,
            [this](bool present) { shown_ << present; }, Qt::QueuedConnection);
        return driver;
    }

    ScriptedTouchDevice touch_;
    RecordingAdjustLibrary library_;
    RecordingKeyInput keys_;
    CountingStopEvent stopEvent_;
    RecordingProgramStarter programs_;
    RecordingDesktopBus bus_;
    FakeProcessWatch tools_;
    QObject receiver_;
    // Raised by the driver's last hook; the unreachable-stop-event test expects it exactly once.
    int stopEventTold_ = 0;
    // Presence values as the tray would see them. They are appended only through the queued
    // connection, so only processed events fill this list.
    QList<bool> shown_;
    int rebuilds_ = 0;
};

TEST_F(DeviceIoTest, FrameComesGoesAndComesBack) {
    touch_.present = false;
    auto driver = makeDriver(stopEvent_);
    driver->Start();
    // Start calls the rebuild hook once, before either thread has reported anything.
    EXPECT_EQ(rebuilds_, 1);
    // With no frame, each device pass broadcasts presence 2 and sets library state 0. The tray
    // signal fires only on a change, so shown_ holds a single false.
    ASSERT_TRUE(WaitFor([&] { return bus_.lines().size() >= 2; }));
    EXPECT_EQ(bus_.lines().mid(0, 2), QStringList({"presence 2", "presence 2"}))
        << "broadcast on every pass";
    EXPECT_EQ(library_.states().mid(0, 2), QList<int>({0, 0}));
    ASSERT_TRUE(WaitFor([&] { return !shown_.isEmpty(); }));
    EXPECT_EQ(shown_, QList<bool>{false}) << "the tray is told only of a change";
    EXPECT_FALSE(driver->threads().keyThreadStarted()) << "no key thread without a frame";

    touch_.present = true;
    ASSERT_TRUE(WaitFor([&] { return !shown_.isEmpty() && shown_.last(); }));
    EXPECT_EQ(bus_.lines().last(), "presence 1");
    // A frame that is found broadcasts presence 1, sets state 159 and starts the key thread, which
    // then reads keys.
    EXPECT_EQ(library_.states().last(), 159);
    ASSERT_TRUE(WaitFor([&] { return driver->threads().keyThreadStarted(); }));
    ASSERT_TRUE(WaitFor([&] { return touch_.count("keys") > 0; })) << "the key thread reads keys";

    // Pulled out: the failed check still reports the frame once, then the open fails.
    touch_.present = false;
    ASSERT_TRUE(WaitFor([&] { return !shown_.last(); }));
    const QStringList calls = touch_.calls();
    // The first open after the last check must also be the last open recorded. So the driver tries
    // one open right after the failed check and then none until the frame returns.
    const int failedCheck = calls.lastIndexOf("check");
    EXPECT_EQ(calls.indexOf("open", failedCheck), calls.lastIndexOf("open"))
        << "opened again right after the failed check: " << calls.join(' ').toStdString();

    touch_.present = true;
    ASSERT_TRUE(WaitFor([&] { return shown_.last(); })) << "plugged in again";
    EXPECT_TRUE(driver->threads().keyThreadStarted());
    // When the frame comes back, the key thread started the first time is still the one running;
    // no second thread replaces it.
    EXPECT_FALSE(driver->threads().keyThreadEnded()) << "one key thread throughout";
}

TEST_F(DeviceIoTest, ToolStartsCloseTheFrameHoldTheThreadsAndPassTheOption) {
    // Each case gives the command, what the lock hook returns, the command lines the program
    // starter must see, and whether the frame gets closed.
    const struct {
        const char* name;
        std::function<void(CZarnicDriver&)> command;
        bool lockPassed;
        QStringList started;
        bool closed;
    } cases[] = {
        {"calibration 20301",
         [](CZarnicDriver& d) { d.OnCalibrationCommand(20301); },
         true,
         {"corvane -4adjust"},
         true},
        {"calibration 20302",
         [](CZarnicDriver& d) { d.OnCalibrationCommand(20302); },
         true,
         {"corvane -16adjust"},
         true},
        {"calibration 20303",
         [](CZarnicDriver& d) { d.OnCalibrationCommand(20303); },
         true,
         {"corvane -key"},
         true},
        {"calibration 20304 closes only",
         [](CZarnicDriver& d) { d.OnCalibrationCommand(20304); },
         true,
         {},
         true},
        {"device state 20600 closes only",
         [](CZarnicDriver& d) { d.OnCalibrationCommand(20600); },
         true,
         {},
         true},
        {"language 20165",
         [](CZarnicDriver& d) { d.OnLanguageCommand(20165); },
         true,
         {"corvane -a"},
         true},
        {"language 20169",
         [](CZarnicDriver& d) { d.OnLanguageCommand(20169); },
         true,
         {"corvane -e"},
         true},
        {"the seventh language closes only",
         [](CZarnicDriver& d) { d.OnLanguageCommand(20171); },
         true,
         {},
         true},
        {"infrared", [](CZarnicDriver& d) { d.OnInfraredCommand(); }, true, {"corvane -ir"}, true},
        {"settings 20961",
         [](CZarnicDriver& d) { d.OnSettingsCommand(20961); },
         true,
         {"corvane -update"},
         true},
        {"settings 20962",
         [](CZarnicDriver& d) { d.OnSettingsCommand(20962); },
         true,
         {"corvane -sysset"},
         true},
        {"settings 20960 closes only",
         [](CZarnicDriver& d) { d.OnSettingsCommand(20960); },
         true,
         {},
         true},
        {"signal 20901 behind the lock",
         [](CZarnicDriver& d) { d.OnSignalCommand(20901); },
         true,
         {"corvane -setsingle"},
         true},
        {"signal 20902 behind the lock",
         [](CZarnicDriver& d) { d.OnSignalCommand(20902); },
         true,
         {"corvane -setaxis"},
         true},
        {"signal with the lock refused: nothing",
         [](CZarnicDriver& d) { d.OnSignalCommand(20901); },
         false,
         {},
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedTouchDevice touch;
        RecordingProgramStarter programs;
        FakeProcessWatch tools;
        FakeStopEvent stopEvent;
        int locks = 0;
        // Each case gets a fresh touch device, starter, watch and stop event, so calls, starts and
        // expectations begin empty; library_, keys_ and bus_ are shared across cases.
        CZarnicDriver_IO driver({touch, library_, keys_, stopEvent, programs, bus_, tools},
                                {nullptr,
                                 [&] {
                                     ++locks;
                                     return c.lockPassed;
                                 },
                                 {},
                                 {},
                                 {}});
        c.command(driver);
        EXPECT_EQ(programs.started, c.started);
        EXPECT_EQ(touch.calls(), c.closed ? QStringList{"close"} : QStringList{});
        // The threads are held only when a tool was started, and already by the time the command
        // returns.
        EXPECT_EQ(driver.threads().held(), !c.started.isEmpty()) << "held before the tool runs";
        // The watch is told of each started tool during the command itself.
        EXPECT_EQ(tools.expected, c.started.size()) << "the watch looks at once";
        // A tool not yet seen keeps the hold, and the watch runs again by the hold's end at the
        // latest; once seen, its end lets the threads go.
        tools.nextLook = std::chrono::seconds(4);
        // WatchTool returns the wait before its next run. With no tool this is the watch's own
        // nextLook; with a tool not yet seen it is a positive wait no longer than kToolStartHold.
        const auto nextWatch = driver.WatchTool();
        EXPECT_EQ(driver.threads().held(), !c.started.isEmpty());
        if (c.started.isEmpty()) {
            EXPECT_EQ(nextWatch, tools.nextLook);
        } else {
            EXPECT_GT(nextWatch.count(), 0);
            EXPECT_LE(nextWatch, CZarnicDriver_IO::kToolStartHold);
        }
        // Once the tool has been seen running the hold stays in place, and the first look that
        // finds the tool gone releases the threads.
        tools.running = true;
        driver.WatchTool();
        EXPECT_TRUE(driver.threads().held());
        tools.running = false;
        driver.WatchTool();
        EXPECT_FALSE(driver.threads().held());
    }
}

TEST_F(DeviceIoTest, WhileTheToolRunsTheThreadsMakeNoLibraryCall) {
    keys_.clear();
    auto driver = makeDriver(stopEvent_);
    driver->Start();
    ASSERT_TRUE(WaitFor([&] { return touch_.count("keys") > 0; }));
    // A key report with 0x01 set stands for a held key, which the key thread would type on every
    // pass if it were still running.
    touch_.queue({0, 0, 0, 0x01});  // a held key would be typed every pass
    tools_.running = true;
    driver->WatchTool();
    // Records the number of frame calls at the moment the hold takes effect.
    const int callsWhenHeld = touch_.calls().size();
    // Three device passes cover at least one key pass.
    const int passes = stopEvent_.passes;
    // stopEvent_.passes keeps advancing while the threads are held, so it marks passing time
    // without any frame calls.
    ASSERT_TRUE(WaitFor([&] { return stopEvent_.passes >= passes + 3; }));
    EXPECT_LE(touch_.calls().size(), callsWhenHeld + 1) << "at most a call already under way";

    tools_.running = false;
    driver->WatchTool();
    ASSERT_TRUE(WaitFor([&] { return !keys_.strokes().isEmpty(); })) << "released, keys again";
}

TEST_F(DeviceIoTest, StopEventFromAnotherProcessEndsBothThreadsInTime) {
    QTemporaryDir runtime;
    // FifoStopEvent builds its pipe path from XDG_RUNTIME_DIR, as the assert below confirms, so a
    // temporary directory keeps the pipe out of the real runtime directory.
    qputenv("XDG_RUNTIME_DIR", runtime.path().toLocal8Bit());
    FifoStopEvent stopEvent;
    auto driver = makeDriver(stopEvent);
    driver->Start();
    ASSERT_TRUE(WaitFor([&] { return touch_.count("keys") > 0; }));
    ASSERT_EQ(FifoStopEvent::Path(), runtime.filePath("zarnicboard-service"));

    QElapsedTimer sinceSignal;
    sinceSignal.start();
    // sh -c sets $0 to the argument after the script, so echo writes a newline into the pipe from
    // a separate process.
    ASSERT_EQ(QProcess::execute("sh", {"-c", "echo > \"$0\"", FifoStopEvent::Path()}), 0);
    ASSERT_TRUE(WaitFor([&] { return driver->threads().deviceThreadEnded(); }));
    const qint64 deviceEnded = sinceSignal.elapsed();
    ASSERT_TRUE(WaitFor([&] { return driver->threads().keyThreadEnded(); }));
    const qint64 keyEnded = sinceSignal.elapsed();
    // The environment is process-wide, so the variable is removed before any other test runs.
    qunsetenv("XDG_RUNTIME_DIR");

    // The device thread must end within 500 ms of the signal, and the key thread within a further
    // second.
    EXPECT_LE(deviceEnded, 500);
    EXPECT_LE(keyEnded - deviceEnded, 1000);
    EXPECT_EQ(touch_.calls().last(), "close") << "the key thread closes the frame as it ends";
}

TEST_F(DeviceIoTest, AThreadStuckInTheFrameIsLeftAndTheProgramToldSo) {
    auto driver = makeDriver(stopEvent_);
    driver->Start();
    ASSERT_TRUE(WaitFor([&] { return touch_.count("keys") > 0; }));
    // This state spans every driver, so it must start false for the later check to mean anything.
    EXPECT_FALSE(DeviceIoThreads::AnyLeftRunning());
    touch_.hangInCheck = true;
    const int checks = touch_.count("check");
    // hangInCheck blocks the device thread inside check; no further check within 1200 ms shows
    // that the thread is stuck.
    ASSERT_FALSE(WaitFor([&] { return touch_.count("check") > checks; }, 1200)) << "hung";
    // Destroying the driver does not wait for the stuck thread, which is then reported as left
    // running.
    driver.reset();
    EXPECT_TRUE(DeviceIoThreads::AnyLeftRunning()) << "main must not free what it uses";
    touch_.hangInCheck = false;
    // Once released, the thread finishes and closes its stop event. Waiting for that keeps the
    // thread from outliving touch_ and stopEvent_, which the fixture owns.
    ASSERT_TRUE(WaitFor([&] { return stopEvent_.closes > 0; })) << "it ends on its own";
}

TEST_F(DeviceIoTest, DeletingTheDriverEndsItsThreadsAtOnce) {
    auto driver = makeDriver(stopEvent_);
    driver->Start();
    ASSERT_TRUE(WaitFor([&] { return touch_.count("keys") > 0; }));
    QElapsedTimer timer;
    timer.start();
    driver.reset();
    // The device thread pauses 200 ms after its loop; nothing waits out a period.
    EXPECT_LT(timer.elapsed(), 500);
    EXPECT_EQ(touch_.calls().last(), "close");
}

TEST_F(DeviceIoTest, StopEventOnlyTheDriverCanReachKeepsTheThreadsAndTellsOnce) {
    // A stop event that cannot be reached from outside still lets both threads run. The driver
    // reports this through its hook once, not on every pass.
    stopEvent_.reachable = false;
    auto driver = makeDriver(stopEvent_);
    driver->Start();
    ASSERT_TRUE(WaitFor([&] { return !keys_.strokes().isEmpty() || touch_.count("keys") > 0; }));
    ASSERT_TRUE(WaitFor([&] { return stopEventTold_ > 0; }));
    const int passes = stopEvent_.passes;
    ASSERT_TRUE(WaitFor([&] { return stopEvent_.passes >= passes + 2; }));
    // Delivers anything still queued, so a second report would be counted before the check.
    QCoreApplication::processEvents();
    EXPECT_EQ(stopEventTold_, 1);
    EXPECT_FALSE(driver->threads().deviceThreadEnded());
}

TEST_F(DeviceIoTest, NoStopEventNoThreads) {
    // When no stop event can be created, the device thread ends without touching the frame and no
    // key thread starts.
    stopEvent_.creatable = false;
    auto driver = makeDriver(stopEvent_);
    driver->Start();
    ASSERT_TRUE(WaitFor([&] { return driver->threads().deviceThreadEnded(); }));
    EXPECT_TRUE(touch_.calls().isEmpty());
    EXPECT_FALSE(driver->threads().keyThreadStarted());
}

}  // namespace

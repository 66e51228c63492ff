// The tool watch over a /proc of the test's making: exact names, this session only, and no full
// scan on every question.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

#include "platform/ProcProcessWatch.h"
#include "platform/ProgramOpenWatch.h"

namespace {

class ProcessWatchTest : public ::testing::Test {
protected:
    // A fake process counts as this session only when its environ carries this same bus address;
    // the destructor removes the variable again.
    ProcessWatchTest() { qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/run/ours"); }
    ~ProcessWatchTest() override { qunsetenv("DBUS_SESSION_BUS_ADDRESS"); }

    // Builds /proc/<pid>/comm with the trailing newline the kernel writes, and environ as
    // NUL-separated entries. The bus entry sits in the middle, so a match must split on NUL and
    // not look only at the start.
    void addProcess(int pid, const QByteArray& name,
                    const QByteArray& bus = "unix:path=/run/ours") {
        const QString folder = proc_->filePath(QString::number(pid));
        QDir().mkpath(folder);
        Write(folder + "/comm", name + '\n');
        Write(folder + "/environ",
              QByteArray("HOME=/x") + '\0' + "DBUS_SESSION_BUS_ADDRESS=" + bus + '\0' + "A=b");
    }
    // Removing the folder is how a fake process ends.
    void endProcess(int pid) { QDir(proc_->filePath(QString::number(pid))).removeRecursively(); }
    QByteArray procFolder() const { return proc_->path().toLocal8Bit(); }

    static void Write(const QString& path, const QByteArray& content) {
        QFile out(path);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(content);
    }

    // Held by pointer so a case can swap in a fresh empty folder; the old one is deleted when it
    // is replaced.
    std::unique_ptr<QTemporaryDir> proc_ = std::make_unique<QTemporaryDir>();
};

TEST_F(ProcessWatchTest, OnlyTheExactNameInThisSessionCounts) {
    const struct {
        const char* name;
        QByteArray comm;
        QByteArray bus;
        bool running;
    } cases[] = {
        {"the tool", "corvane", "unix:path=/run/ours", true},
        {"another letter case", "Corvane", "unix:path=/run/ours", false},
        {"a longer name", "corvane2", "unix:path=/run/ours", false},
        {"a shorter name", "corvan", "unix:path=/run/ours", false},
        {"the tool of another session", "corvane", "unix:path=/run/theirs", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh /proc for each case, so no process of an earlier case is seen.
        proc_ = std::make_unique<QTemporaryDir>();
        addProcess(1, "init");
        addProcess(4242, c.comm, c.bus);
        // The watch is built after the processes exist, so its first scan already meets them.
        ProcProcessWatch watch("corvane", procFolder());
        EXPECT_EQ(watch.isRunning(), c.running);
    }
}

TEST_F(ProcessWatchTest, FollowsTheFoundToolAndScansAgainOnlyWhenToldOrAfterItsPeriod) {
    addProcess(1, "init");
    ProcProcessWatch watch("corvane", procFolder());
    EXPECT_FALSE(watch.isRunning());
    addProcess(300, "corvane");
    // The process appeared after the first scan, and without expectStart no new scan runs within
    // the period.
    EXPECT_FALSE(watch.isRunning()) << "no new scan within the scan period";
    watch.expectStart();
    EXPECT_TRUE(watch.isRunning()) << "the driver started it: looked at at once";
    // The found process is followed: its name changing (a reused pid) ends it.
    addProcess(300, "bash");
    EXPECT_FALSE(watch.isRunning());
    endProcess(300);
    addProcess(301, "corvane");
    watch.expectStart();
    EXPECT_TRUE(watch.isRunning());
    endProcess(301);
    EXPECT_FALSE(watch.isRunning()) << "gone: released at the next question";
}

TEST_F(ProcessWatchTest, AProcessStartedElsewhereIsReadWhenSeenTheSecondTime) {
    auto now = std::chrono::steady_clock::now();
    addProcess(1, "init");
    addProcess(100, "corvane", "unix:path=/run/theirs");
    // The clock is injected, so time moves only when the test adds to now.
    ProcProcessWatch watch("corvane", procFolder(), [&now] { return now; });
    EXPECT_FALSE(watch.isRunning()) << "the first scan reads every process";
    addProcess(300, "corvane");
    now += ProcProcessWatch::kScanPeriod;
    // A pid first met at a scan is only noted; it is read when the next scan meets it again, so
    // the answer comes two periods on.
    EXPECT_FALSE(watch.isRunning()) << "seen once: not read yet";
    now += ProcProcessWatch::kScanPeriod;
    EXPECT_TRUE(watch.isRunning()) << "seen twice: read and found";
}

TEST_F(ProcessWatchTest, AnAnswerStandsUntilTheNextScanUnlessThereIsSomethingToFollow) {
    using std::chrono::milliseconds;
    auto now = std::chrono::steady_clock::now();
    addProcess(1, "init");
    ProcProcessWatch watch("corvane", procFolder(), [&now] { return now; });
    EXPECT_FALSE(watch.isRunning());
    EXPECT_EQ(watch.untilNextLook(), ProcProcessWatch::kScanPeriod);
    now += milliseconds(2500);
    EXPECT_EQ(watch.untilNextLook(), ProcProcessWatch::kScanPeriod - milliseconds(2500));
    now += ProcProcessWatch::kScanPeriod;
    // Once a scan is overdue, the next look is asked for after kFollowPeriod rather than a zero or
    // negative wait.
    EXPECT_EQ(watch.untilNextLook(), ProcProcessWatch::kFollowPeriod) << "a scan overdue";

    watch.expectStart();
    EXPECT_EQ(watch.untilNextLook(), ProcProcessWatch::kFollowPeriod) << "a start expected";
    addProcess(300, "corvane");
    EXPECT_TRUE(watch.isRunning());
    now += ProcProcessWatch::kEagerTime;
    EXPECT_EQ(watch.untilNextLook(), ProcProcessWatch::kFollowPeriod) << "the tool followed";
    endProcess(300);
    EXPECT_FALSE(watch.isRunning());
    // The next scan is counted from the one at the isRunning call above. kEagerTime has passed
    // since then, so the wait is kScanPeriod minus kEagerTime.
    EXPECT_EQ(watch.untilNextLook(), ProcProcessWatch::kScanPeriod - ProcProcessWatch::kEagerTime)
        << "gone: idle until the scan that is due";
}

TEST_F(ProcessWatchTest, AProcessThatBecomesTheToolByExecIsFoundAtTheNextFullScan) {
    addProcess(1, "init");
    addProcess(200, "sh");
    ProcProcessWatch watch("corvane", procFolder());
    EXPECT_FALSE(watch.isRunning());
    addProcess(200, "corvane");  // the shell ran "exec corvane"
    int scans = 0;
    // Forces scans until the tool is found, with at most kFullScanEvery + 1 tries, so a watch that
    // never finds it still ends the loop.
    do {
        watch.expectStart();
        ++scans;
    } while (!watch.isRunning() && scans <= ProcProcessWatch::kFullScanEvery);
    EXPECT_GT(scans, 1) << "known processes are not read again at every scan";
    EXPECT_LE(scans, ProcProcessWatch::kFullScanEvery);
}

TEST_F(ProcessWatchTest, OpeningTheProgramsFileFindsAToolSeenBeforeUnderAnotherName) {
    auto now = std::chrono::steady_clock::now();
    QTemporaryDir programFolder;
    const QString program = programFolder.filePath("corvane");
    Write(program, "#!/bin/sh\n");
    addProcess(1, "init");
    addProcess(200, "sh");
    // The program list names one missing file and one real one; the start listener fires when the
    // real file is opened.
    ProcProcessWatch watch("corvane", procFolder(), [&now] { return now; },
                           {programFolder.filePath("missing"), program});
    int told = 0;
    watch.setStartListener([&told] { ++told; });
    EXPECT_FALSE(watch.isRunning());
    addProcess(200, "corvane");  // the shell ran "exec corvane"
    // The injected clock stands still, so no scan is due and pid 200 stays known as sh.
    EXPECT_FALSE(watch.isRunning()) << "no scan due yet";

    QFile opened(program);
    // Opening the file for reading, without running it, is enough to fire the listener.
    ASSERT_TRUE(opened.open(QIODevice::ReadOnly));
    ASSERT_TRUE(QTest::qWaitFor([&told] { return told > 0; }, 60000));
    EXPECT_EQ(watch.untilNextLook(), ProcProcessWatch::kFollowPeriod);
    EXPECT_TRUE(watch.isRunning()) << "read again, although seen before";
}

TEST(ProgramOpenWatchTest, RunningTheProgramTellsAndMissingFilesAreLeftOut) {
    QTemporaryDir folder;
    const QString program = folder.filePath("corvane");
    // A copy of /bin/true, so running it exits with 0 and opens the watched file.
    ASSERT_TRUE(QFile::copy("/bin/true", program));
    int told = 0;
    ProgramOpenWatch watch({folder.filePath("missing"), program}, [&told] { ++told; });
    // At least one listed file exists, so the watch is set up; with only missing files, watching()
    // is false.
    ASSERT_TRUE(watch.watching());
    EXPECT_EQ(QProcess::execute(program, {}), 0);
    EXPECT_TRUE(QTest::qWaitFor([&told] { return told > 0; }, 60000));

    ProgramOpenWatch none({folder.filePath("missing")}, [] {});
    EXPECT_FALSE(none.watching());
}

}  // namespace

/*
 * Drives the signal adjustment windows against a simulated frame on an in-process bus. The tests
 * cover AdjustSignalWin running on its own, the signal view alone, and the full AdjustSignal tool
 * with its buttons, log, connect and backup jobs. Outcomes are read from the frame's flash record,
 * from the work-mode commands it was sent, and from shared flags such as imageRun and frameReady,
 * which the fixture resets after each test. WaitFor spins the Qt event loop so the windows' timers
 * and threads can finish. Dialogs are closed by timers that answer them as a user would.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTextEdit>
#include <QThread>
#include <QTimer>
#include <functional>

#include "AdjustSignal.h"
#include "AdjustSignalWin.h"
#include "ControlWin.h"
#include "DeviceConfig.h"
#include "FrameModel.h"
#include "HidCmd.h"
#include "HidCommands.h"
#include "ImageBuffers.h"
#include "InProcessBus.h"
#include "InProcessFrame.h"
#include "LanguageTexts.h"
#include "RecordBackup.h"
#include "RecordStore.h"
#include "SignalFlags.h"
#include "SignalView.h"
#include "SingleTool.h"
#include "ToolCodes.h"
#include "WorkingFolder.h"

namespace {

// This is the longest any wait may run. A wait that runs out returns false, so the ASSERT around
// it ends the test instead of hanging it.
constexpr int kWaitMs = 10000;

// Runs the event loop until done() holds or the time is up; true when it held.
bool WaitFor(const std::function<bool()>& done) {
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > kWaitMs) {
            return false;
        }
        // Lets queued signals, timers and results from other threads run for up to 20 ms per turn;
        // the 5 ms sleep keeps the loop from spinning.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(5);
    }
    return true;
}

// The frame on the in-process bus, opened, in a temporary working folder with the default texts.
class SignalWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The default texts are loaded before any window is built, because the tests compare
        // messages with toolSettings.text().
        LanguageTexts::Load(toolSettings);
        ASSERT_TRUE(device.opened);
    }
    void TearDown() override {
        // The windows and the tests share these flags. Clearing them, and setting lockState back
        // to 1, stops one test's end state from leaking into the next.
        for (auto* flag : {&imageRun, &adjustRun, &saveRequest, &backgroundRequest, &frameReady,
                           &adjustSucceeded, &displayOn}) {
            *flag = 0;
        }
        lockState = 1;
    }

    // The work modes the frame was told, in order.
    std::vector<int> workModes() {
        // Holds the bus lock while the traffic is walked, as the other reads of the frame here do.
        auto lock = framesim::InProcessBus::instance().lock();
        std::vector<int> modes;
        for (const auto& record : frame.traffic()) {
            // Only commands to the frame with 5 in byte 1 count, and byte 2 holds the mode. In
            // these tests 0x33 comes when a job takes the frame, and 0x11 when the frame is given
            // back.
            if (record.direction == framesim::TrafficRecord::Direction::ToFrame &&
                record.bytes[1] == 5) {
                modes.push_back(record.bytes[2]);
            }
        }
        return modes;
    }

    // Closes the next message box as soon as it is up; returns its text through the pointer.
    static void acceptNextMessage(QString* text) {
        // Polls every 10 ms and re-arms itself until a modal QMessageBox is up, since the box only
        // opens later during the window's own run. The QString must outlive that wait.
        QTimer::singleShot(10, [text] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                *text = box->text();
                box->accept();
            } else {
                acceptNextMessage(text);
            }
        });
    }

    // The members are declared in this order so the working folder exists before the frame is
    // opened and is removed only after it; frame refers into device.
    WorkingFolder folder;
    InProcessFrame device;
    framesim::FrameModel& frame = device.frame;
};

TEST_F(SignalWindowTest, SingleWindowWithoutAFrameLeavesAtOnce) {
    // With no frame type, the window must emit 7 at once, send only the give-back mode 0x11, never
    // show itself and keep no image buffers.
    deviceType = DeviceNone;
    AdjustSignalWin window(nullptr);
    QSignalSpy left(&window, &AdjustSignalWin::sendToolData);
    ASSERT_TRUE(left.wait(kWaitMs));
    EXPECT_EQ(left.takeFirst().at(0).toInt(), 7);
    EXPECT_EQ(workModes(), std::vector<int>{0x11});
    EXPECT_FALSE(window.isVisible());
    ImageBuffers::Snapshot snapshot;
    EXPECT_FALSE(imageBuffers.snapshot(snapshot)) << "buffers kept";
}

TEST_F(SignalWindowTest, SingleWindowAdjustsWithoutUserAction) {
    // A record the adjustment must replace: other line start, exposure and band rows.
    ConfigRecord stale;
    frame.flash().read(kConfigRecordAddress, stale.data(), stale.size());
    // Bytes 4, 6, 25 and 40 are set to 7, and the record is erased and programmed back. The later
    // checks then show the adjustment wrote its own values over them.
    for (int offset : {4, 6, 25, 40}) {
        stale[offset] = 7;
    }
    frame.flash().erase(kConfigRecordAddress, kFlashEraseUnit);
    frame.flash().program(kConfigRecordAddress, stale.data(), stale.size());

    AdjustSignalWin window(nullptr);
    QSignalSpy left(&window, &AdjustSignalWin::sendToolData);
    // The adjustment starts by itself once the window exists, and its success is read from the
    // label.
    ASSERT_TRUE(WaitFor([&] { return window.successLabel()->text() == "Adjustsignal success."; }));
    EXPECT_EQ(displayOn, 1);
    // Leaving emits sendToolData exactly once, after the frame was taken with 0x33 and given back
    // with 0x11.
    window.ExitButSlot();
    EXPECT_EQ(left.count(), 1);
    EXPECT_EQ(workModes(), (std::vector<int>{0x33, 0x11}));

    ConfigRecord stored;
    frame.flash().read(kConfigRecordAddress, stored.data(), stored.size());
    const SignalSettings left0 = SettingsFromRecord(stored, SENSOR_LEFT);
    EXPECT_EQ(left0.lineStart, frame.sensor(SENSOR_LEFT).lineStart);
    EXPECT_EQ(left0.exposure, frame.sensor(SENSOR_LEFT).exposure);
    // 639 is the last column of the 640-column image.
    EXPECT_EQ(left0.columnEnd, 639);
    // Each band the border lights is stored within one row of where the band truly lies.
    const framesim::BoardScene truth(frame.description());
    for (int sensor = 0; sensor < kSensorCount; ++sensor) {
        const framesim::SensorImage& view = truth.sensorImage(sensor);
        const std::uint16_t lineStart = frame.sensor(sensor).lineStart;
        const BandRows rows = SettingsFromRecord(stored, sensor).bandRows();
        const framesim::BandWindows trueRows = view.trueWindows(lineStart);
        for (int band = 0; band < kBandCount; ++band) {
            if (view.bandLight(band * kBandWidth + kBandWidth / 2, frame.sensor(sensor).exposure) >
                50) {
                EXPECT_LE(std::abs(rows[band] - trueRows[band]), 1)
                    << "sensor " << sensor << " band " << band;
            }
        }
    }
}

TEST_F(SignalWindowTest, SingleWindowReportsAFailedAdjustmentAndLeaves) {
    ConfigRecord before;
    frame.flash().read(kConfigRecordAddress, before.data(), before.size());
    // The frame refuses the line search of the Left sensor.
    framesim::InProcessBus::instance().setAfterRead([this] {
        auto lock = framesim::InProcessBus::instance().lock();
        const auto& traffic = frame.traffic();
        if (!traffic.empty() && traffic.back().bytes[1] == 1) {
            frame.faults().refusedCommands = 1;
        }
    });
    QString message;
    // The poll is armed before the window exists, so it is already running when the failure box
    // opens.
    acceptNextMessage(&message);
    AdjustSignalWin window(nullptr);
    QSignalSpy left(&window, &AdjustSignalWin::sendToolData);
    ASSERT_TRUE(WaitFor([&] { return left.count() == 1; }));
    EXPECT_EQ(message, toolSettings.text(25));
    EXPECT_EQ(workModes(), (std::vector<int>{0x33, 0x11}));
    ConfigRecord after;
    frame.flash().read(kConfigRecordAddress, after.data(), after.size());
    // The failed adjustment left the stored record exactly as it was, byte for byte.
    EXPECT_EQ(after, before);
}

// A window with the signal view and its setters, and nothing else.
class ViewOnly : public SignalWindow {
public:
    // Builds only the signal view with the user layout, so its boxes can be driven without any
    // frame job.
    ViewOnly() : SignalWindow(nullptr, Qt::Window) {
        initSignal("ViewOnly");
        createView();
        view_->applyUserLayout();
    }
    // Gives the image buffers back on destruction, so later tests start without them.
    ~ViewOnly() override { imageBuffers.release(); }
    // Exit, frame loss and codes all do nothing, which keeps the window open and quiet for the
    // whole test.
    void ExitButSlot() override {}

protected:
    void frameLost() override {}
    void handleCode(int) override {}

public:
    SignalView* view() const { return view_; }
};

TEST_F(SignalWindowTest, BoxesFollowTheSettingsOnEveryNewFrame) {
    ViewOnly window;
    QSpinBox* lineStart = window.view()->box(SENSOR_LEFT, SignalView::LineStart);
    QSpinBox* columnEnd = window.view()->box(SENSOR_LEFT, SignalView::ColumnEnd);
    QSpinBox* exposure = window.view()->box(SENSOR_RIGHT, SignalView::Exposure);
    // Clearing the settings starts the test from known values.
    signalSettings.clear();

    // An edit reaches the settings at once.
    exposure->setValue(77);
    // setValue acts at once, so the edit is already in signalSettings before any paint.
    EXPECT_EQ(signalSettings.get(SENSOR_RIGHT).exposure, 77);

    // Without a new frame nothing changes.
    window.view()->paint();
    // With frameReady at 0, paint leaves the boxes alone, so lineStart keeps the 255 it already
    // showed.
    EXPECT_EQ(lineStart->value(), 255);

    // Cleared settings: the boxes show their nearest limits and store them back.
    frameReady = 1;
    window.view()->paint();
    EXPECT_EQ(frameReady, 0);
    EXPECT_EQ(lineStart->value(), 200);
    EXPECT_EQ(columnEnd->value(), 540);
    EXPECT_EQ(exposure->value(), 77);
    const SignalSettings left = signalSettings.get(SENSOR_LEFT);
    EXPECT_EQ(left.lineStart, 200);
    EXPECT_EQ(left.columnEnd, 540);
    EXPECT_EQ(left.columnStart, 0);
}

class FullToolTest : public SignalWindowTest {
protected:
    void SetUp() override {
        SignalWindowTest::SetUp();
        // The tool is created only after the frame is open; its monitor then reports the frame in
        // the log.
        window = std::make_unique<AdjustSignal>();
        log = window->findChild<QTextEdit*>();
        ASSERT_NE(log, nullptr);
        // The monitor has opened the frame and reported it.
        ASSERT_TRUE(WaitFor([this] { return log->toPlainText().endsWith("Device is detected."); }));
        // Clearing the traffic here makes workModes count only what the test itself causes.
        frame.clearTraffic();
    }
    void TearDown() override {
        // The window is destroyed before the shared flags are reset, so it cannot set them again
        // afterwards.
        window.reset();
        SignalWindowTest::TearDown();
    }

    QStringList enabledJobs() const {
        QStringList names;
        // Collects the texts of the enabled buttons in button order, so a whole state compares as
        // one list.
        for (int job = 0; job < AdjustSignal::kButtonCount; ++job) {
            QPushButton* button = window->jobButton(AdjustSignal::Button(job));
            if (button->isEnabled()) {
                names.append(button->text());
            }
        }
        return names;
    }
    QStringList logLines() const { return log->toPlainText().split('\n'); }

    std::unique_ptr<AdjustSignal> window;
    QTextEdit* log = nullptr;
};

TEST_F(FullToolTest, ReportsChangeButtonsAndLog) {
    const QStringList all = enabledJobs();
    ASSERT_EQ(all.size(), AdjustSignal::kButtonCount);
    struct Case {
        std::vector<int> codes;
        QStringList enabled;
        QStringList logged;
    };
    const Case cases[] = {
        // An update-only frame reported every 100 ms is logged once.
        {{3, 3, 3}, {"Update"}, {"Device is detected, please update the firmware."}},
        {{1}, all, {"Device is detected."}},
        {{16}, {}, {}},
        // A job that ends without a word of its own was cancelled; one whose store failed showed
        // its box already.
        {{15}, all, {"Cancelled: nothing was stored in the frame."}},
        {{19, 15}, all, {}},
        {{20, 17}, all, {"The settings were saved in the frame."}},
        {{17}, all, {"Cancelled: nothing was stored in the frame."}},
        // A failure outside an adjustment is the live view's: the frame went.
        {{6}, all, {"The frame was disconnected. Plug it in again and run the job again."}},
        {{18}, all, {"Adjustsignal success."}},
        {{2, 2},
         {},
         {"No frame was found. Check that its USB cable is plugged in and that the frame's "
          "access rule is installed; the command frameprobe tells what it finds."}},
        {{1}, all, {"Device is detected."}},
        {{9, 15}, all, {"Calibration complete.", "The settings were saved in the frame."}},
    };
    // The cases run in order on the same window, each starting from the state the last one left.
    // After 2, 2 no button is enabled, and the next 1 enables them all again. Three reports of 3
    // add only one log line.
    for (const Case& c : cases) {
        // Counts the lines before the codes, so only the lines the codes add are compared.
        const int before = logLines().size();
        for (int code : c.codes) {
            window->recvData(code);
        }
        EXPECT_EQ(enabledJobs(), c.enabled) << c.codes.front();
        EXPECT_EQ(logLines().mid(before), c.logged) << c.codes.front();
    }
}

TEST_F(FullToolTest, ConnectWithoutAValidRecordKeepsTheFrameUntilPressedAgain) {
    {
        auto lock = framesim::InProcessBus::instance().lock();
        // Erasing the record's unit leaves no valid record for Connect to read.
        frame.flash().erase(kConfigRecordAddress, kFlashEraseUnit);
    }
    QPushButton* connect = window->jobButton(AdjustSignal::ConnectButton);
    QString message;
    acceptNextMessage(&message);
    connect->click();
    // The record is read on a thread of its own while the window waits, disabled.
    EXPECT_FALSE(window->isEnabled());
    ASSERT_TRUE(WaitFor([&] { return !message.isEmpty(); }));
    // text(24) is the missing-record message. Afterwards the window keeps the frame: it shows
    // Disconnect, runs no live images and has sent only 0x33.
    EXPECT_EQ(message, toolSettings.text(24));
    EXPECT_TRUE(window->isEnabled());
    EXPECT_EQ(connect->text(), "Disconnect");
    EXPECT_EQ(imageRun, 0);
    EXPECT_EQ(workModes(), std::vector<int>{0x33});

    // The second press gives the frame back with 0x11.
    connect->click();
    EXPECT_EQ(connect->text(), "Connect");
    EXPECT_EQ(workModes(), (std::vector<int>{0x33, 0x11}));
}

TEST_F(FullToolTest, ConnectShowsTheRecordAndStartsLiveImages) {
    window->show();
    QPushButton* connect = window->jobButton(AdjustSignal::ConnectButton);
    connect->click();
    ASSERT_TRUE(WaitFor([&] { return connect->text() == "Disconnect"; }));
    EXPECT_TRUE(window->isEnabled());
    const SignalSettings right = signalSettings.get(SENSOR_RIGHT);
    EXPECT_EQ(right.lineStart, frame.sensor(SENSOR_RIGHT).lineStart);
    EXPECT_EQ(right.columnEnd, 639);
    QSpinBox* lineStart = window->findChild<QSpinBox*>("LineStartR");
    // The painter shows the record's values; the background is taken on the fourth image pass.
    EXPECT_TRUE(WaitFor([&] { return lineStart->value() == right.lineStart; }));
    // backgroundRequest returning to 0 shows the background was taken.
    EXPECT_TRUE(WaitFor([] { return backgroundRequest == 0; }));
    connect->click();
    EXPECT_EQ(connect->text(), "Connect");
    EXPECT_EQ(workModes(), (std::vector<int>{0x33, 0x11}));
}

TEST_F(FullToolTest, AdjustingWhileConnectedKeepsTheFrameAndTheImages) {
    window->show();
    window->jobButton(AdjustSignal::ConnectButton)->click();
    // Live images must be running before the adjustment starts, so the adjustment happens while
    // connected.
    ASSERT_TRUE(WaitFor([this] { return imageRun == 1; }));
    window->jobButton(AdjustSignal::AdjustSignalButton)->click();
    // While the adjustment runs, every job button is disabled.
    EXPECT_TRUE(enabledJobs().isEmpty());
    ASSERT_TRUE(WaitFor([this] { return log->toPlainText().endsWith("Adjustsignal success."); }));
    EXPECT_EQ(enabledJobs().size(), AdjustSignal::kButtonCount);
    // imageRun is still 1, so the live images went on through the adjustment.
    EXPECT_EQ(imageRun, 1);
    EXPECT_EQ(window->jobButton(AdjustSignal::ConnectButton)->text(), "Disconnect");
    // The frame was taken over once, by Connect.
    EXPECT_EQ(workModes(), std::vector<int>{0x33});
}

// The backups of the service layout and the restore offer of Connect, with every dialog answered
// as a user would: a question with Yes, a file dialog with the file given, messages accepted.
class FullToolBackupTest : public FullToolTest {
protected:
    void SetUp() override {
        FullToolTest::SetUp();
        // A 10 ms timer owned by guard answers dialogs for the whole test and is destroyed with
        // the fixture.
        auto* timer = new QTimer(&guard);
        QObject::connect(timer, &QTimer::timeout, [this] { answerDialogs(); });
        timer->start(10);
    }

    void answerDialogs() {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (!widget->isVisible()) {
                continue;
            }
            if (auto* box = qobject_cast<QMessageBox*>(widget)) {
                messages.append(box->text());
                QAbstractButton* yes = box->button(QMessageBox::Yes);
                (yes != nullptr ? yes : box->buttons().first())->click();
            } else if (auto* dialog = qobject_cast<QFileDialog*>(widget)) {
                // The file name goes into the focused line edit when there is one, otherwise it is
                // passed through selectFile.
                if (auto* name = qobject_cast<QLineEdit*>(dialog->focusWidget())) {
                    name->setText(fileToChoose);
                } else {
                    dialog->selectFile(fileToChoose);
                }
                static_cast<QDialog*>(dialog)->accept();
            }
        }
    }
    // Clicks a button and waits until the window has its buttons back.
    bool press(AdjustSignal::Button button) {
        window->jobButton(button)->click();
        // Jobs disable every button while they run, so all buttons enabled again means the job is
        // over.
        return WaitFor([this] { return enabledJobs().size() == AdjustSignal::kButtonCount; });
    }
    ConfigRecord flashRecord() {
        auto lock = framesim::InProcessBus::instance().lock();
        ConfigRecord record{};
        frame.flash().read(kConfigRecordAddress, record.data(), record.size());
        return record;
    }
    // What a store cut after its erase leaves: the first piece, with the tag, still erased.
    void tearTheRecord() {
        auto lock = framesim::InProcessBus::instance().lock();
        ConfigRecord record{};
        frame.flash().read(kConfigRecordAddress, record.data(), record.size());
        // The first kRecordPieceSize bytes become 0xFF, and the whole record is written back after
        // an erase.
        std::fill(record.begin(), record.begin() + kRecordPieceSize, 0xFF);
        frame.flash().erase(kConfigRecordAddress, kFlashEraseUnit);
        frame.flash().program(kConfigRecordAddress, record.data(), record.size());
    }
    QString savedBackup() {
        const QStringList saved = RecordBackups().ofFrame(*RecordStore::OpenFrame());
        // Returns an empty string unless exactly one backup of this frame exists, so the ASSERT
        // after it fails on none or on several.
        return saved.size() == 1 ? saved.first() : QString();
    }

    QObject guard;
    QStringList messages;
    QString fileToChoose;
};

TEST_F(FullToolBackupTest, ConnectOffersToRestoreATornRecordAndGoesOnOnceItIsBack) {
    const ConfigRecord original = flashRecord();
    ASSERT_TRUE(press(AdjustSignal::SaveBackupButton));
    const QString saved = savedBackup();
    ASSERT_FALSE(saved.isEmpty());
    // Saving shows one message, and that message names the saved file.
    EXPECT_EQ(messages, QStringList{toolSettings.text(Text::BackupSaved).arg(saved)});
    tearTheRecord();

    messages.clear();
    window->jobButton(AdjustSignal::ConnectButton)->click();
    // Live images running show that Connect went on after the restore.
    ASSERT_TRUE(WaitFor([] { return imageRun == 1; }));

    // The first message is the restore offer, answered Yes; the second confirms the restore.
    ASSERT_EQ(messages.size(), 2);
    EXPECT_TRUE(messages[0].startsWith("The frame's settings were not stored completely."));
    EXPECT_EQ(messages[1], toolSettings.text(Text::Restored));
    EXPECT_EQ(flashRecord(), original);
    EXPECT_EQ(window->jobButton(AdjustSignal::ConnectButton)->text(), "Disconnect");
}

TEST_F(FullToolBackupTest, RestoreBackupStoresOnlyABackupOfThisFrame) {
    const ConfigRecord original = flashRecord();
    ASSERT_TRUE(press(AdjustSignal::SaveBackupButton));
    const QString saved = savedBackup();
    ASSERT_FALSE(saved.isEmpty());
    RecordBackup other = *RecordBackups::load(saved);
    // Flipping one bit of the identity word turns the backup into a well-formed backup of another
    // frame.
    other.identityWord[3] ^= 1;
    const QString otherFrame = folder.path() + "/other.bin";
    const QString notABackup = folder.path() + "/zeros.bin";
    WorkingFolder::write(otherFrame, other.encode());
    // This file has the right size but is all zeros.
    WorkingFolder::write(notABackup, QByteArray(RecordBackup::kFileSize, '\0'));
    tearTheRecord();
    const ConfigRecord torn = flashRecord();

    struct Case {
        QString file;
        QString message;
        ConfigRecord flashAfter;
    };
    const Case cases[] = {
        {notABackup, toolSettings.text(Text::NotABackup), torn},
        {otherFrame, toolSettings.text(Text::NotABackup), torn},
        {saved, toolSettings.text(Text::Restored), original},
    };
    // The real backup comes last, so the two refused files each still find the record torn and
    // must leave it so.
    for (const Case& c : cases) {
        messages.clear();
        fileToChoose = c.file;
        ASSERT_TRUE(press(AdjustSignal::RestoreBackupButton)) << c.file.toStdString();
        EXPECT_EQ(messages, QStringList{c.message}) << c.file.toStdString();
        EXPECT_EQ(flashRecord(), c.flashAfter) << c.file.toStdString();
    }
    // The frame was given back after each.
    EXPECT_EQ(workModes().back(), 0x11);
}

}  // namespace

#include <gtest/gtest.h>

#include <QApplication>
#include <QFileDialog>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include "FirmwareFile.h"
#include "InProcessFrame.h"
#include "LanguageTexts.h"
#include "SingleTool.h"
#include "ToolCodes.h"
#include "UpdateWin.h"
#include "WorkingFolder.h"

namespace {

// The window on the offscreen platform with a ready frame on the in-process bus.
class UpdateWindow : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(device.opened);
        updateExpectsLoss = 0;
    }
    // The window takes its texts when it is made.
    static bool LoadTexts() {
        LanguageTexts::Load(toolSettings);
        toolSettings.m_subToolEnable = Job::Update;
        return true;
    }

    // Picks the file through the window's own file dialog, as the user would.
    void choose(const QString& path) {
        QTimer::singleShot(0, [path] {
            for (QWidget* widget : QApplication::topLevelWidgets()) {
                if (auto* dialog = qobject_cast<QFileDialog*>(widget)) {
                    dialog->selectFile(path);
                    static_cast<QDialog*>(dialog)->accept();
                }
            }
        });
        click(toolSettings.text(Text::SelectFile));
    }
    void click(const QString& text) {
        for (QPushButton* button : window.findChildren<QPushButton*>()) {
            if (button->text() == text) {
                button->click();
                return;
            }
        }
        ADD_FAILURE() << "no button " << qPrintable(text);
    }
    void update() { click(toolSettings.text(Text::UpdateButton)); }
    bool shows(int textNumber) const { return showsText(toolSettings.text(textNumber)); }
    bool showsText(const QString& text) const {
        for (QLabel* label : window.findChildren<QLabel*>()) {
            if (label->text() == text) {
                return true;
            }
        }
        return false;
    }

    WorkingFolder folder;
    bool textsLoaded = LoadTexts();
    InProcessFrame device;
    UpdateWin window{nullptr};
    QSignalSpy reports{&window, &UpdateWin::sendData};
};

// Nothing reaches the frame for a missing choice or an image that cannot be written whole.
TEST_F(UpdateWindow, RefusesNoFileAndUnusableImagesBeforeTouchingTheFrame) {
    update();
    EXPECT_TRUE(shows(Text::NoImageChosen));
    const QByteArray good = MakeFirmwareImage(64, 32, 1);
    const int size = good.size();
    const struct {
        QByteArray bytes;
        QString says;
    } bad[] = {
        {good.left(size - 1), toolSettings.text(Text::ImageWrongSize).arg(size - 1).arg(size)},
        {good + "x", toolSettings.text(Text::ImageWrongSize).arg(size + 1).arg(size)},
        {"FIRMWARX" + good.mid(8), toolSettings.text(Text::ImageNoMark)},
        {MakeFirmwareImage(0x20000, 32, 1), toolSettings.text(Text::ImagePartTooLarge)},
    };
    for (const auto& c : bad) {
        WorkingFolder::write(folder.path() + "/bad.bin", c.bytes);
        choose(folder.path() + "/bad.bin");
        update();
        EXPECT_TRUE(showsText(c.says)) << qPrintable(c.says);
    }
    EXPECT_TRUE(device.frame.traffic().empty());
    window.close();
    EXPECT_FALSE(window.isVisible());
    ASSERT_EQ(reports.count(), 1);
    EXPECT_EQ(reports.first().at(0).toInt(), Code::JobEnded);
}

// With a good image a ready frame is taken over and told to restart, with the opener told to
// expect the loss; the transfer itself waits for the update-only frame.
TEST_F(UpdateWindow, RestartsAReadyFrameBeforeTheTransfer) {
    WorkingFolder::write(folder.path() + "/good.bin", MakeFirmwareImage(64, 32, 1));
    choose(folder.path() + "/good.bin");
    update();
    EXPECT_EQ(updateExpectsLoss, 1);
    // The version it runs is read first, for the outcome; then the tool's mode and the restart.
    std::vector<std::pair<int, int>> requests;
    for (const auto& record : device.frame.traffic()) {
        if (record.direction == framesim::TrafficRecord::Direction::ToFrame) {
            requests.emplace_back(record.bytes[1], record.bytes[2]);
        }
    }
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_EQ(requests[0].first, 10);
    EXPECT_EQ(requests[1], std::make_pair(5, 0x33));
    EXPECT_EQ(requests[2].first, 22);
    EXPECT_TRUE(device.frame.inUpdateState());

    // Closed before the frame is back: the loss is no longer expected, nothing was updated.
    window.close();
    EXPECT_EQ(updateExpectsLoss, 0);
    ASSERT_EQ(reports.count(), 1);
    EXPECT_EQ(reports.first().at(0).toInt(), Code::JobEnded);
}

// An update-only frame keeps the window open, whether closed or left with Escape.
TEST_F(UpdateWindow, StaysOpenWhileAnUpdateOnlyFrameWaits) {
    deviceType = DeviceNeedsUpdate;
    window.close();
    EXPECT_TRUE(window.isVisible());
    EXPECT_TRUE(shows(Text::UpdateRunning));
    update();
    ASSERT_TRUE(shows(Text::NoImageChosen));
    QTest::keyClick(&window, Qt::Key_Escape);
    EXPECT_TRUE(window.isVisible());
    EXPECT_TRUE(shows(Text::UpdateRunning));
    EXPECT_EQ(reports.count(), 0);
    deviceType = DeviceReady;
}

}  // namespace

// Start-up as a whole: the data folder, the shipped language file, one driver per session.
#include <QApplication>
#include <QFileInfo>
#include <QTimer>

#include "DriverFixture.h"

namespace {

// The empty subclass gives these tests their own suite name on top of the shared fixture.
class DriverStartUpTest : public DriverFixture {};

// No other instance is running, so the app claims the instance, marks its window, runs its event
// loop and unmarks the window on the way out. The language file in the program folder is copied
// into the data folder and read, and its szTip also becomes the title.
TEST_F(DriverStartUpTest, FirstStartMarksItsWindowUntilTheEnd) {
    WriteFile(programFolder() + "/ZarnicDriver_language.ini",
              "[Language]\nLanguageCount=1\nLanguageSelect=0\nLanguage_0=x\n"
              "[Language_0]\nszTip=Shipped tip\n");
    // The hidden main window runs until the application is asked to quit.
    QTimer::singleShot(0, qApp, &QCoreApplication::quit);
    // InitInstance returns false once the queued quit has ended the event loop.
    EXPECT_FALSE(app_.InitInstance());
    EXPECT_EQ(instance_.calls, (QStringList{"claim", "mark", "unmark"}));
    // canonicalFilePath resolves symbolic links in the temporary folder's path, as currentPath()
    // does.
    EXPECT_EQ(QDir::currentPath(), QFileInfo(dataFolder()).canonicalFilePath());
    EXPECT_EQ(app_.texts()[DriverTexts::kTip], "Shipped tip") << "shipped file copied and read";
    EXPECT_EQ(app_.title(), "Shipped tip");
    EXPECT_EQ(programs_.started, QStringList{"corvane -a"});
    EXPECT_TRUE(dialogs_.messages.isEmpty());
    EXPECT_EQ(app_.banners().count(), 1) << "the built-in banner without a banner folder";
    EXPECT_EQ(app_.ExitInstance(), 0);
}

// The shared folder sits beside programFolder() in the temporary folder, the way share sits beside
// bin.
TEST_F(DriverStartUpTest, InstalledTheShippedFilesComeFromTheSharedFolder) {
    // programFolder() stands for /usr/bin: the shipped files are in /usr/share/zarnicdriver.
    const QString shared = dir_.filePath(QStringLiteral("share/zarnicdriver"));
    WriteFile(shared + "/ZarnicDriver_language.ini",
              "[Language]\nLanguageCount=1\nLanguageSelect=0\nLanguage_0=x\n"
              "[Language_0]\nszTip=Installed tip\n");
    QDir().mkpath(shared + "/bk");
    // Both banner files are saved from the built-in image, so decoding them succeeds; they are
    // expected to be read in name order.
    for (const char* name : {"/bk/bk1.png", "/bk/bk2.png"}) {
        ASSERT_TRUE(BannerImages::BuiltIn().save(shared + name, "PNG"));
    }
    // With another instance running, start-up stops after the texts and banners are read, so no
    // event loop has to be quit.
    instance_.otherRunning = true;
    app_.InitInstance();
    EXPECT_EQ(app_.texts()[DriverTexts::kTip], "Installed tip");
    EXPECT_TRUE(QFile::exists(app_.languageFile())) << "copied into the data folder";
    EXPECT_EQ(images_.decoded, (QStringList{shared + "/bk/bk1.png", shared + "/bk/bk2.png"}));
    EXPECT_EQ(app_.banners().count(), 2);
}

// The shipped file says 1 and the data-folder copy says 5, so reading 5 proves the copy was kept.
TEST_F(DriverStartUpTest, ACopyInTheDataFolderIsNeverReplaced) {
    WriteFile(programFolder() + "/ZarnicDriver_language.ini", "[Language]\nLanguageSelect=1\n");
    writeLanguageFile("[Language]\nLanguageSelect=5\n");
    instance_.otherRunning = true;
    app_.InitInstance();
    EXPECT_EQ(app_.settings().languageSelect, 5);
}

// The last member of the first argument is polled as an end request. It turns true as soon as the
// first message box is recorded, so start-up stops right after the box about the missing language
// file.
TEST_F(DriverStartUpTest, AskedToEndDuringTheLanguageBoxItEndsThere) {
    // No language file anywhere: the box that says so. The end request comes while it shows.
    RecordingDialogs dialogs;
    library_.bindable = true;
    CZarnicDriverApp app({ini_, folders_, instance_, dialogs, images_, programs_,
                          [&dialogs] { return !dialogs.messages.isEmpty(); }},
                         io_);
    EXPECT_FALSE(app.InitInstance());
    EXPECT_EQ(dialogs.messages.size(), 1);
    EXPECT_TRUE(instance_.calls.isEmpty()) << "no claim, no tray window";
    EXPECT_EQ(app.driver(), nullptr) << "no device I/O";
    EXPECT_EQ(app.ExitInstance(), 0);
}

// The language file is written straight into the data folder, so nothing is copied from the
// program folder.
TEST_F(DriverStartUpTest, SecondStartTellsTheUserAndEnds) {
    writeLanguageFile(
        "[Language]\nLanguageCount=1\nLanguage_0=x\n[Language_0]\nszTip=Tip\n"
        "szFindDriverTip=Running\n6=Okay\n");
    const struct {
        const char* name;
        bool marked;
        QStringList dialogs;
        QStringList messages;
    } cases[] = {
        {"the running driver's window is up: the notice dialog",
         true,
         {"CMYDialogAbout|Tip|Running"},
         {}},
        {"no window yet: a message box", false, {}, {"Tip|Running|!"}},
    };
    // Fresh fakes in each row keep the call lists and the recorded dialogs apart.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RecordingSingleInstance instance;
        instance.otherRunning = true;
        instance.otherMarked = c.marked;
        RecordingDialogs dialogs;
        CZarnicDriverApp app({ini_, folders_, instance, dialogs, images_, programs_, {}}, io_);
        EXPECT_FALSE(app.InitInstance());
        // A second start claims, finds another instance and only asks whether its window is
        // marked. The answer chooses the notice dialog or a plain message box.
        EXPECT_EQ(instance.calls, (QStringList{"claim", "markedWindowExists"}));
        EXPECT_EQ(dialogs.dialogs, c.dialogs);
        EXPECT_EQ(dialogs.messages, c.messages);
    }
}

// A plain file named "data" makes the path data/Lodrin impossible to create or enter.
TEST_F(DriverStartUpTest, ADataFolderThatCannotBeEnteredIsReportedAndStartUpGoesOn) {
    // A file where the data folder's parent should be.
    WriteFile(dir_.filePath("data"), "not a folder");
    instance_.otherRunning = true;
    // Captures stderr through a gtest internal helper to check the reported failure line.
    testing::internal::CaptureStderr();
    app_.InitInstance();
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("SetCurrentDirectory failed " + dataFolder().toStdString() + "\n"),
              std::string::npos)
        << err;
    // A missing language file also produces one message box before the running-instance notice.
    EXPECT_EQ(dialogs_.messages.size(), 2) << "the missing language file, then the running driver";
}

}  // namespace

// The four small dialogs: the leveling password and its file, and that each dialog shows its
// texts whole in both shipped languages. DRIVER_DIALOG_SHOTS=<folder> saves a picture of each.
#include <gtest/gtest.h>

#include "QtPrinters.h"

#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest/QTest>
#include <memory>

#include "CAboutDlg.h"
#include "CDlgTiaoPingPw.h"
#include "CMYDialogAbout.h"
#include "CReadMeDlg.h"
#include "DriverTexts.h"
#include "fakes/RecordingDialogs.h"
#include "platform/LinuxIniFile.h"

namespace {

// Each test gets its own temporary folder for the password file, so the rows in a table can remove
// and rewrite that file without touching any real setup.
class LevelingPasswordTest : public ::testing::Test {
protected:
    // Truncate replaces whatever an earlier row wrote, so a shorter file leaves no tail from a
    // longer one.
    void writePasswordFile(const QByteArray& content) {
        QFile out(passwordFile());
        out.open(QIODevice::WriteOnly | QIODevice::Truncate);
        out.write(content);
    }
    // The path is built from the dialog's own file-name constant, so the test writes exactly the
    // file that CDlgTiaoPingPw reads.
    QString passwordFile() const { return dir_.filePath(CDlgTiaoPingPw::kPasswordFileName); }

    QTemporaryDir dir_;
    LinuxIniFile ini_;
    DriverTexts texts_;
    RecordingDialogs dialogs_;
};

// ExpectedPassword has two fallbacks: one when the file does not exist ("5826"), and another when
// the file exists but has no [Setup] leve_pw entry or is not INI text at all. A present but empty
// value comes back as an empty string, not as either fallback.
TEST_F(LevelingPasswordTest, PasswordFileRules) {
    const struct {
        const char* name;
        const char* content;  // nullptr: no file
        const char* expected;
    } cases[] = {
        {"no file", nullptr, "5826"},
        {"the key's value", "[Setup]\nleve_pw=Secret\n", "Secret"},
        {"names ignore case", "[setup]\nLEVE_PW=abc\n", "abc"},
        {"an empty value", "[Setup]\nleve_pw=\n", ""},
        {"no Setup section", "[Other]\nleve_pw=x\n", "锦鲤"},
        {"no key", "[Setup]\nother=x\n", "锦鲤"},
        {"not an INI file", "\x01\x02garbage without lines", "锦鲤"},
    };
    // Removing the file first keeps the "no file" row from seeing a file written by an earlier
    // row.
    for (const auto& c : cases) {
        QFile::remove(passwordFile());
        if (c.content != nullptr) {
            writePasswordFile(c.content);
        }
        // Streaming the row name makes a failure name its row.
        EXPECT_EQ(CDlgTiaoPingPw::ExpectedPassword(ini_, passwordFile()),
                  QString::fromUtf8(c.expected))
            << c.name;
    }
}

// Each try fills the field and clicks OK. A wrong try records one refusal message and leaves the
// dialog open. In "letter case counts", "secret" and "SECRET" give 2 refusals, then "Secret"
// accepts with passwordResult 1. The "no Setup section" row shows that leve_pw is ignored outside
// [Setup], so only the fallback opens.
TEST_F(LevelingPasswordTest, OnlyTheExactPasswordOpensTheLock) {
    const struct {
        const char* name;
        const char* file;  // nullptr: no file
        QStringList tries;
        bool cancelAtEnd;
        int result;
        int passwordResult;
        int refusals;
    } cases[] = {
        {"no file: 5826", nullptr, {"5826"}, false, QDialog::Accepted, 1, 0},
        {"letter case counts, then the right one",
         "[Setup]\nleve_pw=Secret\n",
         {"secret", "SECRET", "Secret"},
         false,
         QDialog::Accepted,
         1,
         2},
        {"an empty password opens with an empty field",
         "[Setup]\nleve_pw=\n",
         {""},
         false,
         QDialog::Accepted,
         1,
         0},
        {"no Setup section: only the fallback",
         "[X]\nleve_pw=5826\n",
         {"5826", "锦鲤"},
         false,
         QDialog::Accepted,
         1,
         1},
        {"cancel after a wrong try", nullptr, {"1234"}, true, QDialog::Rejected, 0, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(passwordFile());
        if (c.file != nullptr) {
            writePasswordFile(c.file);
        }
        // A fresh recorder in each row makes the message counts start at zero.
        RecordingDialogs dialogs;
        // "Title" becomes the first field of every recorded message, and the filter at the end of
        // the loop matches on it.
        CDlgTiaoPingPw dialog(texts_, ini_, dialogs, passwordFile(), "Title");
        // open() shows the dialog and returns at once, unlike exec(), so the test can keep
        // clicking afterwards.
        dialog.open();
        for (const QString& attempt : c.tries) {
            dialog.passwordEdit()->setText(attempt);
            QTest::mouseClick(dialog.okButton(), Qt::LeftButton);
        }
        if (c.cancelAtEnd) {
            EXPECT_TRUE(dialog.isVisible()) << "a wrong password keeps the dialog open";
            QTest::mouseClick(dialog.cancelButton(), Qt::LeftButton);
        }
        // Whether it was accepted or cancelled, the dialog must be hidden by now.
        EXPECT_FALSE(dialog.isVisible());
        EXPECT_EQ(dialog.result(), c.result);
        EXPECT_EQ(dialog.passwordResult(), c.passwordResult);
        EXPECT_EQ(dialogs.messages.size(), c.refusals);
        // This counts only messages with this title and the refusal text, so every recorded
        // message must be a refusal and not some other box.
        EXPECT_EQ(dialogs.messages.filter(QStringLiteral("Title|密码错误|")).size(), c.refusals);
    }
}

// The texts of one language section of the shipped language file.
DriverTexts ShippedTexts(int language) {
    // Reads the section "Language_<n>" of the language file in the source tree; DRIVER_SOURCE_DIR
    // comes from the build.
    LinuxIniFile ini;
    DriverTexts texts;
    texts.load(ini, QStringLiteral(DRIVER_SOURCE_DIR "/resources/ZarnicDriver_language.ini"),
               QStringLiteral("Language_%1").arg(language));
    return texts;
}

// Every label and button inside the dialog, its text drawn whole in its own rectangle.
void ExpectTextsFit(const QDialog& dialog) {
    // rect() starts at 0,0, the same origin as a direct child's geometry(), so contains() checks
    // that the widget lies inside the dialog.
    const QRect area = dialog.rect();
    for (const QLabel* label : dialog.findChildren<QLabel*>()) {
        EXPECT_TRUE(area.contains(label->geometry())) << label->objectName().toStdString();
        // Empty labels are still checked for position but skipped for the size check.
        if (label->text().isEmpty()) {
            continue;
        }
        // With TextWordWrap the text is wrapped at the contents width. A taller result means the
        // wrapped lines overflow, and a wider one means a single word cannot fit.
        const QRect needed = label->fontMetrics().boundingRect(
            label->contentsRect(), int(label->alignment()) | Qt::TextWordWrap, label->text());
        EXPECT_LE(needed.width(), label->contentsRect().width()) << label->text().toStdString();
        EXPECT_LE(needed.height(), label->contentsRect().height()) << label->text().toStdString();
    }
    for (const QPushButton* button : dialog.findChildren<QPushButton*>()) {
        EXPECT_TRUE(area.contains(button->geometry())) << button->text().toStdString();
        // A button needs its text's advance plus 8 pixels of slack, for example 60 + 8 ≤ 75.
        EXPECT_LE(button->fontMetrics().horizontalAdvance(button->text()) + 8, button->width())
            << button->text().toStdString();
    }
    for (const QLineEdit* edit : dialog.findChildren<QLineEdit*>()) {
        EXPECT_TRUE(area.contains(edit->geometry()));
    }
}

// Both shipped languages, 0 and 1, are checked in one run. The ASSERT on the OK text stops a
// language at once if its section was not loaded.
TEST(DialogTextsTest, EachDialogShowsItsTextsWholeInBothLanguages) {
    RecordingDialogs dialogs;
    LinuxIniFile ini;
    const QString shots = qEnvironmentVariable("DRIVER_DIALOG_SHOTS");
    for (int language = 0; language < 2; ++language) {
        const DriverTexts texts = ShippedTexts(language);
        ASSERT_EQ(texts[DriverTexts::kOkText], language == 0 ? "确定" : "OK");
        const auto ok = [&](const QString& text) { return texts[DriverTexts::kOkText] == text; };

        // Each dialog is paired with its expected window title, followed by its label texts in the
        // order Dialogs::LabelTexts returns them.
        std::vector<std::pair<std::unique_ptr<QDialog>, QStringList>> all;
        all.emplace_back(
            std::make_unique<CAboutDlg>(texts),
            QStringList{texts[DriverTexts::kAboutCaption], texts[DriverTexts::kAboutText]});
        all.emplace_back(
            std::make_unique<CMYDialogAbout>(texts),
            QStringList{texts[DriverTexts::kTip], texts[DriverTexts::kRunningMessage]});
        all.emplace_back(
            std::make_unique<CReadMeDlg>(texts),
            QStringList{texts[DriverTexts::kReadMeCaption], texts[DriverTexts::kReadMeText]});
        // The lock dialog gets a password path that does not exist and the title "T", yet an empty
        // window title is expected in this list.
        all.emplace_back(std::make_unique<CDlgTiaoPingPw>(texts, ini, dialogs, "/nonexistent", "T"),
                         QStringList{QString(), texts[DriverTexts::kLockPrompt]});
        for (auto& [dialog, expected] : all) {
            SCOPED_TRACE(std::string(dialog->metaObject()->className()) + " language " +
                         std::to_string(language));
            dialog->show();
            // Waiting until the window is exposed makes geometry and fonts final before anything
            // is measured.
            ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
            EXPECT_EQ(QStringList{dialog->windowTitle()} + Dialogs::LabelTexts(*dialog), expected);
            const auto buttons = dialog->findChildren<QPushButton*>();
            // The lock dialog has its own OK and Cancel texts. Every other dialog must have
            // exactly one button, and it must carry the shared OK text.
            if (auto* lock = qobject_cast<CDlgTiaoPingPw*>(dialog.get())) {
                EXPECT_EQ(lock->okButton()->text(), texts[DriverTexts::kLockOkText]);
                EXPECT_EQ(lock->cancelButton()->text(), texts[DriverTexts::kLockCancelText]);
            } else {
                ASSERT_EQ(buttons.size(), 1);
                EXPECT_TRUE(ok(buttons[0]->text()));
            }
            ExpectTextsFit(*dialog);
            // Pictures are saved only when the variable is set, for example
            // <folder>/CAboutDlg-1.png for the English about box.
            if (!shots.isEmpty()) {
                dialog->grab().save(QStringLiteral("%1/%2-%3.png")
                                        .arg(shots, dialog->metaObject()->className())
                                        .arg(language));
            }
        }
    }
}

}  // namespace

/*
 * Drives the password dialog with typed keys and button clicks. For each attempt it checks what
 * the validator kept in the field, which code went out through sendData, the shared lockState
 * afterwards, whether the dialog stayed visible, and whether the error label showed. The fixture
 * loads the language texts, which the error label is found by, and sets lockState to 1 before each
 * test. run builds a new dialog for each attempt, so only lockState carries from one attempt to
 * the next.
 */
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include "ControlWin.h"
#include "LanguageTexts.h"
#include "ToolCodes.h"
#include "WorkingFolder.h"

namespace {

class ControlWinTest : public ::testing::Test {
protected:
    // Loading the texts is needed here because errorLabel finds its label by text 22 of
    // toolSettings.
    void SetUp() override {
        LanguageTexts::Load(toolSettings);
        lockState = 1;
    }

    struct Attempt {
        int promptKind;
        const char* typed;
        QString fieldAfter;  // what the validator let through
        int code;            // 0: none sent
        int lockStateAfter;
        bool errorShown;
    };

    void run(const Attempt& attempt) {
        ControlWin dialog(attempt.promptKind, nullptr);
        QSignalSpy reports(&dialog, &ControlWin::sendData);
        auto* field = dialog.findChild<QLineEdit*>();
        QTest::keyClicks(field, attempt.typed);
        EXPECT_EQ(field->text(), attempt.fieldAfter) << attempt.typed;
        findButton(dialog, "OK")->click();

        // Exactly one emission is expected when a code is due; the guard keeps first() off an
        // empty spy.
        EXPECT_EQ(reports.count(), attempt.code != 0 ? 1 : 0) << attempt.typed;
        if (attempt.code != 0 && reports.count() == 1) {
            EXPECT_EQ(reports.first().first().toInt(), attempt.code);
        }
        EXPECT_EQ(lockState, attempt.lockStateAfter) << attempt.typed;
        // A refused attempt leaves the dialog open for another try; a sent code closes it.
        EXPECT_EQ(dialog.isVisible(), attempt.code == 0) << attempt.typed;
        EXPECT_EQ(errorLabel(dialog)->isVisible(), attempt.errorShown) << attempt.typed;
    }

    // Matches the exact button text and returns the first button that has it.
    static QPushButton* findButton(QWidget& dialog, const QString& text) {
        for (auto* button : dialog.findChildren<QPushButton*>()) {
            if (button->text() == text) {
                return button;
            }
        }
        return nullptr;
    }
    static QLabel* errorLabel(QWidget& dialog) {
        for (auto* label : dialog.findChildren<QLabel*>()) {
            if (label->text() == toolSettings.text(22)) {
                return label;
            }
        }
        return nullptr;
    }
};

TEST_F(ControlWinTest, PasswordsAndPrompts) {
    // These run in order on the shared lockState. It goes from 1 to 0 after the first attempt and
    // back to 1 after the second. It stays 1 through the two refused attempts. The last one
    // unlocks to 0 because the validator drops '-' and '!'.
    const Attempt attempts[] = {
        {1, "probe481", "probe481", Code::Unlocked, 0, false},
        {0, "mint572", "mint572", Code::Locked, 1, false},
        {1, "mint572", "mint572", 0, 1, true},                    // the lock password never unlocks
        {1, "Probe481", "Probe481", 0, 1, true},                  // case-sensitive
        {1, "probe-481!", "probe481", Code::Unlocked, 0, false},  // '-' '!' refused
    };
    for (const Attempt& attempt : attempts) {
        run(attempt);
    }
    lockState = 0;
    run({0, "probe481", "probe481", 0, 0, true});  // the unlock password never locks
}

TEST_F(ControlWinTest, PromptFollowsTheKindAndCancelSendsNothing) {
    ControlWin unlock(1, nullptr);
    // The prompt is the dialog's first label and follows promptKind: 1 asks for the unlock
    // password, 0 for the lock one.
    EXPECT_TRUE(unlock.findChildren<QLabel*>().first()->text() ==
                "Please enter the unlock password:");
    EXPECT_EQ(ControlWin::instanceFlag, 1);
    ControlWin lock(0, nullptr);
    EXPECT_TRUE(lock.findChildren<QLabel*>().first()->text() == "Please enter the lock password:");

    QSignalSpy reports(&unlock, &ControlWin::sendData);
    QTest::keyClicks(unlock.findChild<QLineEdit*>(), "probe481");
    // Cancel is clicked with a valid password already typed, so nothing is sent even for input
    // that would unlock.
    findButton(unlock, "Cancel")->click();
    EXPECT_FALSE(unlock.isVisible());
    EXPECT_EQ(reports.count(), 0);
    EXPECT_EQ(lockState, 1);
    // At least the fixed 300 x 160, and wide enough that no text is cut off.
    EXPECT_EQ(unlock.height(), 160);
    EXPECT_GE(unlock.width(), 300);
    for (auto* label : unlock.findChildren<QLabel*>()) {
        EXPECT_GE(label->width(), label->sizeHint().width()) << label->text().toStdString();
    }
}

}  // namespace

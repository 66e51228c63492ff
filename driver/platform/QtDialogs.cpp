/*
 * Shows message boxes and dialogs modally, and in report mode also prints one line per window to
 * standard output and closes it as if OK were pressed. In report mode the modal loop still runs,
 * so callers see the same return path as with a real click. The reporting choice is read once,
 * when the object is made.
 */
#include "QtDialogs.h"

#include <QDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <cstdio>

namespace {

void Report(const QString& line) {
    // The flush makes each line reach a reader on a pipe at once, since stdout is block-buffered
    // when it is not a terminal.
    std::printf("%s\n", qPrintable(line));
    std::fflush(stdout);
}

// Closes the dialog as soon as its modal loop runs, the way its default button would.
void AcceptOnceShown(QDialog& dialog) {
    // A zero-delay timer fires only once exec() has started the modal loop. With the dialog as its
    // context object, the timer is dropped if the dialog is destroyed first.
    QTimer::singleShot(0, &dialog, [&dialog] {
        if (auto* box = qobject_cast<QMessageBox*>(&dialog)) {
            // Clicking the box's own OK button gives the same result as a user's click;
            // showMessage always builds its box with that button.
            box->button(QMessageBox::Ok)->click();
        } else {
            dialog.done(QDialog::Accepted);
        }
    });
}

}  // namespace

// Report mode is on only when the variable is set to a non-empty value.
QtDialogs::QtDialogs() : report_(!qEnvironmentVariableIsEmpty("ZARNICDRIVER_UI_REPORT")) {}

void QtDialogs::showMessage(const QString& title, const QString& text, Icon icon) {
    QMessageBox box(icon == Icon::kExclamation ? QMessageBox::Warning : QMessageBox::NoIcon, title,
                    text, QMessageBox::Ok);
    if (report_) {
        Report(QStringLiteral("message: \"%1\" %2").arg(title, text));
        AcceptOnceShown(box);
    }
    box.exec();
}

int QtDialogs::run(QDialog& dialog) {
    if (report_) {
        Report(QStringLiteral("dialog: %1 \"%2\" %3")
                   .arg(QString::fromLatin1(dialog.metaObject()->className()), dialog.windowTitle(),
                        LabelTexts(dialog).join(QStringLiteral(" | "))));
        AcceptOnceShown(dialog);
    }
    return dialog.exec();
}

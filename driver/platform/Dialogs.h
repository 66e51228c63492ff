#pragma once

#include <QString>
#include <QStringList>

class QDialog;

// Modal windows: message boxes and the driver's dialogs.
class Dialogs {
public:
    enum class Icon { kNone, kExclamation };

    virtual ~Dialogs() = default;
    // A message box with an OK button; returns when it is closed.
    virtual void showMessage(const QString& title, const QString& text, Icon icon) = 0;
    // Runs the dialog modally; returns its result (QDialog::Accepted or QDialog::Rejected).
    virtual int run(QDialog& dialog) = 0;

    // The texts the dialog's labels show, in the order of the labels; for reports.
    static QStringList LabelTexts(const QDialog& dialog);
};

#include "OutcomeBox.h"

#include <QTimer>

#include "UiScript.h"

OutcomeBox::OutcomeBox(const QString& text, QWidget* parent)
    : QMessageBox(QMessageBox::Information, QStringLiteral("Corvane"), text, QMessageBox::Ok,
                  parent) {
    // Counted from the first turn of an event loop after it is made: the launcher closes (and
    // waits for its workers) between showing the box and running its loop.
    QTimer::singleShot(0, this, [this] {
        QTimer::singleShot(UiScript::Reporting() ? kReportedShowMs : kShowMs, this,
                           &QMessageBox::accept);
    });
}

/*
 * Opens a self-deleting window-modal box and returns at once; then runs on finished, and not at
 * all once window is destroyed.
 */
#include "OpenMessage.h"

void OpenMessage(QWidget* window, QMessageBox::Icon icon, const QString& text,
                 std::function<void()> then) {
    auto* box = new QMessageBox(icon, QStringLiteral("Corvane"), text, QMessageBox::Ok, window);
    box->setAttribute(Qt::WA_DeleteOnClose);
    QObject::connect(box, &QMessageBox::finished, window, [then = std::move(then)] { then(); });
    box->open();
}

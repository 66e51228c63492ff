#pragma once

#include <QMessageBox>
#include <QString>
#include <functional>

// Shows a message box titled "Corvane" with an OK button over the window, without waiting for
// it (window-modal), and runs `then` once the user has closed it.
void OpenMessage(QWidget* window, QMessageBox::Icon icon, const QString& text,
                 std::function<void()> then);

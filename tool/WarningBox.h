#pragma once

#include <QMessageBox>

// The tool's warning: a box titled "Corvane" with text n of the language table (or a text built
// from it) and an OK button.
class WarningBox : public QMessageBox {
    Q_OBJECT
public:
    explicit WarningBox(int textNumber, QWidget* parent = nullptr);
    // A text made up by the caller (one that names a file, say).
    explicit WarningBox(const QString& text, QWidget* parent = nullptr);
};

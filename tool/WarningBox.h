#pragma once

#include <QMessageBox>

// The tool's warning: a box titled "Corvane" with text n of the language table and an OK button.
class WarningBox : public QMessageBox {
    Q_OBJECT
public:
    explicit WarningBox(int textNumber, QWidget* parent = nullptr);
};

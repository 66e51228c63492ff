#include "WarningBox.h"

#include "ToolSettings.h"

WarningBox::WarningBox(int textNumber, QWidget* parent)
    : QMessageBox(QMessageBox::Warning, QStringLiteral("Corvane"), toolSettings.text(textNumber),
                  QMessageBox::Ok, parent) {}

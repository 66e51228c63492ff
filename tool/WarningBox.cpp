/*
 * Builds the warning box; the numbered form fetches its text from toolSettings and hands it to the
 * text form.
 */
#include "WarningBox.h"

#include "ToolSettings.h"

WarningBox::WarningBox(int textNumber, QWidget* parent)
    : WarningBox(toolSettings.text(textNumber), parent) {}

WarningBox::WarningBox(const QString& text, QWidget* parent)
    : QMessageBox(QMessageBox::Warning, QStringLiteral("Corvane"), text, QMessageBox::Ok, parent) {}

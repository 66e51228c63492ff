#pragma once

#include "TextDialog.h"

class DriverTexts;

// The about dialog: the driver's name and version.
class CAboutDlg : public TextDialog {
    Q_OBJECT
public:
    explicit CAboutDlg(const DriverTexts& texts, QWidget* parent = nullptr);
};

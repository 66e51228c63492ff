#pragma once

#include "TextDialog.h"

class DriverTexts;

// The notice that a driver is already running, shown by a second start.
class CMYDialogAbout : public TextDialog {
    Q_OBJECT
public:
    explicit CMYDialogAbout(const DriverTexts& texts, QWidget* parent = nullptr);
};

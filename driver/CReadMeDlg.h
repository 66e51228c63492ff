#pragma once

#include "TextDialog.h"

class DriverTexts;

// The read-me dialog: what to know before using the frame.
class CReadMeDlg : public TextDialog {
    Q_OBJECT
public:
    explicit CReadMeDlg(const DriverTexts& texts, QWidget* parent = nullptr);
};

#pragma once

#include "Dialogs.h"

// Message boxes and dialogs on screen. When ZARNICDRIVER_UI_REPORT is set (unattended runs such
// as tests), each window is reported on standard output when it shows and then closed at once
// as if OK were pressed:
//   message: "<title>" <text>
//   dialog: <class> "<title>" <text of each label, separated by " | ">
class QtDialogs : public Dialogs {
public:
    QtDialogs();
    void showMessage(const QString& title, const QString& text, Icon icon) override;
    int run(QDialog& dialog) override;

private:
    bool report_;
};

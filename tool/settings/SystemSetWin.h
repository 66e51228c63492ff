#pragma once

#include <QDialog>
#include <vector>

#include "SystemSettingsRecord.h"

class QRadioButton;

// Lets the user tell the frame which host system it serves. Reports code 17 when it closes.
class SystemSetWin : public QDialog {
    Q_OBJECT
public:
    static int instanceFlag;

    explicit SystemSetWin(QWidget* parent);

signals:
    void sendData(int code);

public slots:
    void checkChange();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    struct Choice {
        QRadioButton* button;
        SystemSettingsRecord::Host host;
    };
    void checkStoredChoice();
    SystemSettingsRecord::Host checkedHost() const;

    std::vector<Choice> choices_;
};

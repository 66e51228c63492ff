#pragma once

#include <QDialog>
#include <memory>
#include <vector>

#include "SystemSettingsRecord.h"

class BusyCursor;
class QPushButton;
class QRadioButton;
class SystemSetThread;

// Lets the user tell the frame which host system it serves. OK stores the choice on a worker and
// closes once it is stored; a store that failed is shown and reported (code 19) first. Reports
// code 17 when it closes.
class SystemSetWin : public QDialog {
    Q_OBJECT
public:
    static int instanceFlag;

    explicit SystemSetWin(QWidget* parent);
    ~SystemSetWin() override;

signals:
    void sendData(int code);

public slots:
    void checkChange();
    // From the worker: outcome is a StoreOutcome.
    void storedSlot(int outcome);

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
    QPushButton* okButton_;
    SystemSetThread* worker_;
    std::unique_ptr<BusyCursor> busy_;
};

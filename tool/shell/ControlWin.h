#pragma once

#include <QDialog>
#include <QPointer>

class QLabel;
class QLineEdit;

// 1 locked (the state at start), 0 unlocked; changed only by ControlWin.
extern int lockState;

// The password dialog of the access lock. Kind 1 asks for the unlock password, any other kind
// for the lock password. Reports code 4 (now unlocked) or 5 (now locked) through sendData.
class ControlWin : public QDialog {
    Q_OBJECT
public:
    static int instanceFlag;

    ControlWin(int promptKind, QWidget* parent);

    // Opens the dialog that changes the current lock state, in place of the one current holds
    // (deleted when the instance flag says one was made). current then holds the new dialog.
    static ControlWin* OpenFor(QWidget* opener, QPointer<ControlWin>& current);

signals:
    void sendData(int code);

public slots:
    void OKSlot();

private:
    const QString unlockPassword_ = QStringLiteral("probe481");
    const QString lockPassword_ = QStringLiteral("mint572");
    const int promptKind_;
    QLabel* promptLabel_;
    QLineEdit* passwordField_;
    QLabel* errorLabel_;
};

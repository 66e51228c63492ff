#include "ControlWin.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegExpValidator>
#include <algorithm>

#include "ToolCodes.h"
#include "ToolSettings.h"

int lockState = 1;
int ControlWin::instanceFlag = 0;

ControlWin::ControlWin(int promptKind, QWidget* parent) : QDialog(parent), promptKind_(promptKind) {
    instanceFlag = 1;
    setAutoFillBackground(true);
    setStyleSheet("QDialog{background-color:rgb(255,255,255);}");

    promptLabel_ = new QLabel(
        toolSettings.text(promptKind == 1 ? Text::UnlockPrompt : Text::LockPrompt), this);
    promptLabel_->setGeometry(20, 10, 300, 30);
    promptLabel_->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);

    passwordField_ = new QLineEdit(this);
    passwordField_->setGeometry(20, 50, 200, 30);
    passwordField_->setEchoMode(QLineEdit::Password);
    passwordField_->setValidator(
        new QRegExpValidator(QRegExp("[A-Za-z_0-9]+", Qt::CaseSensitive), passwordField_));

    errorLabel_ = new QLabel(toolSettings.text(Text::WrongPassword), this);
    errorLabel_->setGeometry(20, 80, 300, 30);
    errorLabel_->setStyleSheet("color:rgb(255,0,0)");
    errorLabel_->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    errorLabel_->hide();

    auto* ok = new QPushButton(toolSettings.text(Text::Ok), this);
    ok->setGeometry(20, 120, 100, 30);
    connect(ok, &QPushButton::clicked, this, &ControlWin::OKSlot);
    auto* cancel = new QPushButton(toolSettings.text(Text::Cancel), this);
    cancel->setGeometry(180, 120, 100, 30);
    connect(cancel, &QPushButton::clicked, this, &ControlWin::close);

    // The layout is 300 pixels wide; with a large font or a long translation the window grows so
    // the prompt and the error text are never cut off.
    const int textWidth =
        std::max(promptLabel_->sizeHint().width(), errorLabel_->sizeHint().width());
    const int windowWidth = std::max(300, 20 + textWidth + 20);
    promptLabel_->resize(windowWidth - 20, 30);
    errorLabel_->resize(windowWidth - 20, 30);
    resize(windowWidth, 160);
    show();
}

ControlWin* ControlWin::OpenFor(QWidget* opener, QPointer<ControlWin>& current) {
    if (instanceFlag != 0) {
        instanceFlag = 0;
        delete current;
    }
    current = new ControlWin(lockState == 1 ? 1 : 0, opener);
    return current;
}

void ControlWin::OKSlot() {
    const QString entered = passwordField_->text();
    if (promptKind_ == 1 && entered == unlockPassword_) {
        lockState = 0;
        emit sendData(Code::Unlocked);
        close();
    } else if (promptKind_ != 1 && entered == lockPassword_) {
        lockState = 1;
        emit sendData(Code::Locked);
        close();
    } else {
        errorLabel_->show();
    }
}

#pragma once

#include <QDialog>

class Dialogs;
class DriverTexts;
class IniFile;
class QLabel;
class QLineEdit;
class QPushButton;

// The leveling lock in front of the signal and optical-axis adjustment. The password comes from
// "LevelingPw.dat" (beside the program, or where the driver's shipped files are installed), read
// anew each time the dialog opens; the driver never writes that file.
class CDlgTiaoPingPw : public QDialog {
    Q_OBJECT
public:
    static constexpr const char* kPasswordFileName = "LevelingPw.dat";

    // The password the file asks for: "5826" without the file, "锦鲤" when the file lacks the
    // key (or is no INI file at all), else the key's value, which may be empty.
    static QString ExpectedPassword(IniFile& ini, const QString& passwordFile);

    // messageTitle: the title of the box that refuses a wrong password.
    CDlgTiaoPingPw(const DriverTexts& texts, IniFile& ini, Dialogs& dialogs,
                   const QString& passwordFile, const QString& messageTitle,
                   QWidget* parent = nullptr);

    // 1 once the right password was given, else 0.
    int passwordResult() const { return passwordResult_; }

    QLineEdit* passwordEdit() const { return edit_; }
    QPushButton* okButton() const { return ok_; }
    QPushButton* cancelButton() const { return cancel_; }

public slots:
    // Ends the dialog only for the right password; a wrong one is refused with a message and
    // the dialog stays for another try.
    void accept() override;

private:
    Dialogs& dialogs_;
    QString failureMessage_;
    QString messageTitle_;
    QString passwordFile_;
    QString expectedPassword_;
    int passwordResult_ = 0;
    QLabel* prompt_;
    QLineEdit* edit_;
    QPushButton* ok_;
    QPushButton* cancel_;
};

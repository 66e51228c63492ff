#pragma once

#include <QDialog>
#include <QRect>
#include <QSize>

class QLabel;
class QPushButton;

// A dialog that shows one text and an OK button; the layout is in dialog units.
class TextDialog : public QDialog {
    Q_OBJECT
public:
    struct Layout {
        QSize size;
        QRect text;
        QRect ok;
        Qt::Alignment alignment;
    };

    TextDialog(const QString& title, const QString& text, const QString& okText,
               const Layout& layout, QWidget* parent = nullptr);

    QLabel* textLabel() const { return text_; }
    QPushButton* okButton() const { return ok_; }

private:
    // Places a control given in dialog units.
    void place(QWidget* control, const QRect& units) const;

    QLabel* text_;
    QPushButton* ok_;
};

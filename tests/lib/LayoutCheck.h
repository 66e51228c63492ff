#pragma once

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStringList>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionComboBox>
#include <QWidget>

// Finds what a user could not read in a window as it stands: visible sibling widgets that lie on
// each other, widgets that stick out of their parent, and texts that do not fit the part of
// their widget where the style draws them (measured with the widget's own font). A plain
// QWidget that a sibling lies wholly within is that sibling's backdrop (a coloured panel), not an
// overlap. Controls that scroll their content (text boxes, lists) are not looked into.
namespace LayoutCheck {

namespace detail {

inline QString Name(const QWidget* widget) {
    QString name = QString::fromLatin1(widget->metaObject()->className());
    if (!widget->objectName().isEmpty()) {
        name += " " + widget->objectName();
    }
    if (const auto* button = qobject_cast<const QAbstractButton*>(widget)) {
        name += " \"" + button->text() + "\"";
    } else if (const auto* label = qobject_cast<const QLabel*>(widget)) {
        name += " \"" + label->text() + "\"";
    }
    return name;
}

inline bool Shown(const QWidget* widget) {
    return !widget->isHidden() && !widget->isWindow();
}

inline bool IsBackdrop(const QWidget* widget) {
    return widget->metaObject() == &QWidget::staticMetaObject;
}

// Every child of these is part of the control itself.
inline bool IsWholeControl(const QWidget* widget) {
    return qobject_cast<const QAbstractSpinBox*>(widget) != nullptr ||
           qobject_cast<const QComboBox*>(widget) != nullptr ||
           qobject_cast<const QAbstractScrollArea*>(widget) != nullptr ||
           qobject_cast<const QLineEdit*>(widget) != nullptr ||
           qobject_cast<const QAbstractButton*>(widget) != nullptr;
}

inline QString SizeText(const QSize& needed, const QRect& room) {
    return QString("needs %1 x %2, has %3 x %4")
        .arg(needed.width())
        .arg(needed.height())
        .arg(room.width())
        .arg(room.height());
}

// The text of a button within the area the style leaves it.
inline QString ButtonTextProblem(const QAbstractButton* button) {
    if (button->text().isEmpty()) {
        return {};
    }
    QStyleOptionButton option;
    option.initFrom(button);
    option.text = button->text();
    option.icon = button->icon();
    option.iconSize = button->iconSize();
    QStyle::SubElement area = QStyle::SE_PushButtonContents;
    if (qobject_cast<const QCheckBox*>(button) != nullptr) {
        area = QStyle::SE_CheckBoxContents;
    } else if (qobject_cast<const QRadioButton*>(button) != nullptr) {
        area = QStyle::SE_RadioButtonContents;
    }
    const QRect room = button->style()->subElementRect(area, &option, button);
    const QSize needed = button->fontMetrics().size(Qt::TextShowMnemonic, button->text());
    if (needed.width() > room.width() || needed.height() > room.height()) {
        return SizeText(needed, room);
    }
    return {};
}

inline QString LabelTextProblem(const QLabel* label) {
    if (label->text().isEmpty()) {
        return {};
    }
    const int margin = label->margin();
    const QRect room = label->contentsRect().adjusted(margin, margin, -margin, -margin);
    const QFontMetrics metrics = label->fontMetrics();
    QSize needed = metrics.size(0, label->text());
    if (label->wordWrap()) {
        const QRect wrapped = metrics.boundingRect(QRect(0, 0, room.width(), 100000),
                                                   Qt::TextWordWrap, label->text());
        needed = wrapped.size();
    }
    if (needed.width() > room.width() || needed.height() > room.height()) {
        return SizeText(needed, room);
    }
    return {};
}

// The longest value of a number box within its edit field, and each entry of a list box
// within the field that shows the chosen one. The edit field keeps a small inner margin.
inline QString FieldTextProblem(const QWidget* control, const QRect& field,
                                const QStringList& texts) {
    constexpr int kInnerMargin = 4;
    const QFontMetrics metrics = control->fontMetrics();
    for (const QString& text : texts) {
        const QSize needed(metrics.horizontalAdvance(text) + kInnerMargin, metrics.height());
        if (needed.width() > field.width() || needed.height() > field.height()) {
            return "\"" + text + "\" " + SizeText(needed, field);
        }
    }
    return {};
}

inline QString TextProblem(const QWidget* widget) {
    if (const auto* button = qobject_cast<const QAbstractButton*>(widget)) {
        return ButtonTextProblem(button);
    }
    if (const auto* label = qobject_cast<const QLabel*>(widget)) {
        return LabelTextProblem(label);
    }
    if (const auto* box = qobject_cast<const QSpinBox*>(widget)) {
        const QLineEdit* field = box->findChild<QLineEdit*>();
        return FieldTextProblem(box, field->contentsRect(),
                                {box->prefix() + QString::number(box->minimum()) + box->suffix(),
                                 box->prefix() + QString::number(box->maximum()) + box->suffix()});
    }
    if (const auto* list = qobject_cast<const QComboBox*>(widget)) {
        QStyleOptionComboBox option;
        option.initFrom(list);
        option.editable = list->isEditable();
        const QRect field = list->style()->subControlRect(QStyle::CC_ComboBox, &option,
                                                          QStyle::SC_ComboBoxEditField, list);
        QStringList items;
        for (int item = 0; item < list->count(); ++item) {
            items.append(list->itemText(item));
        }
        return FieldTextProblem(list, field, items);
    }
    if (const auto* field = qobject_cast<const QLineEdit*>(widget)) {
        // Any length of text scrolls; one line of it must show whole.
        const int needed = field->fontMetrics().height();
        if (needed > field->contentsRect().height()) {
            return QString("a line needs %1, has %2")
                .arg(needed)
                .arg(field->contentsRect().height());
        }
    }
    return {};
}

inline void Walk(const QWidget* parent, QStringList& problems) {
    QList<const QWidget*> shown;
    for (const QObject* object : parent->children()) {
        const auto* child = qobject_cast<const QWidget*>(object);
        if (child != nullptr && Shown(child)) {
            shown.append(child);
        }
    }
    for (int i = 0; i < shown.size(); ++i) {
        const QWidget* child = shown[i];
        if (!parent->rect().contains(child->geometry())) {
            problems.append(Name(child) + " sticks out of " + Name(parent));
        }
        const QString text = TextProblem(child);
        if (!text.isEmpty()) {
            problems.append(Name(child) + ": text does not fit, " + text);
        }
        for (int j = i + 1; j < shown.size(); ++j) {
            const QWidget* other = shown[j];
            const QRect common = child->geometry() & other->geometry();
            if (common.isEmpty()) {
                continue;
            }
            const bool onBackdrop = (IsBackdrop(child) && common == other->geometry()) ||
                                    (IsBackdrop(other) && common == child->geometry());
            if (!onBackdrop) {
                problems.append(Name(child) + " overlaps " + Name(other));
            }
        }
        if (!IsWholeControl(child)) {
            Walk(child, problems);
        }
    }
}

}  // namespace detail

// What does not show whole in the window, one line each; empty when everything does.
inline QStringList Problems(const QWidget* window) {
    QStringList problems;
    detail::Walk(window, problems);
    return problems;
}

}  // namespace LayoutCheck

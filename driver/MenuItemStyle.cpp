/*
 * Overrides menu-item painting and sizing for the items isOurs accepts and hands everything else
 * to the proxied style. drawControl and sizeFromContents use the same test, so every item painted
 * here also gets the fixed size.
 */
#include "MenuItemStyle.h"

#include <QPainter>
#include <QStyleOptionMenuItem>

MenuItemStyle::MenuItemStyle(QString plainText) : plainText_(std::move(plainText)) {}

bool MenuItemStyle::isOurs(const QStyleOption* option) const {
    const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
    // An empty plainText_ exempts no item, so every item that is not a separator is drawn here.
    return item != nullptr && item->menuItemType != QStyleOptionMenuItem::Separator &&
           (plainText_.isEmpty() || item->text != plainText_);
}

void MenuItemStyle::drawControl(ControlElement element, const QStyleOption* option,
                                QPainter* painter, const QWidget* widget) const {
    if (element != CE_MenuItem || !isOurs(option)) {
        QProxyStyle::drawControl(element, option, painter, widget);
        return;
    }
    const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
    // Selection swaps the colours: highlight background with window-coloured text, otherwise
    // window background with window-text colour.
    const bool selected = (item->state & State_Selected) != 0;
    const QRect& rect = item->rect;
    // Saving and restoring keeps the pen set below from reaching whatever the painter draws next.
    painter->save();
    painter->fillRect(rect, item->palette.color(selected ? QPalette::Highlight : QPalette::Window));
    if (!item->icon.isNull()) {
        item->icon.paint(painter, QRect(rect.left() + 2, rect.top() + 7, 15, 15));
    }
    painter->setPen(item->palette.color(selected ? QPalette::Window : QPalette::WindowText));
    painter->drawText(rect.adjusted(18, 4, 0, 0), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine,
                      item->text);
    painter->restore();
}

QSize MenuItemStyle::sizeFromContents(ContentsType type, const QStyleOption* option,
                                      const QSize& size, const QWidget* widget) const {
    if (type == CT_MenuItem && isOurs(option)) {
        return {kItemWidth, kItemHeight};
    }
    return QProxyStyle::sizeFromContents(type, option, size, widget);
}

#pragma once

#include <QProxyStyle>

// Paints the tray menu's items the driver's own way: every item 170 x 24 pixels, filled with the
// menu colour (the highlight colour while selected), its icon at 15 x 15 pixels two pixels from
// the left, its text beside it. Separators and the item with the text `plainText` are left to
// the desktop's style.
class MenuItemStyle : public QProxyStyle {
    Q_OBJECT
public:
    static constexpr int kItemWidth = 170;
    static constexpr int kItemHeight = 24;

    explicit MenuItemStyle(QString plainText);
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override;
    QSize sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                           const QWidget* widget) const override;

private:
    bool isOurs(const QStyleOption* option) const;

    QString plainText_;
};

/*
 * Shows a fixed 170×48 widget whose picture is scaled to fill the whole widget, with no regard for
 * aspect ratio.
 */
#include "BannerItem.h"

#include <QPainter>

BannerItem::BannerItem(QImage image, QWidget* parent) : QWidget(parent), image_(std::move(image)) {
    setFixedSize(kWidth, kHeight);
}

void BannerItem::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.drawImage(rect(), image_);
}

#pragma once

#include <QImage>
#include <QWidget>

// The banner at the top of the tray menu: the current banner picture stretched over the item.
class BannerItem : public QWidget {
    Q_OBJECT
public:
    static constexpr int kWidth = 170;
    static constexpr int kHeight = 48;

    explicit BannerItem(QImage image, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage image_;
};

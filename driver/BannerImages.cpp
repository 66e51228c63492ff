/*
 * Fills the banner list from numbered PNG files in a folder, decoding each one with the given
 * ImageDecoder and falling back to the picture in the resources. load() clears the list first, so
 * calling it again replaces the list.
 */
#include "BannerImages.h"

#include <QDebug>
#include <QDir>
#include <QFileInfo>

#include "platform/ImageDecoder.h"

QImage BannerImages::BuiltIn() {
    return QImage(QStringLiteral(":/driver/banner.png"));
}

void BannerImages::load(ImageDecoder& decoder, const QString& folder) {
    images_.clear();
    if (QDir(folder).exists()) {
        // Numbering starts at 1 and stops at the first gap: with bk1, bk2 and bk4 present, only
        // two pictures load.
        for (int n = 1;; ++n) {
            const QString path = QDir(folder).filePath(QStringLiteral("bk%1.png").arg(n));
            if (!QFileInfo::exists(path)) {
                break;
            }
            QImage image = decoder.decodePng(path);
            if (image.isNull()) {
                qDebug() << "not a PNG picture, the built-in banner takes its place:" << path;
                image = BuiltIn();
            }
            images_.push_back(image);
        }
    }
    if (images_.empty()) {
        qDebug() << "no banner pictures in" << folder << "- the built-in banner is used";
        images_.push_back(BuiltIn());
    } else {
        qDebug() << "banner pictures:" << images_.size() << "from" << folder;
    }
}

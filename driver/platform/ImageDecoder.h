#pragma once

#include <QImage>
#include <QString>

// Pictures from files.
class ImageDecoder {
public:
    virtual ~ImageDecoder() = default;
    // The PNG file's picture at its own size; a null image when the file cannot be decoded.
    virtual QImage decodePng(const QString& path) = 0;
};

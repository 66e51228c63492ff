/*
 * Decodes the file at the path as PNG with QImage; a null image when it cannot be read.
 */
#include "QtImageDecoder.h"

QImage QtImageDecoder::decodePng(const QString& path) {
    return QImage(path, "PNG");
}

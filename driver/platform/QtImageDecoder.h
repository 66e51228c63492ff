/*
 * Image decoding done by QImage, with the format fixed to PNG.
 */
#pragma once

#include "ImageDecoder.h"

class QtImageDecoder : public ImageDecoder {
public:
    QImage decodePng(const QString& path) override;
};

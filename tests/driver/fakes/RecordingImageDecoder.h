#pragma once

#include <QStringList>

#include "platform/ImageDecoder.h"
#include "platform/QtImageDecoder.h"

// Decodes as the program does and records which files it was asked for.
class RecordingImageDecoder : public ImageDecoder {
public:
    QImage decodePng(const QString& path) override {
        decoded << path;
        return QtImageDecoder().decodePng(path);
    }
    QStringList decoded;
};

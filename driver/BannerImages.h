#pragma once

#include <QImage>
#include <QString>
#include <vector>

class ImageDecoder;

// The banner pictures of the tray menu: index n is the file "bk<n+1>.png" of the banner folder.
// The list is never empty once loaded, so there is always a current banner to draw.
class BannerImages {
public:
    // The picture the driver carries in itself.
    static QImage BuiltIn();

    // Reads bk1.png, bk2.png, ... from the folder and stops at the first number without a file.
    // A file that does not decode keeps its place with the built-in picture; without a folder or
    // without bk1.png the list holds only the built-in picture.
    void load(ImageDecoder& decoder, const QString& folder);
    void clear() { images_.clear(); }

    int count() const { return static_cast<int>(images_.size()); }
    const QImage& at(int index) const { return images_.at(static_cast<size_t>(index)); }

private:
    std::vector<QImage> images_;
};

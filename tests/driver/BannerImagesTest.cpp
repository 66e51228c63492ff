// The banner pictures: which files load, in which order, and what stands in for missing ones.
#include <gtest/gtest.h>

#include "QtPrinters.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "BannerImages.h"
#include "fakes/RecordingImageDecoder.h"

namespace {

// A picture whose width tells which file it came from.
void WritePicture(const QString& path, int width) {
    // The height is fixed at 5, so the width alone tells the files apart.
    QImage image(width, 5, QImage::Format_RGB32);
    image.fill(Qt::blue);
    image.save(path, "PNG");
}

TEST(BannerImagesTest, LoadsFromBk1UntilTheFirstMissingNumber) {
    const QSize builtIn = BannerImages::BuiltIn().size();
    // The -1 entries are compared with the built-in banner's size, so an empty size would make
    // those checks pass for the wrong reason.
    ASSERT_FALSE(builtIn.isEmpty()) << "the built-in banner is compiled in";
    // Each case gives the files to write, whether the folder exists, and the widths of the loaded
    // images in order.
    const struct {
        const char* name;
        std::vector<std::pair<const char*, int>> files;  // width 0: not a PNG picture
        bool folder;
        std::vector<int> widths;  // -1: the built-in banner
    } cases[] = {
        {"bk1, bk2 and bk4: two pictures",
         {{"bk1.png", 11}, {"bk2.png", 12}, {"bk4.png", 14}},
         true,
         {11, 12}},
        {"no banner folder", {}, false, {-1}},
        {"empty folder", {}, true, {-1}},
        {"no bk1", {{"bk2.png", 12}}, true, {-1}},
        {"bk1 not a picture keeps its place", {{"bk1.png", 0}, {"bk2.png", 12}}, true, {-1, 12}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        const QString folder = dir.filePath("bk");
        // Without this step, load is given a path to a folder that does not exist.
        if (c.folder) {
            QDir().mkpath(folder);
        }
        for (const auto& [name, width] : c.files) {
            const QString path = folder + '/' + name;
            if (width == 0) {
                QFile out(path);
                out.open(QIODevice::WriteOnly);
                out.write("not a picture");
            } else {
                WritePicture(path, width);
            }
        }
        RecordingImageDecoder decoder;
        BannerImages banners;
        // The folder is passed with a trailing slash.
        banners.load(decoder, folder + '/');
        ASSERT_EQ(banners.count(), static_cast<int>(c.widths.size()));
        for (int i = 0; i < banners.count(); ++i) {
            EXPECT_EQ(banners.at(i).size(), c.widths[i] < 0 ? builtIn : QSize(c.widths[i], 5))
                << "image " << i;
        }
        // The decoder records each name it is asked to read. With bk3 missing, loading must stop
        // before it ever reaches bk4.
        EXPECT_FALSE(decoder.decoded.join(' ').contains("bk4")) << "bk4 is never read";
    }
}

}  // namespace

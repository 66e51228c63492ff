// Where the programs find their shipped files: beside the program (the build tree), else in
// ../share/<program>/ (the installed layout).
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "ShippedFiles.h"

namespace {

// Each case starts from an empty prefix holding only bin/, creates the listed entries and asks
// Locate for the name, with bin as the program's folder and corvane as the program. The last two
// cases show that when nothing fits, the path beside the program comes back even though no such
// file exists.
TEST(ShippedFilesTest, BesideTheProgramFirstThenTheSharedFolder) {
    const struct {
        const char* name;
        std::vector<const char*> present;  // below the prefix; a trailing '/' makes a folder
        const char* wanted;
        const char* found;  // below the prefix
    } cases[] = {
        {"build tree: beside the program",
         {"bin/language.lang"},
         "language.lang",
         "bin/language.lang"},
        {"installed",
         {"share/corvane/language.lang"},
         "language.lang",
         "share/corvane/language.lang"},
        {"both: the one beside the program",
         {"bin/language.lang", "share/corvane/language.lang"},
         "language.lang",
         "bin/language.lang"},
        {"a folder, installed", {"share/corvane/bk/"}, "bk", "share/corvane/bk"},
        {"another program's folder does not count",
         {"share/zarnicdriver/language.lang"},
         "language.lang",
         "bin/language.lang"},
        {"nowhere: the place beside the program", {}, "language.lang", "bin/language.lang"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh temporary prefix per case keeps one case's files from being seen by the next; it
        // is removed when the iteration ends.
        QTemporaryDir prefix;
        const QDir root(prefix.path());
        root.mkpath("bin");
        for (const char* path : c.present) {
            const QString name = QString::fromLatin1(path);
            if (name.endsWith('/')) {
                root.mkpath(name);
            } else {
                // QFile cannot open a file in a folder that does not exist, so the parent is made
                // first; opening for writing leaves an empty file, and only its presence matters.
                root.mkpath(QFileInfo(root.filePath(name)).path());
                QFile file(root.filePath(name));
                ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            }
        }
        EXPECT_EQ(ShippedFiles::Locate(root.filePath("bin"), "corvane", c.wanted).toStdString(),
                  root.filePath(c.found).toStdString());
    }
}

}  // namespace

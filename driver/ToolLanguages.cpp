#include "ToolLanguages.h"

#include <QFileInfo>

#include "LanguageFile.h"
#include "LanguageIdentity.h"
#include "ShippedFiles.h"

ToolLanguages::ToolLanguages(const QString& localDataFolder, const QString& driverFolder) {
    const QString name = QString::fromLatin1(kFileName);
    const QString copy = localDataFolder + '/' + kToolDataFolder + '/' + name;
    // The tool the driver starts is the one beside it; a link there leads to its real folder.
    const QFileInfo tool(driverFolder + '/' + kToolProgram);
    const QString toolFolder =
        tool.exists() ? QFileInfo(tool.canonicalFilePath()).path() : driverFolder;
    const QString shipped =
        ShippedFiles::Locate(toolFolder, QString::fromLatin1(kToolProgram), name);
    for (const QString& candidate : {copy, shipped}) {
        if (QFileInfo(candidate).isFile()) {
            file_ = candidate;
            return;
        }
    }
}

int ToolLanguages::numberOf(const QString& name, int position) const {
    const QString identity = LanguageIdentity::OfName(name);
    if (!file_.isEmpty()) {
        return LanguageIdentity::IndexIn(LanguageFile(file_).languageNames(), identity);
    }
    // Without a file the tool's own order stands (English first, as its built-in texts are); a
    // language the tool does not ship keeps the driver's position.
    const int shipped =
        LanguageIdentity::IndexIn({QStringLiteral("English"), QStringLiteral("Chinese")}, identity);
    return shipped >= 0 ? shipped : position;
}

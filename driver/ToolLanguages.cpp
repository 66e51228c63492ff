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
    if (file_.isEmpty()) {
        return position;
    }
    return LanguageIdentity::IndexIn(LanguageFile(file_).languageNames(),
                                     LanguageIdentity::OfName(name));
}

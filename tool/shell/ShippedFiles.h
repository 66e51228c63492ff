#pragma once

#include <QString>

// Where a program finds the files shipped with it (language files, pictures): beside the program,
// as in the build tree, or in "../share/<program>/" from the program's folder, as installed
// (/usr/bin/corvane reads /usr/share/corvane/). Both programs, the tool and the driver, use it.
namespace ShippedFiles {

// The path of NAME, a file or a folder: programFolder/NAME when it exists, else
// programFolder/../share/PROGRAM/NAME when that exists, else programFolder/NAME.
QString Locate(const QString& programFolder, const QString& program, const QString& name);

}  // namespace ShippedFiles

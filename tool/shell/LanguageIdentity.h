#pragma once

#include <QString>
#include <QStringList>

// What language a language file's display name stands for. The tool and the driver each list
// their languages in their own order (and users keep their copies of both files), so the two
// programs agree on a language by what it is, never by its position.
namespace LanguageIdentity {

// "zh" for the names of Chinese, "en" for those of English (in either language); any other name
// stands for itself, trimmed and in lower case, so that a language a user adds to both files
// under one name matches too. Empty for an empty name.
QString OfName(const QString& name);
// The desktop's language from LC_ALL, LC_MESSAGES or LANG (the first that is set): "zh" for
// Chinese (zh...), else "en".
QString OfDesktop();
// Position of the first name that stands for the language; -1 when none does.
int IndexIn(const QStringList& names, const QString& identity);

}  // namespace LanguageIdentity

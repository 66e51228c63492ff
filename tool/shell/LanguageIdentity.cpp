/*
 * Maps display names and the desktop locale onto short language identities, so two differently
 * ordered name lists can be matched by meaning rather than by position.
 */
#include "LanguageIdentity.h"

#include <QByteArray>

namespace LanguageIdentity {

namespace {

struct KnownName {
    const char* name;  // in lower case
    const char* identity;
};

// The names the shipped language files use, with the usual other spellings.
constexpr KnownName kKnownNames[] = {
    {"中文", "zh"},
    {"简体中文", "zh"},
    {"汉语", "zh"},
    {"chinese", "zh"},
    {"simplified chinese", "zh"},
    {"english", "en"},
    {"英文", "en"},
    {"英语", "en"},
};

}  // namespace

QString OfName(const QString& name) {
    const QString key = name.trimmed().toLower();
    for (const KnownName& known : kKnownNames) {
        if (key == QString::fromUtf8(known.name)) {
            return QString::fromLatin1(known.identity);
        }
    }
    // An unknown name is returned as its trimmed lower-case form, so it matches only the same
    // spelling.
    return key;
}

QString OfDesktop() {
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const QByteArray value = qgetenv(variable);
        if (!value.isEmpty()) {
            // The first non-empty variable decides alone: LC_ALL=C gives "en" even when LANG
            // starts with zh.
            return value.startsWith("zh") ? QStringLiteral("zh") : QStringLiteral("en");
        }
    }
    return QStringLiteral("en");
}

int IndexIn(const QStringList& names, const QString& identity) {
    // Without this check, an empty identity would match any empty name, since OfName gives empty
    // for it.
    if (identity.isEmpty()) {
        return -1;
    }
    for (int i = 0; i < names.size(); ++i) {
        if (OfName(names[i]) == identity) {
            return i;
        }
    }
    return -1;
}

}  // namespace LanguageIdentity

// The INI module on disk: what a read returns for each way a file can state (or lack) a key,
// and that a write changes only its own key.
#include <gtest/gtest.h>

#include "QtPrinters.h"

#include <QFile>
#include <QTemporaryDir>

#include "platform/LinuxIniFile.h"

namespace {

// Each row writes its content to a real file in a temporary folder, so the reads and writes go
// through the disk.
class IniFileTest : public ::testing::Test {
protected:
    // Rows reuse t.ini and overwrite it. A different name lets a second file exist beside it, as
    // pair.ini does.
    QString file(const QByteArray& content, const QString& name = QStringLiteral("t.ini")) {
        const QString path = dir_.filePath(name);
        QFile out(path);
        out.open(QIODevice::WriteOnly | QIODevice::Truncate);
        out.write(content);
        return path;
    }
    // Raw bytes are read so the write tests can compare line endings and the byte-order mark
    // exactly.
    static QByteArray contentOf(const QString& path) {
        QFile in(path);
        in.open(QIODevice::ReadOnly);
        return in.readAll();
    }
    QString missing() const { return dir_.filePath(QStringLiteral("missing.ini")); }

    QTemporaryDir dir_;
    LinuxIniFile ini_;
};

// The content is a QByteArray so a row can hold any bytes, including NULs; the PNG row passes
// length 12 because its literal contains \0.
struct ReadCase {
    const char* name;
    QByteArray content;
    const char* section;
    const char* key;
    const char* expected;  // with the fallback "FB"
};

// The rows set out the read rules. Section and key names ignore case, and blanks around them are
// trimmed. One matching pair of quotes is stripped. An empty value is returned as it is. The first
// section and the first key of a name win. Lines starting with ';' and keys before any section are
// ignored. Only the first '=' splits a line. CRLF and a leading byte-order mark are accepted.
TEST_F(IniFileTest, ReadStringFollowsTheFile) {
    const ReadCase cases[] = {
        {"plain", "[S]\nk=v\n", "S", "k", "v"},
        {"names ignore case", "[Sec]\nKey=v\n", "sEC", "kEY", "v"},
        {"blanks around name and value", "  [ S ]  \n  k  =  a b  \n", "S", "k", "a b"},
        {"one pair of quotes", "[S]\nk=\"a b\"\n", "S", "k", "a b"},
        {"single quotes", "[S]\nk='x'\n", "S", "k", "x"},
        {"unmatched quote stays", "[S]\nk=\"x\n", "S", "k", "\"x"},
        {"empty value is not the fallback", "[S]\nk=\n", "S", "k", ""},
        {"missing key", "[S]\nother=1\n", "S", "k", "FB"},
        {"missing section", "[T]\nk=v\n", "S", "k", "FB"},
        {"key of another section", "[T]\nk=t\n[S]\nj=s\n", "S", "k", "FB"},
        {"first section of a name counts", "[S]\nk=1\n[S]\nk=2\n", "S", "k", "1"},
        {"first key counts", "[S]\nk=1\nk=2\n", "S", "k", "1"},
        {"comment is no key", "[S]\n;k=c\n", "S", "k", "FB"},
        {"key before any section", "k=v\n[S]\n", "S", "k", "FB"},
        {"value keeps later equals signs", "[S]\nk=a=b\n", "S", "k", "a=b"},
        {"CRLF lines", "[S]\r\nk=v\r\n", "S", "k", "v"},
        {"byte-order mark", "\xEF\xBB\xBF[S]\nk=v\n", "S", "k", "v"},
        {"UTF-8 text", "[语言]\n键=中文\n", "语言", "键", "中文"},
        {"no INI at all", QByteArray("\x89PNG\r\n\x1a\n\0\0[", 12), "S", "k", "FB"},
    };
    for (const ReadCase& c : cases) {
        const QString path = file(c.content);
        EXPECT_EQ(ini_.readString(path, QString::fromUtf8(c.section), QString::fromUtf8(c.key),
                                  QStringLiteral("FB")),
                  QString::fromUtf8(c.expected))
            << c.name;
    }
    EXPECT_EQ(ini_.readString(missing(), "S", "k", "FB"), "FB") << "missing file";
}

// Results are cut to 259 UTF-16 units, and the cut applies to a returned fallback too, so 300 'x'
// come back as 259.
TEST_F(IniFileTest, ReadStringIsCutToTheResultBuffer) {
    const QString longValue(300, 'x');
    const QString path = file("[S]\nk=" + longValue.toUtf8() + "\n");
    EXPECT_EQ(ini_.readString(path, "S", "k", {}), QString(259, 'x'));
    EXPECT_EQ(ini_.readString(path, "S", "missing", longValue), QString(259, 'x'));
    // A character outside the basic plane at the cut is dropped whole.
    const QString emoji = QString::fromUtf8("\xF0\x9F\x98\x80");
    // 258 'y' plus a surrogate pair make 260 units. Cutting at 259 would split the pair, so the
    // whole character is dropped and 258 remain.
    const QString pair = QString(258, 'y') + emoji;
    const QString pairPath = file("[S]\nk=" + pair.toUtf8() + "\n", "pair.ini");
    EXPECT_EQ(ini_.readString(pairPath, "S", "k", {}), QString(258, 'y'));
}

// readInt strips blanks and quotes first, then reads a leading signed number, decimal or 0x hex,
// up to the first non-digit. Text with no digits gives 0, and values past the int range clamp to
// INT_MAX or INT_MIN.
TEST_F(IniFileTest, ReadIntTakesTheLeadingNumber) {
    const struct {
        const char* value;
        int expected;
    } cases[] = {
        {"12", 12},
        {"-7", -7},
        {"+3", 3},
        {"0x1F", 31},
        {"42abc", 42},
        {"abc", 0},
        {"", 0},
        {"2000000000", 2000000000},
        {"99999999999", 2147483647},
        {"-99999999999", -2147483647 - 1},
        {"\"5\"", 5},
        {" 8 ", 8},
    };
    for (const auto& c : cases) {
        const QString path = file("[S]\nn=" + QByteArray(c.value) + "\n");
        EXPECT_EQ(ini_.readInt(path, "S", "n", -99), c.expected) << c.value;
    }
    // Only a missing key gives the fallback -99; an empty or non-numeric value gives 0.
    EXPECT_EQ(ini_.readInt(file("[S]\n"), "S", "n", -99), -99) << "missing key";
}

// Section and key are matched ignoring case, and the key keeps its old spelling in the file. The
// same key in another section is left alone. A new key goes after its section's last entry, before
// any blank line. A new section is appended at the end. CRLF line endings and the byte-order mark
// survive the write.
TEST_F(IniFileTest, WriteChangesOnlyItsKey) {
    const struct {
        const char* name;
        QByteArray before;
        const char* section;
        const char* key;
        QByteArray after;
    } cases[] = {
        {"replaces the value, keeps the key's spelling and the rest",
         "; note\n[Language]\nLanguageSelect=0\nother = x\n[B]\nLanguageSelect=9\n", "language",
         "languageselect",
         "; note\n[Language]\nLanguageSelect=1\nother = x\n[B]\nLanguageSelect=9\n"},
        {"adds the key after the section's last entry", "[A]\na=1\n\n[B]\nb=2\n", "A", "k",
         "[A]\na=1\nk=1\n\n[B]\nb=2\n"},
        {"adds the section at the end", "[A]\na=1\n", "N", "k", "[A]\na=1\n[N]\nk=1\n"},
        {"keeps CRLF and the byte-order mark", "\xEF\xBB\xBF[A]\r\nk=0\r\n", "A", "k",
         "\xEF\xBB\xBF[A]\r\nk=1\r\n"},
    };
    for (const auto& c : cases) {
        const QString path = file(c.before);
        EXPECT_TRUE(ini_.write(path, c.section, c.key, "1")) << c.name;
        EXPECT_EQ(contentOf(path), c.after) << c.name;
    }
}

// A missing file is created and can then be read back under differently cased names. A missing
// folder is not created, so that write returns false.
TEST_F(IniFileTest, WriteCreatesAMissingFileAndFailsWithoutItsFolder) {
    EXPECT_TRUE(ini_.write(missing(), "Setup", "k", "中文"));
    EXPECT_EQ(ini_.readString(missing(), "setup", "K", {}), "中文");
    EXPECT_FALSE(ini_.write(dir_.filePath("no/such/folder.ini"), "S", "k", "v"));
}

}  // namespace

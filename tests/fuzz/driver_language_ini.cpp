// The driver's language file, ZarnicDriver_language.ini: a number of its [Language] section, the
// texts of a language section and the write of the language chosen, which keeps every other line.
// The last byte of the input picks the language section.
#include "DriverTexts.h"
#include "FuzzSupport.h"
#include "platform/LinuxIniFile.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    FuzzSupport::Start();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QString path = FuzzSupport::WriteFile("ZarnicDriver_language.ini", data, size);
    LinuxIniFile ini;
    const QString settings = QStringLiteral("Language");
    ini.readInt(path, settings, QStringLiteral("LanguageCount"), 0);
    const QString section = QStringLiteral("Language_%1").arg(size > 0 ? data[size - 1] % 10 : 0);
    DriverTexts texts;
    texts.load(ini, path, section);
    ini.write(path, settings, QStringLiteral("LanguageSelect"), QStringLiteral("1"));
    ini.readInt(path, settings, QStringLiteral("LanguageSelect"), 0);
    return 0;
}

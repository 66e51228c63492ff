// The setting tool's language file, language.lang: the languages it names and the texts of the
// language in use. The last byte of the input picks that language.
#include "FuzzSupport.h"
#include "LanguageTexts.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    FuzzSupport::Start(true);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzSupport::WriteFile(LanguageTexts::kFileName, data, size);
    LanguageTexts::LanguageNames();
    toolSettings.m_languageNum = size > 0 ? data[size - 1] % LanguageTexts::kMaxLanguages : 0;
    LanguageTexts::Load(toolSettings);
    return 0;
}

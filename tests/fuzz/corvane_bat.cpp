// Corvane.bat in the tool's working folder: the stored language (taken by a start without a
// language argument, written back when the language file lacks it) and the edge-key layout with
// the key plan made from it.
#include "FuzzSupport.h"
#include "GetLanguage.h"
#include "KeyLayout.h"
#include "KeyPlan.h"
#include "LanguageTexts.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    FuzzSupport::Start(true);
    // Three languages with a few texts: the stored language index meets languages present and
    // absent.
    const char languages[] =
        "[LanguageType_0]\nname=English\n1=Connect\n"
        "[LanguageType_1]\nname=Deutsch\n1=Verbinden\n"
        "[LanguageType_2]\nname=Fran\xc3\xa7"
        "ais\n";
    FuzzSupport::WriteFile(LanguageTexts::kFileName,
                           reinterpret_cast<const std::uint8_t*>(languages), sizeof languages - 1);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzSupport::WriteFile("Corvane.bat", data, size);
    static char program[] = "corvane";
    static char* argv[] = {program, nullptr};
    GetLanguage(1, argv);
    const KeyLayout layout = ReadKeyLayout();
    if (CheckKeyLayout(layout) == KeyLayoutFault::None) {
        PlanKeys(layout, 1920, 1080);
    }
    return 0;
}

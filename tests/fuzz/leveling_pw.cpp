// LevelingPw.dat beside the driver: the password of the signal-adjustment lock.
#include "CDlgTiaoPingPw.h"
#include "FuzzSupport.h"
#include "platform/LinuxIniFile.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    FuzzSupport::Start();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QString path = FuzzSupport::WriteFile(CDlgTiaoPingPw::kPasswordFileName, data, size);
    LinuxIniFile ini;
    CDlgTiaoPingPw::ExpectedPassword(ini, path);
    return 0;
}

// The frame's answers to command 21 (which edge key is touched), through the key test's worker,
// one question after another until the answers run out.
#include "FuzzHid.h"
#include "KeyTestThread.h"

#include <cstdlib>

namespace {

// The worker's loop, run on the calling thread.
class KeyTestPass : public KeyTestThread {
public:
    KeyTestPass() : KeyTestThread(nullptr) {}
    using KeyTestThread::work;
};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    FuzzHid::Start();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzHid::Feed(data, size);
    KeyTestPass pass;
    QObject::connect(&pass, &KeyTestThread::sendSubData, [&pass](int) {
        // No key number means no side either.
        if (keyTestNumber == 0 && keyTestSide != 0) {
            std::abort();
        }
        if (FuzzHid::Left() == 0) {
            pass.StopThread();
        }
    });
    pass.work();
    return 0;
}

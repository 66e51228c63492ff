// The frame's edge-key input reports, through libvarnex (its mailbox) into the driver's key
// thread, which turns them into key strokes, program starts and requests.
#include <QStringList>

#include "EdgeKeyWorker.h"
#include "FuzzHid.h"
#include "FuzzSupport.h"
#include "platform/KeyInput.h"
#include "platform/ProgramStarter.h"
#include "platform/VarnexTouchDevice.h"

namespace {

class NoKeys : public KeyInput {
public:
    void send(const KeyStroke&) override {}
};

class NoPrograms : public ProgramStarter {
public:
    bool start(const QString&, const QStringList&) override { return true; }
};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    FuzzSupport::Start();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzHid::Feed(data, size);
    VarnexTouchDevice device;
    NoKeys keys;
    NoPrograms programs;
    EdgeKeyWorker worker(device, {keys, programs, [] {}, [] {}});
    if (!device.open()) {
        return 0;
    }
    // Each pass takes the reports that came since the last; a check reads them in as well.
    while (FuzzHid::Left() > 0 && device.check()) {
        worker.pass();
    }
    worker.pass();
    device.close();
    return 0;
}

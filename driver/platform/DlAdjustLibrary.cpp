/*
 * Loads the adjustment library with dlopen, first from the given folder and then by plain name,
 * and binds it only when every listed export resolves. Only SetDeviceState is kept; the handle
 * stays open after a successful bind, while a failed bind closes it so that a later bind tries
 * again.
 */
#include "DlAdjustLibrary.h"

#include <dlfcn.h>

#include <QDebug>
#include <QFile>

namespace {

// Every name must resolve for bind to succeed; only SetDeviceState is ever called.
constexpr const char* kExports[] = {
    "StartAdjust",
    "StopAdjust",
    "SetAdjustCurrentIndex",
    "GetAdjustCurrentIndex",
    "IsAdjusting",
    "SetAdjustType",
    "GetAdjustType",
    "SetDeviceState",
    "GetDeviceState",
    "GetButtonTarget",
    "StartButtonAdjust",
    "StopButtonAdjust",
    "SetButtonAdjustCurrentIndex",
    "GetButtonAdjustCurrentIndex",
    "IsButtonAdjusting",
    "SetButtonAdjustType",
    "GetButtonAdjustType",
    "SetGestureBrush",
    "GetGestureBrush",
    "SetGestureErase",
    "GetGestureErase",
    "SetGesturePen",
    "GetGesturePen",
    "IsGestureAdjusting",
    "StopGestureAdjust",
    "IsUsingGesture",
    "SetAdjustResult",
    "IsAdjuststate",
};
static_assert(std::size(kExports) == 28);

}  // namespace

DlAdjustLibrary::DlAdjustLibrary(QString libraryFolder)
    : libraryFolder_(std::move(libraryFolder)) {}

void* DlAdjustLibrary::load() const {
    if (!libraryFolder_.isEmpty()) {
        const QByteArray path = QFile::encodeName(libraryFolder_ + '/' + kLibraryName);
        // RTLD_NOW resolves all of the library's symbols at load, so unresolved dependencies fail
        // here rather than at a later call.
        if (void* library = dlopen(path.constData(), RTLD_NOW | RTLD_LOCAL)) {
            return library;
        }
    }
    // Also reached when the copy in the folder fails to load.
    return dlopen(kLibraryName, RTLD_NOW | RTLD_LOCAL);
}

bool DlAdjustLibrary::bind() {
    // Already bound: the library is not loaded again.
    if (setDeviceState_ != nullptr) {
        return true;
    }
    void* library = load();
    if (library == nullptr) {
        qDebug("cannot load %s: %s", kLibraryName, dlerror());
        return false;
    }
    for (const char* name : kExports) {
        if (dlsym(library, name) == nullptr) {
            qDebug("%s lacks %s", kLibraryName, name);
            dlclose(library);
            return false;
        }
    }
    // Stored last, so a caller on another thread sees either null or the bound function.
    setDeviceState_ = reinterpret_cast<SetDeviceStateFunction>(dlsym(library, "SetDeviceState"));
    return true;
}

void DlAdjustLibrary::setDeviceState(int state) {
    // The pointer is read once; before a successful bind it is null and the state is dropped.
    if (const SetDeviceStateFunction function = setDeviceState_) {
        function(state);
    }
}

#include "DlAdjustLibrary.h"

#include <dlfcn.h>

#include <QDebug>

namespace {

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

bool DlAdjustLibrary::bind() {
    if (setDeviceState_ != nullptr) {
        return true;
    }
    void* library = dlopen(kLibraryName, RTLD_NOW | RTLD_LOCAL);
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
    setDeviceState_ = reinterpret_cast<SetDeviceStateFunction>(dlsym(library, "SetDeviceState"));
    return true;
}

void DlAdjustLibrary::setDeviceState(int state) {
    if (const SetDeviceStateFunction function = setDeviceState_) {
        function(state);
    }
}

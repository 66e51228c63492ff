#pragma once

#include <QString>

// The folder for the driver's lock and stop pipe: a folder only this user can enter, so that
// nothing found in it can have been put there by someone else. $XDG_RUNTIME_DIR when it is such a
// folder, else /tmp/zarnicdriver-<uid>, made (mode 0700) when missing. Empty when neither can be
// had, for instance when another user made the /tmp folder first.
QString PrivateRuntimeFolder();

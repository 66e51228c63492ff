#pragma once

#include <string>

namespace framesim {

// Where the daemon listens: $FRAMESIM_SOCKET if set, else framesim.sock in $XDG_RUNTIME_DIR,
// else /tmp/framesim-UID.sock.
std::string defaultSocketPath();

}  // namespace framesim

/*
 * Builds the daemon's socket path from environment variables, treating a set but empty variable as
 * unset, with the real user id naming the last fallback.
 */
#include "SocketPath.h"

#include <unistd.h>

#include <cstdlib>

namespace framesim {

std::string defaultSocketPath() {
    const char* chosen = std::getenv("FRAMESIM_SOCKET");
    if (chosen != nullptr && *chosen != '\0') {
        return chosen;
    }
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime != nullptr && *runtime != '\0') {
        return std::string(runtime) + "/framesim.sock";
    }
    return "/tmp/framesim-" + std::to_string(getuid()) + ".sock";
}

}  // namespace framesim

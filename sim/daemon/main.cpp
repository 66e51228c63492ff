// framesim: the simulated touch frame as a daemon, and the commands that steer a running one.
//
//   framesim serve [--socket PATH] [--flash FILE]
//   framesim [--socket PATH] status | unplug | plug | stop
//   framesim [--socket PATH] fault wrong-echo N | refuse N [STATUS] | fail-read N | fail-write N
//                                | clear

#include <signal.h>
#include <sys/signalfd.h>
#include <unistd.h>

#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

#include "ControlCommands.h"
#include "FlashKeeper.h"
#include "FrameModel.h"
#include "FrameServer.h"
#include "FrameService.h"
#include "SocketPath.h"
#include "WireClient.h"

namespace {

using framesim::wire::Bytes;

constexpr int kExitUsage = 2;

void printUsage() {
    std::cerr << "usage: framesim serve [--socket PATH] [--flash FILE]\n"
                 "       framesim [--socket PATH] COMMAND\n"
              << framesim::ControlCommands::usage() << "\n";
}

// $XDG_STATE_HOME/framesim/flash.bin, else ~/.local/state/framesim/flash.bin.
std::string defaultFlashPath() {
    const char* state = std::getenv("XDG_STATE_HOME");
    if (state != nullptr && *state != '\0') {
        return std::string(state) + "/framesim/flash.bin";
    }
    const char* home = std::getenv("HOME");
    return std::string(home != nullptr ? home : ".") + "/.local/state/framesim/flash.bin";
}

int serve(const std::string& socketPath, const std::string& flashPath) {
    // SIGTERM and SIGINT arrive through a descriptor the poll loop watches, so the flash is
    // saved on the way out; SIGPIPE from a vanished client must not end the daemon.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGTERM);
    sigaddset(&stopSignals, SIGINT);
    sigprocmask(SIG_BLOCK, &stopSignals, nullptr);
    signal(SIGPIPE, SIG_IGN);
    const int signalFd = signalfd(-1, &stopSignals, SFD_CLOEXEC);

    framesim::FrameModel frame;
    framesim::FlashKeeper keeper(frame.flash(), flashPath);
    std::cerr << "framesim: " << keeper.load() << std::endl;
    framesim::FrameService service(frame, flashPath);
    framesim::FrameServer server(service, keeper, socketPath);
    std::string error;
    if (signalFd < 0 || !server.listen(error)) {
        std::cerr << "framesim: " << (signalFd < 0 ? "cannot watch signals" : error) << std::endl;
        return 1;
    }
    std::cerr << "framesim: serving on " << socketPath << std::endl;
    server.run(signalFd);
    ::close(signalFd);
    return 0;
}

int control(const std::string& socketPath, const std::vector<std::string>& words) {
    std::string line;
    for (const std::string& word : words) {
        line += (line.empty() ? "" : " ") + word;
    }
    const Bytes request =
        framesim::wire::makeRequest(framesim::wire::kControl, line.data(), line.size());
    framesim::wire::WireClient client;
    std::int32_t result = 1;
    Bytes text;
    if (!client.connect(socketPath) || !client.call(request, result, text)) {
        std::cerr << "framesim: no daemon answers on " << socketPath << std::endl;
        return 1;
    }
    (result == 0 ? std::cout : std::cerr) << std::string(text.begin(), text.end());
    return result == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    std::string socketPath = framesim::defaultSocketPath();
    std::string flashPath = defaultFlashPath();
    std::vector<std::string> words;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const bool option = args[i] == "--socket" || args[i] == "--flash";
        if (option && i + 1 == args.size()) {
            printUsage();
            return kExitUsage;
        }
        if (option) {
            (args[i] == "--socket" ? socketPath : flashPath) = args[i + 1];
            ++i;
        } else {
            words.push_back(args[i]);
        }
    }
    if (words.empty() || words[0] == "--help" || words[0] == "help") {
        printUsage();
        return words.empty() ? kExitUsage : 0;
    }
    if (words[0] == "serve") {
        if (words.size() != 1) {
            printUsage();
            return kExitUsage;
        }
        return serve(socketPath, flashPath);
    }
    return control(socketPath, words);
}

// framesim: the simulated touch frame as a daemon, and the commands that steer a running one.
//
//   framesim serve [--socket PATH] [--flash FILE] [--frame FILE] [--traffic FILE]
//                  [--update-only] [--demo]
//   framesim [--socket PATH] COMMAND [ARGS...]      (`framesim help` lists the commands)

#include <signal.h>
#include <sys/signalfd.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <map>
#include <string>
#include <vector>

#include "ControlCommands.h"
#include "FlashKeeper.h"
#include "FrameModel.h"
#include "FrameServer.h"
#include "FrameService.h"
#include "SocketPath.h"
#include "TrafficLog.h"
#include "WireClient.h"

namespace {

using framesim::wire::Bytes;

// Usage errors exit with 2; runtime failures exit with 1.
constexpr int kExitUsage = 2;

void printUsage() {
    std::cerr << "usage: framesim serve [--socket PATH] [--flash FILE] [--frame FILE]\n"
                 "                      [--traffic FILE] [--update-only] [--demo]\n"
                 "       framesim [--socket PATH] COMMAND\n"
              << framesim::ControlCommands::usage() << "\n";
}

// $XDG_STATE_HOME/framesim/flash.bin, else ~/.local/state/framesim/flash.bin.
std::string defaultFlashPath() {
    // An empty XDG_STATE_HOME counts as unset; with no HOME either, the path is relative to the
    // current directory.
    const char* state = std::getenv("XDG_STATE_HOME");
    if (state != nullptr && *state != '\0') {
        return std::string(state) + "/framesim/flash.bin";
    }
    const char* home = std::getenv("HOME");
    return std::string(home != nullptr ? home : ".") + "/.local/state/framesim/flash.bin";
}

struct Options {
    // These keys are also the only options that take a value, since parseOptions looks each
    // argument up here.
    std::map<std::string, std::string> values{{"--socket", framesim::defaultSocketPath()},
                                              {"--flash", defaultFlashPath()},
                                              {"--frame", ""},
                                              {"--traffic", ""}};
    bool updateOnly = false;
    bool demo = false;
    bool serveOnly = false;  // an option was given that only `serve` takes
    std::vector<std::string> words;
};

// False when an option lacks its value.
bool parseOptions(const std::vector<std::string>& args, Options& options) {
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // The next argument is taken as the value whatever it looks like; any such option except
        // --socket marks the run as serve-only.
        if (options.values.count(arg) != 0) {
            if (i + 1 == args.size()) {
                return false;
            }
            options.values[arg] = args[++i];
            options.serveOnly = options.serveOnly || arg != "--socket";
        } else if (arg == "--update-only" || arg == "--demo") {
            (arg == "--demo" ? options.demo : options.updateOnly) = true;
            options.serveOnly = true;
        } else {
            // Everything else, unknown options included, becomes a word, so options may sit
            // anywhere: "framesim serve --demo" gives the words {serve} with demo set.
            options.words.push_back(arg);
        }
    }
    return true;
}

int serve(const Options& options) {
    const std::string& socketPath = options.values.at("--socket");
    const std::string& flashPath = options.values.at("--flash");
    framesim::FrameDescription description = framesim::defaultFrameDescription();
    std::string error;
    const std::string& framePath = options.values.at("--frame");
    // Without --frame the built-in description is used.
    if (!framePath.empty() && !framesim::loadFrameDescription(framePath, description, error)) {
        std::cerr << "framesim: " << error << std::endl;
        return 1;
    }
    framesim::TrafficLog trafficLog;
    const std::string& trafficPath = options.values.at("--traffic");
    if (!trafficPath.empty() && !trafficLog.open(trafficPath, error)) {
        std::cerr << "framesim: " << error << std::endl;
        return 1;
    }

    // SIGTERM and SIGINT arrive through a descriptor the poll loop watches, so the flash is
    // saved on the way out; SIGPIPE from a vanished client must not end the daemon.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGTERM);
    sigaddset(&stopSignals, SIGINT);
    // The signals are blocked before signalfd is made, so that they queue for the descriptor
    // instead of ending the process.
    sigprocmask(SIG_BLOCK, &stopSignals, nullptr);
    signal(SIGPIPE, SIG_IGN);
    // A failure here is reported only once the server is set up, together with a failed listen.
    const int signalFd = signalfd(-1, &stopSignals, SFD_CLOEXEC);

    framesim::FrameModel frame(description, options.updateOnly
                                                ? framesim::FrameModel::Start::UpdateOnly
                                                : framesim::FrameModel::Start::Ready);
    if (!trafficPath.empty()) {
        // The listener holds trafficLog and frame by reference; both live until serve returns,
        // after run has ended.
        frame.setTrafficListener([&](const framesim::TrafficRecord& record) {
            trafficLog.write(framesim::trafficLine(record, frame.startTime()));
        });
    }
    // The frame powers on with the flash it kept from its last run.
    framesim::FlashKeeper keeper(frame.flash(), flashPath);
    frame.unplug();
    // The message from load is printed whether loading worked or not, between unplugging the frame
    // and plugging it back in.
    std::cerr << "framesim: " << keeper.load() << std::endl;
    frame.plug();
    framesim::FrameService service(frame, flashPath);
    framesim::FrameServer server(service, keeper, socketPath);
    if (signalFd < 0 || !server.listen(error)) {
        std::cerr << "framesim: " << (signalFd < 0 ? "cannot watch signals" : error) << std::endl;
        return 1;
    }
    if (options.demo) {
        // Demo mode goes through the same control path as a client's command, and its result is
        // not checked.
        service.control("demo on");
    }
    std::cerr << "framesim: " << description.name << " serving on " << socketPath << std::endl;
    server.run(signalFd);
    ::close(signalFd);
    return 0;
}

int control(const std::string& socketPath, std::vector<std::string> words) {
    // The daemon reads a script itself, from wherever it was started.
    if (words.size() == 2 && words[0] == "script") {
        std::error_code ignored;
        words[1] = std::filesystem::absolute(words[1], ignored).string();
    }
    std::string line;
    for (const std::string& word : words) {
        // The words are joined with single spaces: {"script", "/a/b"} becomes "script /a/b".
        line += (line.empty() ? "" : " ") + word;
    }
    const Bytes request =
        framesim::wire::makeRequest(framesim::wire::kControl, line.data(), line.size());
    framesim::wire::WireClient client;
    std::int32_t result = 1;
    Bytes text;
    // A failed connection and a failed call give the same message and exit status 1.
    if (!client.connect(socketPath) || !client.call(request, result, text)) {
        std::cerr << "framesim: no daemon answers on " << socketPath << std::endl;
        return 1;
    }
    (result == 0 ? std::cout : std::cerr) << std::string(text.begin(), text.end());
    return result == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    if (!parseOptions(std::vector<std::string>(argv + 1, argv + argc), options)) {
        printUsage();
        return kExitUsage;
    }
    const std::vector<std::string>& words = options.words;
    // No words gives usage and exit 2; an explicit help gives usage and exit 0.
    if (words.empty() || words[0] == "--help" || words[0] == "help") {
        printUsage();
        return words.empty() ? kExitUsage : 0;
    }
    if (words[0] == "serve") {
        // serve takes no further words.
        if (words.size() != 1) {
            printUsage();
            return kExitUsage;
        }
        return serve(options);
    }
    // Command mode accepts only --socket.
    if (options.serveOnly) {
        std::cerr << "framesim: only --socket goes with a command; the other options are for "
                     "serve\n";
        return kExitUsage;
    }
    return control(options.values.at("--socket"), words);
}

/*
 * Starts a framesim daemon as a child process for one test, waits until its Unix socket accepts
 * connections, and runs short-lived control clients against the same socket. spawn launches a
 * program with stdout and stderr appended to a file in the test folder. reap polls waitpid and
 * falls back to SIGKILL after kPatience. readFile returns what those files hold. pid_ is the
 * daemon's pid while it runs and -1 otherwise; start, stop and the destructor keep it that way,
 * while control waits on its own child and never touches pid_.
 */
#include "DaemonProcess.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <fstream>
#include <sstream>
#include <thread>

extern char** environ;

namespace framesim {

namespace {

using Clock = std::chrono::steady_clock;
// One bound for both waits: how long start waits for the socket to answer, and how long reap waits
// before it kills.
constexpr auto kPatience = std::chrono::seconds(5);

// True when a connection succeeds; it is closed at once, so the daemon only sees a client that
// leaves.
bool answers(const std::string& socketPath) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // At most sizeof - 1 bytes are copied, and the zero-initialized address keeps its last byte
    // zero, so the path always ends in a terminator.
    std::strncpy(address.sun_path, socketPath.c_str(), sizeof(address.sun_path) - 1);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const bool ok = ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0;
    ::close(fd);
    return ok;
}

// Runs the program with stdout and stderr into `outputPath`; returns its pid or -1.
pid_t spawn(const std::vector<std::string>& args, const std::string& outputPath) {
    // The pointers point into the caller's strings, which outlive the posix_spawn call; the
    // const_cast is needed only because posix_spawn takes char* const*.
    std::vector<char*> argv;
    for (const std::string& arg : args) {
        argv.push_back(const_cast<char*>(arg.c_str()));
    }
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Descriptor 1 is opened in the child in append mode, so a restarted daemon adds to the same
    // log and does not truncate it.
    posix_spawn_file_actions_addopen(&actions, 1, outputPath.c_str(), O_WRONLY | O_CREAT | O_APPEND,
                                     0644);
    // Runs after the open, so stderr becomes a copy of the file already on descriptor 1.
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    pid_t pid = -1;
    // argv[0] must be a path, because posix_spawn does not search PATH; environ passes this
    // process's environment on, including FRAMESIM_SOCKET.
    const int failed = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    return failed == 0 ? pid : -1;
}

// Waits for the process to end, killing it when it has not ended within kPatience; returns its
// status as waitpid gives it.
int reap(pid_t pid) {
    int status = 0;
    const auto deadline = Clock::now() + kPatience;
    // With WNOHANG, waitpid returns 0 while the child still runs; its pid once it has ended, or -1
    // on an error, ends the loop.
    while (::waitpid(pid, &status, WNOHANG) == 0) {
        if (Clock::now() > deadline) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return status;
}

std::string readFile(const std::string& path) {
    std::ifstream file(path);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

}  // namespace

DaemonProcess::DaemonProcess(std::string folder, std::string socketPath, std::string flashPath)
    : folder_(std::move(folder)),
      socketPath_(std::move(socketPath)),
      flashPath_(std::move(flashPath)) {}

// Kills with SIGKILL, so a test that failed midway never leaves a daemon holding its folder's
// socket.
DaemonProcess::~DaemonProcess() {
    if (running()) {
        stop(SIGKILL);
    }
}

bool DaemonProcess::start(const std::vector<std::string>& options) {
    std::vector<std::string> command = {FRAMESIM_EXE, "serve",   "--socket",
                                        socketPath_,  "--flash", flashPath_};
    command.insert(command.end(), options.begin(), options.end());
    // When spawn fails, pid_ is -1, running() is false, the loop is skipped and start returns
    // false.
    pid_ = spawn(command, folder_ + "/daemon.log");
    const auto deadline = Clock::now() + kPatience;
    while (running() && Clock::now() < deadline) {
        if (answers(socketPath_)) {
            return true;
        }
        int status = 0;
        // The daemon exited before answering; reaping it here also keeps a later stop from
        // signalling a reused pid.
        if (::waitpid(pid_, &status, WNOHANG) == pid_) {
            pid_ = -1;  // it gave up, for instance because the socket is taken
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // Timed out with the daemon still running; pid_ stays set, so stop or the destructor still
    // kills it.
    return false;
}

// The raw waitpid status: a daemon that exits with code 0 gives 0, a signal death a nonzero value,
// and -1 means nothing was running.
int DaemonProcess::stop(int signal) {
    if (!running()) {
        return -1;
    }
    ::kill(pid_, signal);
    const int status = reap(pid_);
    pid_ = -1;
    return status;
}

std::string DaemonProcess::log() const {
    return readFile(folder_ + "/daemon.log");
}

int DaemonProcess::control(const std::vector<std::string>& args, std::string& output) const {
    const std::string outputPath = folder_ + "/control.out";
    ::unlink(outputPath.c_str());
    // There is no "serve" word here, so unless args supply one the program runs as a client of the
    // daemon.
    std::vector<std::string> command = {FRAMESIM_EXE, "--socket", socketPath_};
    command.insert(command.end(), args.begin(), args.end());
    const pid_t pid = spawn(command, outputPath);
    if (pid < 0) {
        return -1;
    }
    const int status = reap(pid);
    output = readFile(outputPath);
    // A child that reap had to kill did not exit on its own, so it maps to -1.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace framesim

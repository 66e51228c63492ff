#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace framesim {

// A framesim daemon started for one test, in a private folder; it is stopped when this object
// goes away, whatever the test did.
class DaemonProcess {
public:
    DaemonProcess(std::string folder, std::string socketPath, std::string flashPath);
    ~DaemonProcess();
    DaemonProcess(const DaemonProcess&) = delete;
    DaemonProcess& operator=(const DaemonProcess&) = delete;

    // Starts the daemon, with further serve options, and waits until its socket answers. False
    // when it did not come up.
    bool start(const std::vector<std::string>& options = {});
    // Asks it to end with `signal` and waits for it; SIGKILL when it has not ended in 5 s.
    // Returns its exit status as waitpid gives it.
    int stop(int signal);
    bool running() const { return pid_ > 0; }
    pid_t pid() const { return pid_; }
    // What the daemon wrote on stderr so far.
    std::string log() const;

    // Runs `framesim --socket PATH args...` and returns its exit code (-1 when it had to be
    // killed after 5 s); `output` gets what it printed.
    int control(const std::vector<std::string>& args, std::string& output) const;

private:
    std::string folder_;
    std::string socketPath_;
    std::string flashPath_;
    pid_t pid_ = -1;
};

}  // namespace framesim

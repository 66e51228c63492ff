// The adjustment library keeps the frame's state and publishes it for other programs.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "Zarnic.h"

namespace {

std::string Read(const std::string& path) {
    std::ifstream in(path);
    std::stringstream content;
    content << in.rdbuf();
    return content.str();
}

TEST(ZarnicTest, DeviceStateIsKeptAndPublishedWithoutFollowingALeftLink) {
    // mkdtemp turns the X's into a unique name and creates the folder; XDG_RUNTIME_DIR then sends
    // the published file into it.
    char folder[] = "/tmp/zarnic-test-XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    setenv("XDG_RUNTIME_DIR", folder, 1);
    const std::string published = std::string(folder) + "/zarnic-device-state";
    const std::string victim = std::string(folder) + "/victim";
    std::ofstream(victim) << "keep";
    // A link to victim sits at the published name plus ".new". Since victim still reads "keep" at
    // the end, no publish wrote through the link.
    ASSERT_EQ(symlink(victim.c_str(), (published + ".new").c_str()), 0);

    // The state goes present, absent, present, and each change must reach the file as the state's
    // number followed by a newline.
    for (const int state : {ZARNIC_DEVICE_PRESENT, 0, ZARNIC_DEVICE_PRESENT}) {
        SetDeviceState(state);
        EXPECT_EQ(GetDeviceState(), state);
        EXPECT_EQ(Read(published), std::to_string(state) + "\n");
    }
    EXPECT_EQ(Read(victim), "keep");
    unsetenv("XDG_RUNTIME_DIR");
    unlink(published.c_str());
    unlink(victim.c_str());
    rmdir(folder);
}

}  // namespace

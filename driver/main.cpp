// zarnicdriver: the touch frame's resident driver. It prepares its data folder, reads its language
// file and banner pictures, passes its language on to the setting tool and runs as the only
// driver of the session until SIGTERM or SIGINT.

#include <QApplication>

#include "CZarnicDriverApp.h"
#include "platform/LinuxFolders.h"
#include "platform/LinuxIniFile.h"
#include "platform/LinuxProgramStarter.h"
#include "platform/LinuxSingleInstance.h"
#include "platform/QtDialogs.h"
#include "platform/QtImageDecoder.h"
#include "platform/QuitOnSignals.h"

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("ZarnicDriver"));
    // The driver has no window that would end it when closed.
    QApplication::setQuitOnLastWindowClosed(false);
    QuitOnSignals quitOnSignals;

    LinuxIniFile ini;
    LinuxFolders folders;
    LinuxSingleInstance instance;
    QtDialogs dialogs;
    QtImageDecoder images;
    LinuxProgramStarter programs(folders.programFolder());
    CZarnicDriverApp driver({ini, folders, instance, dialogs, images, programs});
    driver.InitInstance();
    return driver.ExitInstance();
}

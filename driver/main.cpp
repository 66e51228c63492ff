// zarnicdriver: the touch frame's resident driver. It prepares its data folder, reads its language
// file and banner pictures, passes its language on to the setting tool, keeps the frame open,
// turns its edge keys into shortcuts and offers its tray menu as the only driver of the session
// until its exit command, SIGTERM or SIGINT.

#include <QApplication>

#include <cstdio>
#include <cstdlib>

#include "CZarnicDriverApp.h"
#include "DeviceIoThreads.h"
#include "platform/DBusDesktopBus.h"
#include "platform/DlAdjustLibrary.h"
#include "platform/DriverBusConnection.h"
#include "platform/FifoStopEvent.h"
#include "platform/LinuxFolders.h"
#include "platform/LinuxIniFile.h"
#include "platform/LinuxProgramStarter.h"
#include "platform/LinuxSingleInstance.h"
#include "platform/ProcProcessWatch.h"
#include "platform/QtDialogs.h"
#include "platform/QtImageDecoder.h"
#include "platform/QuitOnSignals.h"
#include "platform/VarnexTouchDevice.h"
#include "platform/XTestKeyInput.h"

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("ZarnicDriver"));
    // The driver has no window that would end it when closed.
    QApplication::setQuitOnLastWindowClosed(false);
    QuitOnSignals quitOnSignals;

    // Owns the driver's names and sends its signals: made before and ended after both users.
    DriverBusConnection connection(DBusDesktopBus::kPath, DBusDesktopBus::kInterface);
    LinuxIniFile ini;
    LinuxFolders folders;
    LinuxSingleInstance instance(connection);
    QtDialogs dialogs;
    QtImageDecoder images;
    LinuxProgramStarter programs(folders.programFolder());
    VarnexTouchDevice touch;
    DlAdjustLibrary library(VarnexTouchDevice::LibraryFolder());
    XTestKeyInput keys;
    FifoStopEvent stopEvent;
    DBusDesktopBus bus(connection);
    ProcProcessWatch tools(CZarnicDriverApp::kToolProgram, "/proc", std::chrono::steady_clock::now,
                           programs.files(QString::fromLatin1(CZarnicDriverApp::kToolProgram)));
    CZarnicDriverApp driver(
        {ini, folders, instance, dialogs, images, programs, QuitOnSignals::Received},
        {touch, library, keys, stopEvent, programs, bus, tools});
    driver.InitInstance();
    const int status = driver.ExitInstance();
    if (DeviceIoThreads::AnyLeftRunning()) {
        // A worker stuck in the frame still uses the objects above; ending here, without
        // unwinding, keeps it from touching them once they are freed.
        std::fflush(nullptr);
        std::_Exit(status);
    }
    return status;
}

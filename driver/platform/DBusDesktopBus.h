#pragma once

#include <QObject>

#include "DesktopBus.h"
#include "DriverBusConnection.h"

// The desktop bus on the session D-Bus. The driver's signals come from its own connection (the
// one that owns its names), from the object kPath with the interface kInterface:
//   UWM_ZEZIRUDAV(int32 0, int32 presence)     presence 1: frame present, 2: absent
//   WhiteboardCommand(int32 wParam, int32 lParam)   wParam 1005 when the driver ends
// It listens for WhiteboardCommand signals of that interface from any sender (wParam 1006:
// device state). The infrared helper is the owner of kInfraredName, if any: it gets the method
// call PostMessage(uint32 2045, int32 106, int32 0) on kInfraredPath. The shut-down prompt is
// the GNOME session manager's Shutdown, else the KDE logout prompt's promptShutDown.
class DBusDesktopBus : public QObject, public DesktopBus {
    Q_OBJECT
public:
    static constexpr const char* kPath = "/org/lodrin/ZarnicDriver";
    static constexpr const char* kInterface = "org.lodrin.ZarnicDriver";
    static constexpr const char* kInfraredName = "org.lodrin.ZarnicDriver_IR";
    static constexpr const char* kInfraredPath = "/org/lodrin/ZarnicDriver_IR";

    explicit DBusDesktopBus(DriverBusConnection& connection) : connection_(connection) {}

    void broadcastPresence(int presence) override;
    void broadcastCommand(int wParam, int lParam) override;
    void listenForCommands(CommandHandler handler) override;
    void notifyInfraredHelper() override;
    void promptShutdown() override;
    void notifyUser(const QString& title, const QString& text) override;

private slots:
    void onWhiteboardCommand(int wParam, int lParam);

private:
    DriverBusConnection& connection_;
    CommandHandler handler_;
};

#pragma once

#include <QString>
#include <functional>

// What the driver says to and hears from the other programs of the desktop session.
class DesktopBus {
public:
    // The frame's presence as broadcast: 1 present, 2 absent.
    static constexpr int kFramePresent = 1;
    static constexpr int kFrameAbsent = 2;
    // The whiteboard command's first value: the driver ends (sent), a device state (received).
    static constexpr int kCommandDriverEnds = 1005;
    static constexpr int kCommandDeviceState = 1006;

    using CommandHandler = std::function<void(int wParam, int lParam)>;

    virtual ~DesktopBus() = default;
    // Broadcasts the frame's presence; may be called from any thread.
    virtual void broadcastPresence(int presence) = 0;
    virtual void broadcastCommand(int wParam, int lParam) = 0;
    // Whiteboard commands from other programs go to the handler, on the GUI thread.
    virtual void listenForCommands(CommandHandler handler) = 0;
    // Tells the infrared helper, when one runs, that the driver ends.
    virtual void notifyInfraredHelper() = 0;
    // Opens the desktop's shut-down prompt where the session offers one; else nothing.
    virtual void promptShutdown() = 0;
    // A desktop notification, where the session shows them; also said on the debug channel.
    virtual void notifyUser(const QString& title, const QString& text) = 0;
};

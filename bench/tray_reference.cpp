// The yardstick for the driver's idle cost: the least a Qt tray program does, an icon in the tray
// and a 100 ms timer that does nothing.
#include <QApplication>
#include <QIcon>
#include <QPixmap>
#include <QSystemTrayIcon>
#include <QTimer>

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    QPixmap picture(22, 22);
    picture.fill(Qt::darkGreen);
    QSystemTrayIcon tray{QIcon(picture)};
    tray.show();
    QTimer tick;
    tick.start(100);
    return QApplication::exec();
}

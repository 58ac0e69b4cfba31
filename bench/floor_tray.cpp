// The floor the whole-program figures are measured against: the least a Qt 6
// tray alarm clock can be. A QApplication, a tray icon with a plain picture, a
// five-entry menu and a one-second timer that reads the clock, nothing else.
// bench/measure.sh starts it and the program in turns and prints each figure
// as a ratio of the two.
#include <QAction>
#include <QApplication>
#include <QDateTime>
#include <QMenu>
#include <QPixmap>
#include <QSocketNotifier>
#include <QSystemTrayIcon>
#include <QTimer>

#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace {
int signalPipe[2];
void onTerminate(int) {
    const char byte = 1;
    [[maybe_unused]] const auto written = ::write(signalPipe[0], &byte, 1);
}
} // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);

    // SIGTERM ends it as it ends the program: through the event loop.
    ::socketpair(AF_UNIX, SOCK_STREAM, 0, signalPipe);
    std::signal(SIGTERM, onTerminate);
    QSocketNotifier terminate(signalPipe[1], QSocketNotifier::Read);
    QObject::connect(&terminate, &QSocketNotifier::activated, &application, &QCoreApplication::quit);

    QMenu menu;
    menu.addAction(QStringLiteral("Change alarm time..."));
    menu.addAction(QStringLiteral("   no time set yet..."))->setEnabled(false);
    menu.addAction(QStringLiteral("Start alarm clock!"));
    menu.addSeparator();
    menu.addAction(QStringLiteral("Floor ©"));

    QPixmap picture(22, 22);
    picture.fill(Qt::darkGray);
    QSystemTrayIcon tray{QIcon(picture)};
    tray.setToolTip(QStringLiteral("Alarm clock"));
    tray.setContextMenu(&menu);
    tray.show();

    QTimer tick;
    tick.setInterval(1000);
    QObject::connect(&tick, &QTimer::timeout, [&menu] {
        const QTime now = QDateTime::currentDateTime().time();
        if (now.hour() == 7 && now.minute() == 30 && now.second() == 0)
            menu.actions().at(1)->setText(QStringLiteral("Elapsed"));
    });
    tick.start();
    return application.exec();
}

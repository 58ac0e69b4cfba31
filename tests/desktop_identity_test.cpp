// How the desktop knows the program's windows: the icon task bars and
// window lists show, and the name that ties them to the desktop entry.
#include <QGuiApplication>
#include <QIcon>
#include <QImage>

#include <gtest/gtest.h>

TEST(DesktopIdentity, WindowsCarryTheProgramsIcon) {
    const QIcon icon = QGuiApplication::windowIcon();
    ASSERT_FALSE(icon.isNull());
    // Drawn by the build at the sizes X11 window managers are given (16 to
    // 128 pixels); a size between them is scaled from the next larger.
    for (int size : {16, 48, 128}) {
        const QImage drawn = icon.pixmap(size, size).toImage();
        ASSERT_EQ(drawn.size(), QSize(size, size)) << size;
        EXPECT_GT(qAlpha(drawn.pixel(size / 2, size / 2)), 0) << "nothing drawn at " << size;
    }
}

TEST(DesktopIdentity, AppIdIsTheDesktopEntrysName) {
    // packaging/tockwell.desktop.in is installed as org.tockwell.Tockwell.desktop.
    EXPECT_EQ(QGuiApplication::desktopFileName(), QStringLiteral("org.tockwell.Tockwell"));
}

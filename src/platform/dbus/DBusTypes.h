#pragma once

// The structured types of the two D-Bus interfaces a tray item speaks: the
// item itself (org.kde.StatusNotifierItem) and its menu (com.canonical.dbusmenu).

#include <QByteArray>
#include <QDBusArgument>
#include <QDBusVariant>
#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>

namespace platform::dbus {

// One size of an icon: ARGB32 pixels in network byte order, "(iiay)".
struct IconPixmap {
    int width = 0;
    int height = 0;
    QByteArray bytes;
};
using IconPixmapList = QList<IconPixmap>;

// The pixels of a picture at each of the given square sizes.
IconPixmapList iconPixmaps(const QImage& picture, const QList<int>& sizes);
// The picture held by one pixmap (for tests and diagnostics).
QImage imageOf(const IconPixmap& pixmap);

// "(sa(iiay)ss)": icon name, icon pixmaps, title, description.
struct ItemToolTip {
    QString iconName;
    IconPixmapList icons;
    QString title;
    QString description;
};

// A menu entry and, to the depth asked for, the entries below it: "(ia{sv}av)".
struct MenuLayoutItem {
    int id = 0;
    QVariantMap properties;
    QList<MenuLayoutItem> children;
};

// An entry's properties: "(ia{sv})".
struct MenuItemProperties {
    int id = 0;
    QVariantMap properties;
};
using MenuItemPropertiesList = QList<MenuItemProperties>;

// The names of properties taken back to their defaults: "(ias)".
struct MenuItemKeys {
    int id = 0;
    QStringList names;
};
using MenuItemKeysList = QList<MenuItemKeys>;

// One event of a group: "(isvu)".
struct MenuEvent {
    int id = 0;
    QString eventId;
    QDBusVariant data;
    uint timestamp = 0;
};
using MenuEventList = QList<MenuEvent>;

// Makes the types known to QtDBus; call before exporting or reading them.
void registerTypes();

QDBusArgument& operator<<(QDBusArgument& arg, const IconPixmap& value);
const QDBusArgument& operator>>(const QDBusArgument& arg, IconPixmap& value);
QDBusArgument& operator<<(QDBusArgument& arg, const ItemToolTip& value);
const QDBusArgument& operator>>(const QDBusArgument& arg, ItemToolTip& value);
QDBusArgument& operator<<(QDBusArgument& arg, const MenuLayoutItem& value);
const QDBusArgument& operator>>(const QDBusArgument& arg, MenuLayoutItem& value);
QDBusArgument& operator<<(QDBusArgument& arg, const MenuItemProperties& value);
const QDBusArgument& operator>>(const QDBusArgument& arg, MenuItemProperties& value);
QDBusArgument& operator<<(QDBusArgument& arg, const MenuItemKeys& value);
const QDBusArgument& operator>>(const QDBusArgument& arg, MenuItemKeys& value);
QDBusArgument& operator<<(QDBusArgument& arg, const MenuEvent& value);
const QDBusArgument& operator>>(const QDBusArgument& arg, MenuEvent& value);

} // namespace platform::dbus

Q_DECLARE_METATYPE(platform::dbus::IconPixmap)
Q_DECLARE_METATYPE(platform::dbus::ItemToolTip)
Q_DECLARE_METATYPE(platform::dbus::MenuLayoutItem)
Q_DECLARE_METATYPE(platform::dbus::MenuItemProperties)
Q_DECLARE_METATYPE(platform::dbus::MenuItemKeys)
Q_DECLARE_METATYPE(platform::dbus::MenuEvent)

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

#include <tuple>

namespace platform::dbus {

// One size of an icon: ARGB32 pixels in network byte order, "(iiay)".
struct IconPixmap {
    int width = 0;
    int height = 0;
    QByteArray bytes;
    template <typename Self> static auto fields(Self& s) { return std::tie(s.width, s.height, s.bytes); }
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
    template <typename Self> static auto fields(Self& s) {
        return std::tie(s.iconName, s.icons, s.title, s.description);
    }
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
    template <typename Self> static auto fields(Self& s) { return std::tie(s.id, s.properties); }
};
using MenuItemPropertiesList = QList<MenuItemProperties>;

// The names of properties taken back to their defaults: "(ias)".
struct MenuItemKeys {
    int id = 0;
    QStringList names;
    template <typename Self> static auto fields(Self& s) { return std::tie(s.id, s.names); }
};
using MenuItemKeysList = QList<MenuItemKeys>;

// One event of a group: "(isvu)".
struct MenuEvent {
    int id = 0;
    QString eventId;
    QDBusVariant data;
    uint timestamp = 0;
    template <typename Self> static auto fields(Self& s) { return std::tie(s.id, s.eventId, s.data, s.timestamp); }
};
using MenuEventList = QList<MenuEvent>;

// Makes the types known to QtDBus; call before exporting or reading them.
void registerTypes();

// A structure with fields() goes over the wire as those fields, in order.
template <typename T>
concept FieldStructure = requires(T& value) {
    T::fields(value);
};

template <FieldStructure T> QDBusArgument& operator<<(QDBusArgument& arg, const T& value) {
    arg.beginStructure();
    std::apply([&arg](const auto&... field) { (arg << ... << field); }, T::fields(value));
    arg.endStructure();
    return arg;
}

template <FieldStructure T> const QDBusArgument& operator>>(const QDBusArgument& arg, T& value) {
    arg.beginStructure();
    std::apply([&arg](auto&... field) { (arg >> ... >> field); }, T::fields(value));
    arg.endStructure();
    return arg;
}

// A layout item's children are variants, each holding a whole layout item:
// the type is recursive, and D-Bus has no other way to say so.
QDBusArgument& operator<<(QDBusArgument& arg, const MenuLayoutItem& value);
const QDBusArgument& operator>>(const QDBusArgument& arg, MenuLayoutItem& value);

} // namespace platform::dbus

Q_DECLARE_METATYPE(platform::dbus::IconPixmap)
Q_DECLARE_METATYPE(platform::dbus::ItemToolTip)
Q_DECLARE_METATYPE(platform::dbus::MenuLayoutItem)
Q_DECLARE_METATYPE(platform::dbus::MenuItemProperties)
Q_DECLARE_METATYPE(platform::dbus::MenuItemKeys)
Q_DECLARE_METATYPE(platform::dbus::MenuEvent)

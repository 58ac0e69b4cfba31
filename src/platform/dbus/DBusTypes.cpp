/*
 * Turns pictures into the tray's raw icon pixels and back, tells QtDBus about the item and menu
 * types once per process, and marshals the menu layout item by hand because it holds itself
 * recursively. The other structures go through the generic fields() operators in the header.
 */
#include "platform/dbus/DBusTypes.h"

#include <QDBusMetaType>
#include <QtEndian>

namespace platform::dbus {

// Gives one pixmap per requested size, in the order given, and an empty list for a null picture;
// the aspect ratio is kept, so a 200x100 picture asked at 32 comes out 32x16.
IconPixmapList iconPixmaps(const QImage& picture, const QList<int>& sizes) {
    IconPixmapList pixmaps;
    if (picture.isNull())
        return pixmaps;
    for (int size : sizes) {
        // Straight (not premultiplied) alpha, as the hosts draw it.
        const QImage scaled = picture.scaled(size, size, Qt::KeepAspectRatio, Qt::SmoothTransformation)
                                  .convertToFormat(QImage::Format_ARGB32);
        IconPixmap pixmap{scaled.width(), scaled.height(), {}};
        // Four bytes per pixel: a 32x16 pixmap takes 2048 bytes.
        pixmap.bytes.resize(qsizetype(scaled.width()) * scaled.height() * 4);
        auto* out = reinterpret_cast<uchar*>(pixmap.bytes.data());
        for (int y = 0; y < scaled.height(); ++y) {
            // Each ARGB32 pixel is one native-order 32-bit word; storing it big-endian puts alpha
            // first, then red, green and blue, whatever the host's byte order.
            const auto* line = reinterpret_cast<const quint32*>(scaled.constScanLine(y));
            for (int x = 0; x < scaled.width(); ++x, out += 4)
                qToBigEndian(line[x], out);
        }
        pixmaps.append(pixmap);
    }
    return pixmaps;
}

QImage imageOf(const IconPixmap& pixmap) {
    // A pixmap whose byte count does not match width times height times four gives a null image
    // rather than reading past the buffer.
    if (pixmap.width <= 0 || pixmap.height <= 0 || pixmap.bytes.size() != qsizetype(pixmap.width) * pixmap.height * 4)
        return {};
    QImage image(pixmap.width, pixmap.height, QImage::Format_ARGB32);
    const auto* in = reinterpret_cast<const uchar*>(pixmap.bytes.constData());
    for (int y = 0; y < pixmap.height; ++y) {
        auto* line = reinterpret_cast<quint32*>(image.scanLine(y));
        for (int x = 0; x < pixmap.width; ++x, in += 4)
            line[x] = qFromBigEndian<quint32>(in);
    }
    return image;
}

void registerTypes() {
    // A function-local static is initialised once, even under concurrent first calls, so repeated
    // calls register nothing twice.
    static const bool registered = [] {
        qDBusRegisterMetaType<IconPixmap>();
        qDBusRegisterMetaType<IconPixmapList>();
        qDBusRegisterMetaType<ItemToolTip>();
        qDBusRegisterMetaType<MenuLayoutItem>();
        qDBusRegisterMetaType<MenuItemProperties>();
        qDBusRegisterMetaType<MenuItemPropertiesList>();
        qDBusRegisterMetaType<MenuItemKeys>();
        qDBusRegisterMetaType<MenuItemKeysList>();
        qDBusRegisterMetaType<MenuEvent>();
        qDBusRegisterMetaType<MenuEventList>();
        return true;
    }();
    (void)registered;
}

QDBusArgument& operator<<(QDBusArgument& arg, const MenuLayoutItem& value) {
    arg.beginStructure();
    arg << value.id << value.properties;
    // The array's element type is the variant, since each child is wrapped whole in one.
    arg.beginArray(qMetaTypeId<QDBusVariant>());
    for (const MenuLayoutItem& child : value.children)
        arg << QDBusVariant(QVariant::fromValue(child));
    arg.endArray();
    arg.endStructure();
    return arg;
}

const QDBusArgument& operator>>(const QDBusArgument& arg, MenuLayoutItem& value) {
    arg.beginStructure();
    arg >> value.id >> value.properties;
    // Cleared first so that reading into a reused item does not keep its earlier children.
    value.children.clear();
    arg.beginArray();
    while (!arg.atEnd()) {
        QDBusVariant child;
        arg >> child;
        MenuLayoutItem item;
        // Each child variant arrives as a QDBusArgument that is read as a whole item in turn, to
        // whatever depth the sender nested.
        child.variant().value<QDBusArgument>() >> item;
        value.children.append(item);
    }
    arg.endArray();
    arg.endStructure();
    return arg;
}

} // namespace platform::dbus

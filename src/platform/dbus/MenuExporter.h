#pragma once

#include "platform/dbus/DBusTypes.h"

#include <QDBusContext>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QTimer>

class QAction;
class QMenu;

namespace platform::dbus {

// A QMenu as the desktop's tray sees it over com.canonical.dbusmenu, so that
// the tray draws the menu itself beside the icon. Titles, enabled state and
// separators follow the QMenu as they change; a click in the tray triggers
// the entry's QAction on the next turn of the event loop, after the reply.
class MenuExporter : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "com.canonical.dbusmenu")
    Q_PROPERTY(uint Version READ version)
    Q_PROPERTY(QString TextDirection READ textDirection)
    Q_PROPERTY(QString Status READ status)
    Q_PROPERTY(QStringList IconThemePath READ iconThemePath)
public:
    explicit MenuExporter(QObject* parent = nullptr);

    // The menu to show; the exporter does not own it. The tray is told to
    // read the whole menu again.
    void setMenu(QMenu* menu);

    uint version() const { return 3; }
    QString textDirection() const;
    QString status() const { return QStringLiteral("normal"); }
    QStringList iconThemePath() const { return {}; }

    // The D-Bus interface. QtDBus finds the types of the arguments by the
    // names written here, so lists are spelled out rather than aliased.
public Q_SLOTS:
    Q_SCRIPTABLE uint GetLayout(int parentId, int recursionDepth, const QStringList& propertyNames,
                                platform::dbus::MenuLayoutItem& layout);
    Q_SCRIPTABLE QList<platform::dbus::MenuItemProperties> GetGroupProperties(const QList<int>& ids,
                                                                              const QStringList& propertyNames);
    Q_SCRIPTABLE QDBusVariant GetProperty(int id, const QString& name);
    Q_SCRIPTABLE void Event(int id, const QString& eventId, const QDBusVariant& data, uint timestamp);
    Q_SCRIPTABLE QList<int> EventGroup(const QList<platform::dbus::MenuEvent>& events);
    Q_SCRIPTABLE bool AboutToShow(int id);
    Q_SCRIPTABLE QList<int> AboutToShowGroup(const QList<int>& ids, QList<int>& idErrors);

Q_SIGNALS:
    Q_SCRIPTABLE void ItemsPropertiesUpdated(const QList<platform::dbus::MenuItemProperties>& updatedProps,
                                             const QList<platform::dbus::MenuItemKeys>& removedProps);
    Q_SCRIPTABLE void LayoutUpdated(uint revision, int parent);
    Q_SCRIPTABLE void ItemActivationRequested(int id, uint timestamp);

protected:
    bool eventFilter(QObject* object, QEvent* event) override;

private:
    int idOf(QAction* action);
    QAction* actionOf(int id) const;
    bool known(int id) const { return id == 0 || actionOf(id); }
    QVariantMap propertiesOf(int id) const;
    void refuseUnknown(int id);
    void click(int id);
    void sendChanges();

    QPointer<QMenu> menu;
    // The same object, for the events of a menu on its way out: by then it
    // is no longer a QMenu, and QPointer<QMenu> may not be read.
    QObject* watched = nullptr;
    QHash<QAction*, int> ids;
    QHash<int, QPointer<QAction>> actions;
    int lastId = 0;
    uint revision = 1;
    // What the tray was last told of each entry, to send only real changes.
    QHash<int, QVariantMap> told;
    QSet<int> changed;
    bool layoutChanged = false;
    QTimer flush;
};

// An entry's title as dbusmenu writes it: "_" marks the mnemonic instead of
// Qt's "&", and a literal "_" is doubled.
QString menuLabel(const QString& actionText);

} // namespace platform::dbus

/*
 * Serves a QMenu over dbusmenu: each action gets an integer id (the root is 0), and properties are
 * built from the live action whenever asked. An event filter on the menu collects changed entries
 * and layout changes, and a zero-interval timer folds them into one sendChanges per turn of the
 * event loop. That call either announces a new layout revision or sends only the entries whose
 * properties differ from what the tray was last told. Clicks arriving over the bus are triggered
 * later on the action itself.
 */
#include "platform/dbus/MenuExporter.h"

#include <QAction>
#include <QActionEvent>
#include <QDBusConnection>
#include <QEvent>
#include <QGuiApplication>
#include <QMenu>

namespace platform::dbus {

// Example: "&Snooze my_alarm" becomes "_Snooze my__alarm", "&&" becomes "&", and a lone "&" at the
// very end is kept as it is.
QString menuLabel(const QString& actionText) {
    QString label;
    label.reserve(actionText.size());
    for (qsizetype i = 0; i < actionText.size(); ++i) {
        const QChar c = actionText.at(i);
        if (c == u'&' && i + 1 < actionText.size()) {
            ++i;
            label += actionText.at(i) == u'&' ? QStringLiteral("&") : QStringLiteral("_") + actionText.at(i);
        } else if (c == u'_') {
            label += QStringLiteral("__");
        } else {
            label += c;
        }
    }
    return label;
}

MenuExporter::MenuExporter(QObject* parent) : QObject(parent) {
    registerTypes();
    // Many changes in one turn of the event loop (a state change retitles two
    // entries) reach the tray as one signal.
    flush.setSingleShot(true);
    // With interval 0 the timeout comes once the events already queued have been handled;
    // restarting it meanwhile still gives a single call.
    flush.setInterval(0);
    connect(&flush, &QTimer::timeout, this, &MenuExporter::sendChanges);
}

void MenuExporter::setMenu(QMenu* newMenu) {
    if (newMenu == menu)
        return;
    if (menu)
        menu->removeEventFilter(this);
    menu = newMenu;
    watched = newMenu;
    if (menu)
        menu->installEventFilter(this);
    // Any new menu, null included, is announced at once rather than through the timer, and
    // sendChanges rebuilds what the tray was told.
    layoutChanged = true;
    sendChanges();
}

QString MenuExporter::textDirection() const {
    return QGuiApplication::layoutDirection() == Qt::RightToLeft ? QStringLiteral("rtl") : QStringLiteral("ltr");
}

int MenuExporter::idOf(QAction* action) {
    // A new action may take the address of a deleted one: it gets an id of its own.
    auto found = ids.constFind(action);
    // Both maps must agree: the QPointer in `actions` is null once its action is deleted, so an
    // action at a reused address fails the check and gets a fresh id.
    if (found != ids.constEnd() && actions.value(*found) == action)
        return *found;
    // Ids start at 1 and only grow, leaving 0 for the root.
    const int id = ++lastId;
    ids.insert(action, id);
    actions.insert(id, action);
    return id;
}

QAction* MenuExporter::actionOf(int id) const {
    QAction* action = actions.value(id);
    // Only entries still in the menu count.
    return action && menu && menu->actions().contains(action) ? action : nullptr;
}

QVariantMap MenuExporter::propertiesOf(int id) const {
    QVariantMap properties;
    // The root has no action; its one property says its children form a submenu.
    if (id == 0) {
        properties.insert(QStringLiteral("children-display"), QStringLiteral("submenu"));
        return properties;
    }
    const QAction* action = actionOf(id);
    if (!action)
        return properties;
    if (action->isSeparator()) {
        properties.insert(QStringLiteral("type"), QStringLiteral("separator"));
    } else {
        properties.insert(QStringLiteral("label"), menuLabel(action->text()));
        properties.insert(QStringLiteral("enabled"), action->isEnabled());
    }
    properties.insert(QStringLiteral("visible"), action->isVisible());
    return properties;
}

namespace {
// An empty name list means every property; names the entry lacks are skipped, not given defaults.
QVariantMap only(const QVariantMap& properties, const QStringList& names) {
    if (names.isEmpty())
        return properties;
    QVariantMap kept;
    for (const QString& name : names)
        if (properties.contains(name))
            kept.insert(name, properties.value(name));
    return kept;
}
} // namespace

void MenuExporter::refuseUnknown(int id) {
    // Only a call that came over the bus gets an error reply; a direct call just returns.
    if (calledFromDBus())
        sendErrorReply(QDBusError::InvalidArgs, QStringLiteral("There is no menu entry %1").arg(id));
}

// An unknown parent gives an empty layout with the current revision.
uint MenuExporter::GetLayout(int parentId, int recursionDepth, const QStringList& propertyNames,
                             MenuLayoutItem& layout) {
    layout = {};
    if (!known(parentId)) {
        refuseUnknown(parentId);
        return revision;
    }
    layout.id = parentId;
    layout.properties = only(propertiesOf(parentId), propertyNames);
    // Only the root has entries below it; the menu has no submenus.
    if (parentId == 0 && recursionDepth != 0 && menu) {
        for (QAction* action : menu->actions()) {
            const int id = idOf(action);
            layout.children.append({id, only(propertiesOf(id), propertyNames), {}});
        }
    }
    return revision;
}

MenuItemPropertiesList MenuExporter::GetGroupProperties(const QList<int>& wanted, const QStringList& propertyNames) {
    QList<int> chosen = wanted;
    // An empty id list asks for the root and every entry.
    if (chosen.isEmpty() && menu) {
        chosen.append(0);
        for (QAction* action : menu->actions())
            chosen.append(idOf(action));
    }
    MenuItemPropertiesList list;
    for (int id : chosen)
        if (known(id))
            list.append({id, only(propertiesOf(id), propertyNames)});
    return list;
}

QDBusVariant MenuExporter::GetProperty(int id, const QString& name) {
    const QVariantMap properties = propertiesOf(id);
    // An unknown id yields an empty property map, so both cases end here with an empty string
    // variant.
    if (!known(id) || !properties.contains(name)) {
        if (calledFromDBus())
            sendErrorReply(QDBusError::InvalidArgs,
                           QStringLiteral("Menu entry %1 has no property %2").arg(id).arg(name));
        return QDBusVariant(QString());
    }
    return QDBusVariant(properties.value(name));
}

// The action is the timer's context object, so an action deleted before the timeout is never
// triggered.
void MenuExporter::click(int id) {
    QAction* action = actionOf(id);
    if (!action || action->isSeparator() || !action->isEnabled() || !action->isVisible())
        return;
    // After the reply: a command may open a window or run a nested event loop,
    // and the tray should not wait for that.
    QTimer::singleShot(0, action, [action] { action->trigger(); });
}

void MenuExporter::Event(int id, const QString& eventId, const QDBusVariant&, uint) {
    if (!known(id)) {
        refuseUnknown(id);
        return;
    }
    if (eventId == QLatin1String("clicked"))
        click(id);
}

QList<int> MenuExporter::EventGroup(const MenuEventList& events) {
    QList<int> idErrors;
    for (const MenuEvent& event : events) {
        if (!known(event.id))
            idErrors.append(event.id);
        else if (event.eventId == QLatin1String("clicked"))
            click(event.id);
    }
    // The error is sent only when every event named an unknown entry; partial failures come back
    // in the returned list.
    if (!events.isEmpty() && idErrors.size() == events.size() && calledFromDBus())
        sendErrorReply(QDBusError::InvalidArgs, QStringLiteral("None of the menu entries exist"));
    return idErrors;
}

// False tells the tray that nothing needs updating before the menu opens.
bool MenuExporter::AboutToShow(int) {
    // The menu is always up to date: every change is sent as it happens.
    return false;
}

QList<int> MenuExporter::AboutToShowGroup(const QList<int>& wanted, QList<int>& idErrors) {
    idErrors.clear();
    for (int id : wanted)
        if (!known(id))
            idErrors.append(id);
    return {};
}

bool MenuExporter::eventFilter(QObject* object, QEvent* event) {
    // ActionChanged records one entry; ActionAdded and ActionRemoved mark the whole layout. The
    // events are never consumed.
    if (object == watched) {
        switch (event->type()) {
        case QEvent::ActionChanged:
            changed.insert(idOf(static_cast<QActionEvent*>(event)->action()));
            flush.start();
            break;
        case QEvent::ActionAdded:
        case QEvent::ActionRemoved:
            layoutChanged = true;
            flush.start();
            break;
        default:
            break;
        }
    }
    return QObject::eventFilter(object, event);
}

void MenuExporter::sendChanges() {
    // A layout change wins: pending entry changes are dropped, `told` is rebuilt from every
    // current entry, and the tray rereads the whole menu under the next revision.
    if (layoutChanged) {
        layoutChanged = false;
        changed.clear();
        told.clear();
        if (menu)
            for (QAction* action : menu->actions())
                told.insert(idOf(action), propertiesOf(idOf(action)));
        Q_EMIT LayoutUpdated(++revision, 0);
        return;
    }
    MenuItemPropertiesList updated;
    for (int id : std::as_const(changed)) {
        const QVariantMap now = propertiesOf(id);
        // Removed entries and entries back to what was sent are skipped: a title changed and
        // changed back before the timeout sends nothing.
        if (!actionOf(id) || told.value(id) == now)
            continue;
        told.insert(id, now);
        updated.append({id, now});
    }
    changed.clear();
    if (!updated.isEmpty())
        Q_EMIT ItemsPropertiesUpdated(updated, {});
}

} // namespace platform::dbus

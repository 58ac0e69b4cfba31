#include "windows/Accessible.h"

#include <QAbstractItemView>
#include <QAccessibleWidget>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QWidget>

namespace accessible {

namespace {

// Set on a widget before its first accessibility query: which role and
// which press action it has, and what a pop-up is for.
constexpr char roleProperty[] = "tockwellAccessibleRole";
constexpr char pressProperty[] = "tockwellAccessiblePress";
constexpr char popupProperty[] = "tockwellPopupName";

// A widget with the role the program gives it, optionally pressable.
class Exposed : public QAccessibleWidget {
public:
    Exposed(QWidget* widget, QAccessible::Role role, bool pressable)
        : QAccessibleWidget(widget, role), pressable(pressable) {}

    QString text(QAccessible::Text t) const override {
        // A window's name is its title, a label's its text, when nothing else names them.
        if (t == QAccessible::Name && widget()->accessibleName().isEmpty()) {
            if (widget()->isWindow())
                return widget()->windowTitle();
            if (const auto* label = qobject_cast<const QLabel*>(widget()))
                return label->text();
        }
        return QAccessibleWidget::text(t);
    }

    QStringList actionNames() const override {
        QStringList names = QAccessibleWidget::actionNames();
        if (pressable)
            names.prepend(pressAction());
        return names;
    }

    void doAction(const QString& action) override {
        if (!pressable || action != pressAction()) {
            QAccessibleWidget::doAction(action);
            return;
        }
        // The click a mouse would give, so the press runs the control's own handler.
        QWidget* target = widget();
        const QPointF centre = QRectF(target->rect()).center();
        const QPointF global = target->mapToGlobal(centre);
        QMouseEvent press(QEvent::MouseButtonPress, centre, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QMouseEvent release(QEvent::MouseButtonRelease, centre, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        QPointer<QWidget> alive(target);
        QApplication::sendEvent(target, &press);
        if (alive)
            QApplication::sendEvent(target, &release);
    }

private:
    bool pressable;
};

// One row of a pop-up, as a list item that is selected while it is the pop-up's value.
class PopupRow : public QAccessibleInterface {
public:
    PopupRow(QComboBox* popup, int row) : popup(popup), row(row) {}

    bool isValid() const override { return !popup.isNull() && row < popup->count(); }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return parent() != nullptr ? parent()->window() : nullptr; }
    QAccessibleInterface* focusChild() const override { return nullptr; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessibleInterface* parent() const override { return QAccessible::queryAccessibleInterface(popup.data()); }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QString text(QAccessible::Text t) const override {
        return isValid() && t == QAccessible::Name ? popup->itemText(row) : QString();
    }
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override { return QRect(); }
    QAccessible::Role role() const override { return QAccessible::ListItem; }
    QAccessible::State state() const override {
        QAccessible::State state;
        state.selectable = true;
        state.selected = isValid() && popup->currentIndex() == row;
        state.invisible = true;
        return state;
    }

private:
    QPointer<QComboBox> popup;
    int row;
};

// A pop-up named for what it sets. Its rows are its children, the selected
// one its value, as a GTK pop-up shows them; pressing it opens the list.
class NamedPopup : public QAccessibleWidget {
public:
    explicit NamedPopup(QComboBox* popup) : QAccessibleWidget(popup, QAccessible::ComboBox) {}
    ~NamedPopup() override {
        for (QAccessible::Id id : std::as_const(rows))
            QAccessible::deleteAccessibleInterface(id);
    }

    QComboBox* popup() const { return static_cast<QComboBox*>(object()); }

    QString text(QAccessible::Text t) const override {
        switch (t) {
        case QAccessible::Name:
            return popup()->property(popupProperty).toString();
        case QAccessible::Value:
            return popup()->currentText();
        default:
            return QAccessibleWidget::text(t);
        }
    }

    int childCount() const override { return popup()->count(); }
    QAccessibleInterface* child(int index) const override {
        if (index < 0 || index >= popup()->count())
            return nullptr;
        while (rows.size() <= index) {
            auto* row = new PopupRow(popup(), int(rows.size()));
            rows.append(QAccessible::registerAccessibleInterface(row));
        }
        return QAccessible::accessibleInterface(rows.at(index));
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        for (int i = 0; i < rows.size(); ++i)
            if (QAccessible::accessibleInterface(rows.at(i)) == child)
                return i;
        return -1;
    }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }

    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        state.expandable = true;
        state.expanded = popup()->view() != nullptr && popup()->view()->isVisible();
        state.hasPopup = true;
        return state;
    }

    QStringList actionNames() const override { return {pressAction(), showMenuAction()}; }
    void doAction(const QString& action) override {
        if (action == pressAction() || action == showMenuAction())
            popup()->showPopup();
    }

private:
    mutable QList<QAccessible::Id> rows;
};

QAccessibleInterface* factory(const QString&, QObject* object) {
    auto* widget = qobject_cast<QWidget*>(object);
    if (widget == nullptr)
        return nullptr;
    if (auto* popup = qobject_cast<QComboBox*>(widget); popup != nullptr && popup->property(popupProperty).isValid())
        return new NamedPopup(popup);
    const QVariant role = widget->property(roleProperty);
    if (!role.isValid())
        return nullptr;
    return new Exposed(widget, QAccessible::Role(role.toInt()), widget->property(pressProperty).toBool());
}

void installFactory() {
    static const bool installed = [] {
        QAccessible::installFactory(factory);
        return true;
    }();
    Q_UNUSED(installed);
}

// Drops what Qt may have made for the widget before it was given its role, so the next query asks the factory.
void forget(QWidget* widget) {
    if (QAccessibleInterface* made = QAccessible::queryAccessibleInterface(widget))
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(made));
}

} // namespace

void exposeAs(QWidget* widget, QAccessible::Role role, bool pressable) {
    installFactory();
    widget->setProperty(roleProperty, int(role));
    widget->setProperty(pressProperty, pressable);
    forget(widget);
}

void namePopup(QComboBox* popup, const QString& name) {
    installFactory();
    popup->setProperty(popupProperty, name);
    popup->setAccessibleName(name);
    forget(popup);
    // Qt tells a change of the value; the row that is now selected says so too.
    QObject::connect(popup, &QComboBox::currentIndexChanged, popup, [popup](int index) {
        if (index < 0 || !QAccessible::isActive())
            return;
        if (QAccessibleInterface* me = QAccessible::queryAccessibleInterface(popup)) {
            if (QAccessibleInterface* row = me->child(index)) {
                QAccessibleEvent selected(row, QAccessible::Selection);
                QAccessible::updateAccessibility(&selected);
            }
        }
    });
}

void announceAlert(QWidget* widget) {
    QAccessibleEvent alert(widget, QAccessible::Alert);
    QAccessible::updateAccessibility(&alert);
}

} // namespace accessible

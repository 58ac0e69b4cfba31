#include "core/App.h"
#include "core/Errors.h"

#include <QAction>
#include <QMenu>

// The index counts every action in the menu, separators included. About is therefore 4, because
// the separator is 3. A missing menu or an out-of-range index throws.
void App::setMenuTitle(int index, const QString& title) {
    if (!sm)
        throw NilObjectError(QStringLiteral("the status menu does not exist"));
    const QList<QAction*> entries = sm->actions();
    if (index < 0 || index >= entries.size())
        throw OutOfBoundsError(QStringLiteral("no status-menu entry at index %1").arg(index));
    entries.at(index)->setText(title);
    // Every change of the alarm's state rewrites the status line.
    if (index == menuentry::statusLine)
        toolTipUpdate();
}

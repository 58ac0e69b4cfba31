#include "core/App.h"
#include "core/RoutineTrace.h"
#include "statusmenu/MenuRow.h"

#include <QMenu>

namespace {
std::unique_ptr<MenuRow> makeRow(App& app, const QString& title, qint64 id, bool enabled, QMenu& menu) {
    auto row = std::make_unique<MenuRow>(app, title);
    row->id = id;
    row->setEnabled(enabled);
    menu.addAction(row.get());
    return row;
}
} // namespace

void App::App2MenuCreate() {
    TW_ROUTINE_OF(App, App2MenuCreate, "%void()");
    si = plat.statusItems->createStatusItem();
    sm = std::make_unique<QMenu>();
    ss = std::make_unique<QAction>();

    // Where the desktop has no status bar yet, the item shows up once one starts.
    si->place();
    si->setHighlightMode(true);
    si->setImage(wb);
    toolTipUpdate();

    SMchange = makeRow(*this, menutitle::changeTime(), menucommand::changeTime, true, *sm);
    const QString statusLine = pVisits == 1 ? menutitle::firstStart() : menutitle::setCurrentlyAt() + timeText();
    SMset = makeRow(*this, statusLine, menucommand::statusLine, false, *sm);
    SMactive = makeRow(*this, menutitle::startAlarm(), menucommand::startStop, true, *sm);
    ss->setSeparator(true);
    sm->addAction(ss.get());
    SMheader = makeRow(*this, menutitle::about(), menucommand::about, true, *sm);

    // A way to quit from the tray itself, below the five entries so that their
    // indexes stay as they are. The menu owns these two.
    sm->addSeparator();
    auto* quit = new MenuRow(*this, menutitle::quit(), sm.get());
    quit->id = menucommand::quit;
    sm->addAction(quit);

    si->setMenu(sm.get());
}

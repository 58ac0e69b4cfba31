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

    SMchange = makeRow(*this, QStringLiteral("Change alarm time..."), menucommand::changeTime, true, *sm);
    const QString statusLine =
        pVisits == 1 ? QStringLiteral("   no time set yet...") : QStringLiteral("Set currently at ") + timeText();
    SMset = makeRow(*this, statusLine, menucommand::statusLine, false, *sm);
    SMactive = makeRow(*this, QStringLiteral("Start alarm clock!"), menucommand::startStop, true, *sm);
    ss->setSeparator(true);
    sm->addAction(ss.get());
    SMheader = makeRow(*this, QStringLiteral("Tockwell ©"), menucommand::about, true, *sm);

    // A way to quit from the tray itself, below the five entries so that their
    // indexes stay as they are. The menu owns these two.
    sm->addSeparator();
    auto* quit = new MenuRow(*this, QStringLiteral("Quit Tockwell"), sm.get());
    quit->id = menucommand::quit;
    sm->addAction(quit);

    si->setMenu(sm.get());
}

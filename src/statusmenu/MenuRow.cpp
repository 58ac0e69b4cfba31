/*
 * Each row's triggered signal runs Event_Action, which hands the row's id to App4MenuHandle
 * through runEntry.
 */
#include "statusmenu/MenuRow.h"

#include "core/App.h"
#include "core/EntryGuard.h"

MenuRow::MenuRow(App& app, const QString& title, QObject* parent) : QAction(title, parent), app(app) {
    connect(this, &QAction::triggered, this, [this] { Event_Action(); });
}

void MenuRow::Event_Action() {
    runEntry(TW_NAME(MenuRow, Event_Action, "%void()"), [this] { app.App4MenuHandle(id); });
}

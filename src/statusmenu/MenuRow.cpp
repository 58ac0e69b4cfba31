#include "statusmenu/MenuRow.h"

#include "core/App.h"
#include "core/EntryGuard.h"

MenuRow::MenuRow(const QString& title, QObject* parent) : QAction(title, parent) {
    connect(this, &QAction::triggered, this, [this] { Event_Action(); });
}

void MenuRow::Event_Action() {
    runEntry("MenuRow.Event_Action%void()", [this] { theApp().App4MenuHandle(id); });
}

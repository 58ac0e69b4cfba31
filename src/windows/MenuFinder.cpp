#include "windows/MenuFinder.h"

#include "core/App.h"
#include "core/EntryGuard.h"

#include <QAction>
#include <QCoreApplication>
#include <QMenu>

namespace {

MenuFinder* theBar = nullptr;

// Runs while the Qt application is torn down, before its last widgets are
// destroyed: the bar outlives every settings window but not Qt itself.
void deleteBar() {
    delete theBar;
    theBar = nullptr;
}

QMenu* newMenu(QMenuBar& bar, const char* name, const QString& caption) {
    auto* menu = new QMenu(&bar);
    menu->setObjectName(QLatin1String(name));
    menu->setTitle(caption);
    menu->menuAction()->setVisible(true);
    bar.addMenu(menu);
    return menu;
}

QAction* newItem(QMenu& menu, const char* name, const QString& caption, const QKeySequence& shortcut) {
    auto* item = new QAction(&menu);
    item->setObjectName(QLatin1String(name));
    item->setText(caption);
    item->setVisible(true);
    item->setShortcut(shortcut);
    menu.addAction(item);
    return item;
}

QAction* newSeparator(QMenu& menu, const char* name) {
    auto* separator = new QAction(&menu);
    separator->setObjectName(QLatin1String(name));
    separator->setSeparator(true);
    separator->setVisible(true);
    menu.addAction(separator);
    return separator;
}

} // namespace

MenuFinder& MenuFinder::instance() {
    if (theBar == nullptr) {
        theBar = new MenuFinder;
        qAddPostRoutine(deleteBar);
    }
    return *theBar;
}

MenuFinder::MenuFinder() {
    Untitled0();
    Untitled1();
    Untitled2();
}

QMenu* MenuFinder::menuNamed(const char* name) const {
    return findChild<QMenu*>(QLatin1String(name), Qt::FindDirectChildrenOnly);
}

void MenuFinder::Untitled0() {
    newMenu(*this, "FileMenu", QStringLiteral("&File"));
    QAction* quit = newItem(*menuNamed("FileMenu"), "FileQuit", QStringLiteral("&Quit"), QKeySequence());
    // The desktop's own quit item where it has one; the orderly shutdown either way.
    quit->setMenuRole(QAction::QuitRole);
    connect(quit, &QAction::triggered, this, &MenuFinder::FileQuit_Action);
}

void MenuFinder::FileQuit_Action() {
    // The one bar serves every settings window and outlives each application
    // object a test makes: it reaches the one that lives now.
    runEntry(TW_NAME(MenuFinder, FileQuit_Action, "%void()"), [] { theApp().platform().process->quit(); });
}

void MenuFinder::Untitled1() {
    newMenu(*this, "EditMenu", QStringLiteral("&Edit"));
    QMenu& edit = *menuNamed("EditMenu");
    const QList<QAction*> items = {
        newItem(edit, "EditUndo", QStringLiteral("&Undo"), QKeySequence(Qt::CTRL | Qt::Key_Z)),
        newSeparator(edit, "EditSeparator1"),
        newItem(edit, "EditCut", QStringLiteral("Cu&t"), QKeySequence(Qt::CTRL | Qt::Key_X)),
        newItem(edit, "EditCopy", QStringLiteral("&Copy"), QKeySequence(Qt::CTRL | Qt::Key_C)),
        newItem(edit, "EditPaste", QStringLiteral("&Paste"), QKeySequence(Qt::CTRL | Qt::Key_V)),
        newItem(edit, "EditClear", QStringLiteral("&Delete"), QKeySequence()),
        newSeparator(edit, "EditSeparator2"),
        newItem(edit, "EditSelectAll", QStringLiteral("Select &All"), QKeySequence(Qt::CTRL | Qt::Key_A)),
    };
    // The standard editing commands act on a text being edited. No window of
    // the program holds one, so there is never anything for them to do and
    // they stay disabled; their shortcuts then reach the focused control.
    for (QAction* item : items)
        if (!item->isSeparator())
            item->setEnabled(false);
}

void MenuFinder::Untitled2() {
    newMenu(*this, "HelpMenu", QStringLiteral("&Help"));
    // Nothing handles Debug: choosing it does nothing.
    newItem(*menuNamed("HelpMenu"), "HelpDebug", QStringLiteral("Debug"), QKeySequence(Qt::CTRL | Qt::Key_G));
}

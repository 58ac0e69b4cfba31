#pragma once

#include <QAction>

class App;

// A status-menu entry that stands for a command: picking it hands its `id` to
// the application's command dispatcher.
class MenuRow : public QAction {
    Q_OBJECT
public:
    MenuRow(App& app, const QString& title, QObject* parent = nullptr);

    qint64 id = 0;

    void Event_Action();

private:
    App& app;
};

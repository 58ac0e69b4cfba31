#pragma once

#include <QAction>

// A status-menu entry that stands for a command: picking it hands its `id` to
// the application's command dispatcher.
class MenuRow : public QAction {
    Q_OBJECT
public:
    explicit MenuRow(const QString& title, QObject* parent = nullptr);

    qint64 id = 0;

    void Event_Action();
};

#include "platform/qt/QtMessageBox.h"

#include <QMessageBox>

namespace platform {

void QtMessageBox::show(const QString& text) {
    QMessageBox box(QMessageBox::NoIcon, QStringLiteral("Tockwell"), text, QMessageBox::Ok);
    box.setWindowFlag(Qt::WindowStaysOnTopHint);
    box.exec();
}

} // namespace platform

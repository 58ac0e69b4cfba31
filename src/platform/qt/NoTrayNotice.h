#pragma once

class QMessageBox;

namespace platform {

// Tells the user why no icon shows on a desktop without a system tray and
// what to install. Non-modal and deletes itself when closed: the program goes
// on waiting for a tray behind it.
QMessageBox* showNoTrayNotice();

} // namespace platform

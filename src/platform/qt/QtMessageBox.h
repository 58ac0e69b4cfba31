#pragma once

#include "platform/Dialogs.h"

namespace platform {

class QtMessageBox : public MessageBox {
public:
    void show(const QString& text) override;

    // From now on the texts go to the error output: the display is gone and
    // no window can be shown any more.
    static void printInstead();
};

} // namespace platform

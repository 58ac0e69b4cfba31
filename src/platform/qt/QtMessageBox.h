#pragma once

#include "platform/Dialogs.h"

namespace platform {

class QtMessageBox : public MessageBox {
public:
    void show(const QString& text) override;
};

} // namespace platform

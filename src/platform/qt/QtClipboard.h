#pragma once

#include "platform/Dialogs.h"

namespace platform {

class QtClipboard : public Clipboard {
public:
    void setText(const QString& text) override;
    QString text() const override;
    void keepAfterExit() override;
};

} // namespace platform

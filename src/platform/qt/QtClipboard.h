/*
 * Clipboard on the Qt application clipboard; keepAfterExit hands text it still owns to a manager.
 */
#pragma once

#include "platform/Dialogs.h"

namespace platform {

class QtClipboard : public Clipboard {
public:
    void setText(const QString& text) override;
    void keepAfterExit() override;
};

} // namespace platform

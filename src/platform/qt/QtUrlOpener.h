/*
 * Declares the UrlOpener that Qt's desktop services back.
 */
#pragma once

#include "platform/Dialogs.h"

namespace platform {

class QtUrlOpener : public UrlOpener {
public:
    void open(const QString& address) override;
};

} // namespace platform

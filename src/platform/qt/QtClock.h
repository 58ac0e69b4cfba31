#pragma once

#include "platform/Timer.h"

namespace platform {

class QtClock : public Clock {
public:
    QDateTime now() const override { return QDateTime::currentDateTime(); }
};

} // namespace platform

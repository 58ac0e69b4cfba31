#pragma once

class QTextStream;

namespace platform {

// How long after the request the wake test's wake comes: time enough to
// suspend the computer by hand.
inline constexpr int wakeTestDelaySeconds = 120;

// Asks the computer to wake in two minutes and waits for it, saying on
// `out` when it will be and when it came. Status 0 when the wake timer went
// off, 1 when waking is not available (said on `err`). For a user to check,
// by suspending the computer meanwhile, that waking works here.
int runWakeTest(QTextStream& out, QTextStream& err);

} // namespace platform

#pragma once

class QObject;

namespace platform {
// SIGTERM, SIGINT and SIGHUP ask the event loop to quit, so the orderly
// shutdown runs (and the preferences are written) instead of the process
// just dying. The handler only writes a byte to a pipe that the event loop reads.
void quitOnTerminationSignals(QObject* parent);
} // namespace platform

#pragma once

namespace platform {

// Makes a write to a pipe or socket whose reader is gone fail with EPIPE
// instead of killing the process with SIGPIPE. Started from a desktop entry or
// a launcher that has since closed its end, standard error is such a pipe, and
// the first line written to it (at the alarm second, say) would end the
// program. Call first thing, before any thread starts.
void keepRunningOnBrokenPipes();

} // namespace platform

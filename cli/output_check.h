#pragma once

// Whether what the program printed reached its reader: a full disk or a closed stdout is a
// failure to report, a reader that has gone (the end of `| head`) a reason to stop quietly.

namespace meihua::cli {

/// True when stdout can take no more: a write to it failed, or it is a pipe or socket whose
/// reader has gone. A command that reads input for as long as it comes stops on this.
bool OutputGone();

/// Flushes stdout and returns `status` when everything printed was written. Otherwise
/// returns 1 (or `status` when that is already a failure), after a line on stderr naming
/// the reason, except when the reader of a pipe has gone: that ends the program quietly.
int FinishOutput(int status);

}  // namespace meihua::cli

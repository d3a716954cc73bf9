#pragma once

#include "cli/command_line.h"

namespace meihua::cli {

/// selfcheck: re-casts each classical case from the book's numbers and compares every fact of
/// its chart and reading with the book, one line a fact marked ✓ or ✗ (under --json one
/// object a case, on one line: {"case", "source", "ok", "checks":[{"what", "expected",
/// "got", "ok"}]}). Returns 0 when every fact agrees, 1 otherwise.
int SelfcheckCommand(const CommandLine& line);

}  // namespace meihua::cli

#pragma once
// Why the results file was refused where no errno value says it. Negative,
// so that they never meet an errno value; failure_reason words them.

namespace platform {

// The results file is the very file standard output (`program > 1.txt`)
// or standard error (`program 2> 1.txt`) goes to: rows and that stream's
// text would overwrite each other.
constexpr int error_same_file_as_console = -1;
constexpr int error_same_file_as_diagnostics = -2;

// Another program held the results file's lock, and the file did not
// change, for as long as a run waits (lock_wait_seconds).
constexpr int error_in_use_by_another_program = -3;

// The results file is a FIFO, a socket or a device other than the null
// device: nothing there keeps the rows as a file does.
constexpr int error_not_a_regular_file = -4;

// The name "1.txt" no longer leads to the file the run opened and locked
// (moved, removed or replaced meanwhile by a program that Windows did not
// stop), where the run cannot simply open it again.
constexpr int error_results_file_moved = -5;

}  // namespace platform

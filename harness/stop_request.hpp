#pragma once
// A request to end the run, as the hosts with signals (POSIX, Windows) take
// it: stop_request.cpp holds what they share, each host's prepare_process
// installs the handler its own way. WASI, without signals, never has one.

namespace platform {

// Hands each signal that asks a run to end (SIGTERM, SIGINT, and SIGHUP
// where there is one) to `install`, which makes note_stop_request its
// handler and returns true, or returns false and leaves it alone (started
// ignored, as under nohup: it stays ignored).
void take_stop_requests(bool (*install)(int signal));

// The handler: notes the first request and sets every signal taken back to
// its default, so that any later request ends the process at once.
void note_stop_request(int signal);

// Whether a request came: from then on nothing may wait for a reader.
bool stop_requested();

}  // namespace platform

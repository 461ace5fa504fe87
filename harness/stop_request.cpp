#include "stop_request.hpp"

#include <csignal>

#include "platform.hpp"

namespace platform {

namespace {

constexpr int request_signals[] = {
    SIGTERM,  // kill, timeout, a supervisor
    SIGINT,   // Ctrl+C
#ifdef SIGHUP
    SIGHUP,   // the terminal went away
#endif
};

volatile std::sig_atomic_t stop_signal = 0;
// While set, a request is noted and waits: see hold_stop_requests.
volatile std::sig_atomic_t holding = 0;
// A bit for each signal whose handler is note_stop_request: only those go
// back to their defaults, an ignored one stays ignored.
volatile std::sig_atomic_t taken = 0;

constexpr int bit(int signal) { return 1 << signal; }

void set_taken_to_defaults() {
  for (const int other : request_signals) {
    if (taken & bit(other)) std::signal(other, SIG_DFL);
  }
}

}  // namespace

void take_stop_requests(bool (*install)(int signal)) {
  for (const int signal : request_signals) {
    // Marked first: the handler may run as soon as it is installed.
    taken = taken | bit(signal);
    if (!install(signal)) taken = taken & ~bit(signal);
  }
}

void note_stop_request(int signal) {
  if (stop_signal == 0) stop_signal = signal;
  if (holding == 0) set_taken_to_defaults();
}

bool stop_requested() { return stop_signal != 0; }

void hold_stop_requests() { holding = 1; }

void release_stop_requests() {
  if (holding == 0) return;
  holding = 0;
  // A request that came while held left the handlers in place.
  if (stop_signal != 0) set_taken_to_defaults();
}

void end_if_asked_to_stop() {
  const int signal = stop_signal;
  if (signal == 0 || holding != 0) return;
  std::signal(signal, SIG_DFL);
  std::raise(signal);
}

}  // namespace platform

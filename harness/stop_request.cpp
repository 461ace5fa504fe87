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
// A bit for each signal whose handler is note_stop_request: only those go
// back to their defaults, an ignored one stays ignored.
volatile std::sig_atomic_t taken = 0;

constexpr int bit(int signal) { return 1 << signal; }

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
  for (const int other : request_signals) {
    if (taken & bit(other)) std::signal(other, SIG_DFL);
  }
}

bool stop_requested() { return stop_signal != 0; }

void end_if_asked_to_stop() {
  const int signal = stop_signal;
  if (signal == 0) return;
  std::signal(signal, SIG_DFL);
  std::raise(signal);
}

}  // namespace platform

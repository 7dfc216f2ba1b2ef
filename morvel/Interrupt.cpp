#include "Interrupt.h"

#include <signal.h>

namespace {

// Lock-free atomics are the only objects a signal handler may write besides sig_atomic_t.
std::atomic<int> Signal{0};
std::atomic<bool> Stop{false};
static_assert(std::atomic<int>::is_always_lock_free && std::atomic<bool>::is_always_lock_free);

extern "C" void OnSignal(int signal) {
  Signal = signal;
  Stop = true;
}

}  // namespace

void CatchInterrupts() {
  struct sigaction action {};
  action.sa_handler = OnSignal;
  sigemptyset(&action.sa_mask);
  // A second signal ends the program at once, for a user who will not wait for the save.
  action.sa_flags = SA_RESTART | SA_RESETHAND;
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);
}

int InterruptSignal() {
  return Signal;
}

const std::atomic<bool>& Interrupted() {
  return Stop;
}

int InterruptedStatus() {
  return 128 + Signal;
}

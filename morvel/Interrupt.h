#pragma once

#include <atomic>

// Ctrl-C (SIGINT) and SIGTERM, caught so that a run ends at the next cycle and keeps what it
// learnt instead of dying with it.

// From now on the first of the two signals sets InterruptSignal instead of ending the program;
// a second one ends it as usual.
void CatchInterrupts();
// The signal that asked the program to end, or 0.
int InterruptSignal();
// Set together with the signal, for loops that only ask whether to stop.
const std::atomic<bool>& Interrupted();
// The exit status of a program ended by the signal: 128 plus its number (130 for Ctrl-C).
int InterruptedStatus();

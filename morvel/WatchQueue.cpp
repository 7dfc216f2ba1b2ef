/*
 * Gathers a position label by label in Collected, then queues a copy at the back if it differs
 * from the one before; ShowNext takes from the front.
 */
#include "WatchQueue.h"

#include <utility>

bool tWatchQueue::SetLabel(int label, std::string_view text) {
  Collected[label] = text;
  return label == 8;
}

void tWatchQueue::AddCollected(const tPosition& onScreen) {
  if (Collected != (Positions.empty() ? onScreen : Positions.back()))
    Positions.push_back(Collected);
}

std::optional<tWatchQueue::tPosition> tWatchQueue::ShowNext() {
  // Set before the pop, so the last position still gets its pause; the following call finds none
  // and clears the flag.
  Paused = Waiting();
  if (!Paused) return std::nullopt;
  tPosition next = std::move(Positions.front());
  Positions.pop_front();
  return next;
}

bool tWatchQueue::Resume() {
  Paused = Waiting();
  return Paused;
}

void tWatchQueue::Hold() {
  Paused = false;
}

std::optional<tWatchQueue::tPosition> tWatchQueue::Flush() {
  Paused = false;
  if (!Waiting()) return std::nullopt;
  tPosition newest = std::move(Positions.back());
  Positions.clear();
  return newest;
}

void tWatchQueue::Clear() {
  Positions.clear();
}

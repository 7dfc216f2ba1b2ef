#pragma once

#include <array>
#include <deque>
#include <optional>
#include <string>
#include <string_view>

// The positions of watched test games, shown one per pause so that a person can follow them.
// A watched cycle shows its positions here instead of on the board; they wait, the oldest first,
// and each is shown when the pause after the one before it ends. The next cycle waits for the
// pause after the last. The window runs the pauses and the cycles; this keeps what waits and
// whether a pause runs.
class tWatchQueue {
 public:
  // The texts of the nine board labels, label 0 first.
  using tPosition = std::array<std::string, 9>;

  // Sets one label of the position that a watched cycle shows; the trainer sets all nine, label 8
  // last. Whether the position is now complete.
  bool SetLabel(int label, std::string_view text);
  // The complete position waits its turn, unless it equals the one before it, the newest waiting
  // or else onScreen: a position that changes nothing is no move.
  void AddCollected(const tPosition& onScreen);

  // Positions wait to be shown.
  bool Waiting() const { return !Positions.empty(); }
  // The pause after a shown position runs; no cycle runs meanwhile.
  bool Pausing() const { return Paused; }

  // The pause ended, or a cycle left positions: the oldest waiting position, to be shown now
  // with its pause begun; nullopt when none waits, and then the cycles go on.
  std::optional<tPosition> ShowNext();
  // Cycles are to run again: whether positions wait, and then a pause comes first.
  bool Resume();
  // Cycles and pauses stop; the positions keep waiting.
  void Hold();
  // Watching ends: the newest position, to be shown at once; none waits and no pause runs.
  std::optional<tPosition> Flush();
  // A new learner: none of the positions is shown.
  void Clear();

 private:
  tPosition Collected;
  std::deque<tPosition> Positions;
  bool Paused = false;
};

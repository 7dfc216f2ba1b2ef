// The positions of watched test games, without timers: what waits, what is shown at the end of
// each pause, and what stopping, resuming, ending the watch and a new learner do to them.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "WatchQueue.h"

namespace {

using tPosition = tWatchQueue::tPosition;

// A position written as the board reads, rows apart by '/': 'C' the opponent, 'A' the learner,
// '.' an empty cell ("C../.A./...").
tPosition Position(const std::string& rows) {
  tPosition position;
  int label = 0;
  for (char mark : rows) {
    if (mark == '/') continue;
    position.at(label++) = mark == 'C' ? "C" : mark == 'A' ? "AI" : " ";
  }
  EXPECT_EQ(label, 9) << rows;
  return position;
}

const tPosition kEmpty = Position(".../.../...");

// Shows a position as the trainer does, label by label, the last label last.
void Show(tWatchQueue& queue, const std::string& rows, const tPosition& onScreen = kEmpty) {
  const tPosition position = Position(rows);
  for (int label = 0; label < 9; ++label)
    if (queue.SetLabel(label, position[label])) queue.AddCollected(onScreen);
}

// Every position that waits, the oldest first; the queue is left empty and pausing.
std::vector<tPosition> TakeAll(tWatchQueue& queue) {
  std::vector<tPosition> shown;
  while (queue.Waiting()) shown.push_back(*queue.ShowNext());
  return shown;
}

TEST(MorvelWatchQueue, APositionWaitsOnceItsLastLabelIsSet) {
  tWatchQueue queue;
  const tPosition position = Position("C../.A./...");
  for (int label = 0; label < 8; ++label) {
    EXPECT_FALSE(queue.SetLabel(label, position[label])) << label;
    EXPECT_FALSE(queue.Waiting()) << label;
  }
  EXPECT_TRUE(queue.SetLabel(8, position[8]));
  queue.AddCollected(kEmpty);
  EXPECT_EQ(TakeAll(queue), std::vector<tPosition>{position});
}

TEST(MorvelWatchQueue, APositionThatChangesNothingIsNoMove) {
  const struct {
    const char* Name;
    std::string OnScreen;
    std::vector<std::string> Shown;
    std::vector<std::string> Waiting;
  } cases[] = {
      {"each move waits",
       ".../.../...",
       {".../.../C..", "A../.../C..", "A../.C./C.."},
       {".../.../C..", "A../.../C..", "A../.C./C.."}},
      {"the board on screen again", "C../.../...", {"C../.../...", "C../.A./..."}, {"C../.A./..."}},
      {"the newest waiting again",
       ".../.../...",
       {".../.C./...", ".../.C./...", "A../.C./..."},
       {".../.C./...", "A../.C./..."}},
      // A new game goes back to a position shown before: a move all the same.
      {"an older position again",
       ".../.../...",
       {".../.C./...", "A../.C./...", ".../.../...", ".../.C./..."},
       {".../.C./...", "A../.C./...", ".../.../...", ".../.C./..."}},
      // While positions wait, the next is held to the newest of them, not to the screen.
      {"the screen's position behind a waiting one",
       "C../.../...",
       {"A../.../...", "C../.../..."},
       {"A../.../...", "C../.../..."}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    tWatchQueue queue;
    for (const std::string& rows : c.Shown) Show(queue, rows, Position(c.OnScreen));
    std::vector<tPosition> want;
    for (const std::string& rows : c.Waiting) want.push_back(Position(rows));
    EXPECT_EQ(TakeAll(queue), want);
  }
}

// A cycle that left two moves: the first is shown at once with its pause, the second when that
// pause ends, and once the second's pause ends the cycles go on.
TEST(MorvelWatchQueue, EachPauseEndShowsTheOldestMoveUntilNoneWaits) {
  tWatchQueue queue;
  EXPECT_FALSE(queue.Waiting());
  Show(queue, ".../.C./...");
  Show(queue, "A../.C./...");
  EXPECT_TRUE(queue.Waiting());
  EXPECT_FALSE(queue.Pausing());

  EXPECT_EQ(queue.ShowNext(), Position(".../.C./..."));
  EXPECT_TRUE(queue.Pausing());
  EXPECT_TRUE(queue.Waiting());
  EXPECT_EQ(queue.ShowNext(), Position("A../.C./..."));
  EXPECT_TRUE(queue.Pausing());
  EXPECT_FALSE(queue.Waiting());
  EXPECT_EQ(queue.ShowNext(), std::nullopt);
  EXPECT_FALSE(queue.Pausing());

  // The next cycle's moves follow the same way.
  Show(queue, "A../.C./..C", Position("A../.C./..."));
  EXPECT_EQ(queue.ShowNext(), Position("A../.C./..C"));
  EXPECT_TRUE(queue.Pausing());
}

// Stopped mid-pause (the menu's pause, a dialog, the play window), the waiting moves stay; started
// again, a pause comes before the next of them; with none waiting the cycles go on at once.
TEST(MorvelWatchQueue, StoppedMovesWaitAndResumeBeginsWithAPause) {
  tWatchQueue queue;
  Show(queue, ".../.C./...");
  Show(queue, "A../.C./...");
  ASSERT_TRUE(queue.ShowNext());
  queue.Hold();
  EXPECT_FALSE(queue.Pausing());
  EXPECT_TRUE(queue.Waiting());

  EXPECT_TRUE(queue.Resume());
  EXPECT_TRUE(queue.Pausing());
  EXPECT_EQ(queue.ShowNext(), Position("A../.C./..."));
  EXPECT_EQ(queue.ShowNext(), std::nullopt);

  queue.Hold();
  EXPECT_FALSE(queue.Resume());
  EXPECT_FALSE(queue.Pausing());
}

// Watching turned off shows the newest move at once and drops the rest, pause and all.
TEST(MorvelWatchQueue, EndOfWatchingShowsTheNewestMoveAndDropsTheOthers) {
  tWatchQueue queue;
  EXPECT_EQ(queue.Flush(), std::nullopt);
  Show(queue, ".../.C./...");
  Show(queue, "A../.C./...");
  Show(queue, "A../.C./..C");
  ASSERT_TRUE(queue.ShowNext());
  EXPECT_EQ(queue.Flush(), Position("A../.C./..C"));
  EXPECT_FALSE(queue.Waiting());
  EXPECT_FALSE(queue.Pausing());
  EXPECT_EQ(queue.Flush(), std::nullopt);
}

// A new learner's board replaces the old one's moves; a pause that runs ends as any other.
TEST(MorvelWatchQueue, ClearDropsTheMovesThatWait) {
  tWatchQueue queue;
  Show(queue, ".../.C./...");
  Show(queue, "A../.C./...");
  ASSERT_TRUE(queue.ShowNext());
  queue.Clear();
  EXPECT_FALSE(queue.Waiting());
  EXPECT_TRUE(queue.Pausing());
  EXPECT_EQ(queue.ShowNext(), std::nullopt);
  EXPECT_FALSE(queue.Pausing());
  // The board on screen is the new learner's: a move equal to the dropped one still waits.
  Show(queue, "A../.C./...");
  EXPECT_EQ(TakeAll(queue), std::vector<tPosition>{Position("A../.C./...")});
}

}  // namespace

#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Board.h"
#include "Evaluator.h"
#include "Opponent.h"
#include "Random.h"
#include "Subjects.h"
#include "TableItems.h"

// What the trainer shows. The window implements it; headless runs may ignore any of it.
class tTrainerView {
 public:
  virtual ~tTrainerView() = default;
  // Board label `label` (0 for the first, in reading order) shows cell number `label`; the text
  // must be on screen before the next label is set.
  virtual void ShowCell(int /*label*/, const char* /*text*/) {}
  virtual void ShowSubjects(int /*count*/) {}
  virtual void ShowCycle(std::int64_t /*cycle*/) {}
  // Shown once per test, when it has ended and its losses are the last of TestLosses().
  virtual void ShowScore(const std::string& /*text*/) {}
  // Console text exactly as given, line breaks included, flushed at once.
  virtual void WriteConsole(const std::string& /*text*/) {}
};

// Where a run stands: its counters, the game in progress and the test schedule. The trainer
// keeps it as it is, and a learner file stores it as it is.
struct tRunState {
  // 64 bits, so that a program left running for months never overflows the count.
  std::int64_t Cycle = 0;
  // The number of the running test game from 1; 11 once a test has ended, 0 before the first.
  std::int32_t TestGame = 0;
  // Games the opponent has won in the running test, or in the last one once it has ended.
  std::int32_t TestLosses = 0;
  TBoard Board{};
  bool NewGame = true;
  bool Testing = false;
  bool UsePolicy = false;
  // The games lost in each test that has ended, the first test first.
  std::vector<int> LossHistory;
  // The cells whose tables hold traces of the current game, in the order they were marked.
  std::vector<int> MarkedTables;
};

// Everything the trainer's next cycle depends on, held apart from any trainer: what a learner
// file stores. The opponent's and the evaluator's memories are left out; both are rebuilt.
struct tLearnerState {
  // The gates of the network by kind and operand positions, for the list positions from 27 on.
  std::vector<tGateSpec> Gates;
  // Every subject's Value, inputs first, in list order.
  std::vector<std::uint8_t> Values;
  std::vector<tTableRec::tColumns> Tables;  // nine, by cell number
  tRunState Run;
  std::vector<std::uint32_t> Generator;  // as tRandom::State gives it
  tTieBreak TieBreak = tTieBreak::First;
};

// The learner's training against the minimax opponent: training games with random learner
// moves, and from every 120th cycle on a test of ten games played by the learner's policy.
class tTrainer {
 public:
  static constexpr int kTestEvery = 120;
  static constexpr int kTestGames = 10;

  explicit tTrainer(tTrainerView& view);
  ~tTrainer();  // the tables first, then the subjects from the last to the first
  tTrainer(const tTrainer&) = delete;
  tTrainer& operator=(const tTrainer&) = delete;

  // Builds the tables and the network, with the generator seeded from seed, and writes the
  // first console line. The opponent's tie-break stays as it was set.
  void Start(std::uint32_t seed);
  // How the opponent picks among its equally best moves, from the next cycle on: the first in
  // board order unless set, or one drawn from the generator.
  void SetTieBreak(tTieBreak tieBreak) { TieBreak = tieBreak; }
  tTieBreak TieBreakOf() const { return TieBreak; }
  // Everything the next cycle depends on.
  tLearnerState Snapshot() const;
  // Replaces the whole state, as if the trainer had run to the snapshot's cycle, and shows the
  // number of subjects. The state must be whole: nine tables of one item per subject, every
  // gate's operands before it, the generator's state one that it takes.
  void Restore(const tLearnerState& state);
  // One training cycle: at most one learner move and one opponent move.
  void RunCycle();
  // Shows the board only while a test is due or the learner plays its policy.
  void ShowBoard();
  // The cell number the learner's policy takes on board, as in a test game; the board needs an
  // empty cell. Nothing is learnt or marked, but reinforcements left waiting are folded in, so a
  // caller that must leave the state as it was asks a trainer restored from a snapshot.
  int PolicyChoice(const TBoard& board);

  // The values of every subject on board. They are a function of the board alone, computed once
  // and remembered, so asking changes nothing that the next cycle depends on.
  const tSubjectValues& BoardValues(const TBoard& board) const { return Evaluator->Values(board); }

  const tSubjectList& Subjects() const { return SubjectList; }
  const tTableList& Tables() const { return TableList; }
  const tRunState& RunState() const { return Run; }
  std::int64_t Cycle() const { return Run.Cycle; }
  std::int32_t TestGame() const { return Run.TestGame; }
  std::int32_t Score() const { return Run.TestLosses; }
  const std::vector<int>& TestLosses() const { return Run.LossHistory; }
  const TBoard& Board() const { return Run.Board; }
  bool NewGame() const { return Run.NewGame; }
  bool Testing() const { return Run.Testing; }
  bool UsePolicy() const { return Run.UsePolicy; }

 private:
  // Tests that take the network apart one subject at a time reach it through this class, which
  // they define; nothing else changes the trainer's state but its own entry points.
  friend struct tTrainerTestAccess;

  void RandomMove();
  void PolicyMove();
  void OpponentMove();
  void MarkCell(int cell, const tSubjectValues& values);
  // Only the tables marked in the current game hold traces, so only they are visited.
  void ClearTraces();
  void Reinforce(int reward);
  void StartGame();
  void EndTest();

  tSubjectList SubjectList;
  tTableList TableList;
  tRunState Run;
  tTrainerView& View;
  tRandom Generator;
  tOpponent Opponent;
  tTieBreak TieBreak = tTieBreak::First;
  std::unique_ptr<tEvaluator> Evaluator;
};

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
  virtual void ShowScore(const std::string& /*text*/) {}
  // Console text exactly as given, line breaks included, flushed at once.
  virtual void WriteConsole(const std::string& /*text*/) {}
};

// The learner's training against the minimax opponent: training games with random learner
// moves, and from every 120th cycle on a test of ten games played by the learner's policy.
class tTrainer {
 public:
  static constexpr int TestEvery = 120;
  static constexpr int TestGames = 10;

  explicit tTrainer(tTrainerView& view);
  ~tTrainer();  // the tables first, then the subjects from the last to the first
  tTrainer(const tTrainer&) = delete;
  tTrainer& operator=(const tTrainer&) = delete;

  // Builds the tables and the network, with the generator seeded from seed.
  void FormCreate(std::uint32_t seed);
  // One training cycle: at most one learner move and one opponent move.
  void OnIdle();
  // Shows the board only while a test is due or the learner plays its policy.
  void ShowBoard();

  tSubjectList SubjectList;
  tTableList TableList;
  // 64 bits, so that a program left running for months never overflows the count.
  std::int64_t Cycle = 0;
  std::int32_t TestGame = 0;
  std::int32_t TestLosses = 0;
  TBoard Board{};
  bool NewGame = true;
  bool Testing = false;
  bool UsePolicy = false;

 private:
  void RandomMove();
  void PolicyMove();
  void OpponentMove();
  void MarkCell(int cell, const tSubjectValues& values);
  // Only the tables marked in the current game hold traces, so only they are visited.
  void ClearTraces();
  void Reinforce(int reward);
  void StartGame();

  tTrainerView& View;
  tRandom Generator;
  tOpponent Opponent;
  std::unique_ptr<tEvaluator> Evaluator;
  std::vector<int> MarkedTables;
};

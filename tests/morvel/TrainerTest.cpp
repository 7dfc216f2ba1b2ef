#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "LearnerFile.h"
#include "ReferenceTrainer.h"
#include "Trainer.h"

// Takes the trainer's network apart one subject at a time, as its destructor does.
struct tTrainerTestAccess {
  static void FreeNewestSubject(tTrainer& trainer) { trainer.SubjectList.pop_back(); }
};

namespace {

// Keeps what the trainer shows: the nine board labels, the three number labels, the console.
class tRecordingView : public tTrainerView {
 public:
  void ShowCell(int label, const char* text) override {
    Cells[label] = text;
    if (label == 8) Boards.push_back(Cells);
  }
  void ShowSubjects(int count) override { Subjects = std::to_string(count); }
  void ShowCycle(std::int64_t cycle) override { CycleText = std::to_string(cycle); }
  void ShowScore(const std::string& text) override { Score = text; }
  void WriteConsole(const std::string& text) override { Console += text; }

  std::vector<std::string> Cells = std::vector<std::string>(9, " ");
  std::vector<std::vector<std::string>> Boards;  // every complete redraw
  std::string Subjects = "0", CycleText = "0", Score = "0", Console;
};

TEST(Trainer, CreationBuildsTablesAndNetworkAndWritesTheFirstLine) {
  tRecordingView view;
  tTrainer trainer(view);
  trainer.Start(11);
  EXPECT_EQ(view.Console, "Making new subjects...Done!\n");
  EXPECT_EQ(view.Subjects, std::to_string(trainer.Subjects().size()));
  ASSERT_EQ(trainer.Tables().size(), 9u);
  for (const auto& table : trainer.Tables()) {
    ASSERT_EQ(table->Count(), trainer.Subjects().size());
    for (std::size_t k = 0; k < table->Count(); ++k)
      ASSERT_EQ(table->Item(k).Subject, trainer.Subjects()[k].get());
  }
  EXPECT_TRUE(trainer.NewGame());
  EXPECT_FALSE(trainer.Testing() || trainer.UsePolicy());
  EXPECT_EQ(trainer.Board(), TBoard{});
  EXPECT_TRUE(trainer.TestLosses().empty());
  trainer.RunCycle();
  EXPECT_EQ(view.CycleText, "1");
}

// Follows the test rounds from the outside: games begun and lost while the policy plays.
TEST(Trainer, TestRoundsEveryHundredAndTwentyCycles) {
  tRecordingView view;
  tTrainer trainer(view);
  trainer.Start(2024);
  const std::string firstLine = "Making new subjects...Done!\n";

  for (int cycle = 1; cycle < 120; ++cycle) {
    trainer.RunCycle();
    ASSERT_FALSE(trainer.Testing() || trainer.UsePolicy()) << cycle;
  }
  EXPECT_EQ(view.Score, "0");
  EXPECT_TRUE(view.Boards.empty());  // training games are not shown

  std::string expectedConsole = firstLine;
  std::vector<std::string> opening(9, " ");
  opening[4] = "C";
  int testsWithLosses = 0;
  for (int test = 0; test < 8; ++test) {
    int losses = 0, gamesBegun = 0;
    do {  // the first pass is the trigger cycle: 120, 240, ...
      bool starting = trainer.NewGame();
      std::size_t shown = view.Boards.size();
      trainer.RunCycle();
      if (trainer.Cycle() % 120 == 0) {
        ASSERT_TRUE(trainer.Testing());
      }
      if (starting && trainer.Testing()) {
        ++gamesBegun;
        ASSERT_EQ(trainer.TestGame(), gamesBegun);
        ASSERT_TRUE(trainer.UsePolicy());
        // An odd game's first board shown is the opponent's opening in the centre.
        if (gamesBegun % 2 == 1) {
          ASSERT_LT(shown, view.Boards.size());
          EXPECT_EQ(view.Boards[shown], opening);
        }
      }
      if (trainer.NewGame() && trainer.UsePolicy() && CheckBoard(trainer.Board()) == OpponentLine)
        ++losses;
      ASSERT_LT(trainer.Cycle() % 120, 119);
    } while (trainer.Testing());
    // The eleventh game start ended the test and began a training game.
    EXPECT_EQ(gamesBegun, 10);
    EXPECT_EQ(trainer.TestGame(), 11);
    EXPECT_FALSE(trainer.UsePolicy());
    EXPECT_EQ(trainer.Score(), losses);
    EXPECT_EQ(trainer.TestLosses().size(), test + 1u);
    EXPECT_EQ(trainer.TestLosses().back(), losses);
    EXPECT_EQ(view.Score, "0/" + std::to_string(losses));
    expectedConsole += "Total score in 10 games: 0 - " + std::to_string(losses) + "\n";
    EXPECT_EQ(view.Console, expectedConsole);
    if (losses > 0) ++testsWithLosses;
    while (trainer.Cycle() % 120 != 119) trainer.RunCycle();
  }
  EXPECT_GT(testsWithLosses, 0);
}

// The trainer against the plain cycle: same seed, same network, same statistics, same console.
// Every item of every table of the trainer against the plain cycle's.
void ExpectSameStatistics(const tTrainer& trainer, const reference::Trainer& plain) {
  for (int t = 0; t < 9; ++t) {
    // A copy restored from the trainer's own state, so that reading the means changes nothing.
    const tTableRec::tColumns columns = trainer.Tables()[t]->Columns();
    tTableRec table;
    for (std::size_t k = 0; k < columns.Trace.size(); ++k) table.Add(nullptr);
    table.SetColumns(columns);
    ASSERT_EQ(table.Count(), plain.SubjectList.size());
    for (std::size_t k = 0; k < plain.SubjectList.size(); ++k) {
      const tTableItem a = table.Item(k);
      const reference::Item& b = *plain.TableList[t]->Items[k];
      ASSERT_EQ(a.TrueMean, b.TrueMean) << t << "/" << k;
      ASSERT_EQ(a.TrueSum, b.TrueSum) << t << "/" << k;
      ASSERT_EQ(a.TrueWeight, b.TrueWeight) << t << "/" << k;
      ASSERT_EQ(a.FalseMean, b.FalseMean) << t << "/" << k;
      ASSERT_EQ(a.FalseSum, b.FalseSum) << t << "/" << k;
      ASSERT_EQ(a.FalseWeight, b.FalseWeight) << t << "/" << k;
      ASSERT_EQ(a.Trace, b.Trace) << t << "/" << k;
    }
  }
}

// A long run against the plain cycle, with trainers restored along the way from learner files
// written in the middle of a training game (reinforcements waiting), inside a test game, between
// test games and right after a test: each goes on in step with the plain cycle, every board of
// every cycle, the console and at the end every statistic the same.
TEST(Trainer, AgreesWithThePlainCycle) {
  for (std::uint32_t seed : {1u, 99u}) {
    tRecordingView view;
    tTrainer trainer(view);
    trainer.Start(seed);
    reference::Trainer plain;
    plain.FormCreate(seed);
    ASSERT_EQ(trainer.Subjects().size(), plain.SubjectList.size());
    for (std::size_t k = kInputCount; k < plain.SubjectList.size(); ++k) {
      const tSubject& a = *trainer.Subjects()[k];
      const tSubject& b = *plain.SubjectList[k];
      ASSERT_EQ(a.Kind, b.Kind) << k;
      // Operands as list positions: the Users lists of the operands say where they stand.
      auto position = [](const tSubjectList& l, const tSubject* s) {
        for (std::size_t i = 0; i < l.size(); ++i)
          if (l[i].get() == s) return static_cast<long>(i);
        return -1L;
      };
      ASSERT_EQ(position(trainer.Subjects(), a.Operand1), position(plain.SubjectList, b.Operand1));
      ASSERT_EQ(position(trainer.Subjects(), a.Operand2), position(plain.SubjectList, b.Operand2));
    }

    for (int cycle = 0; cycle < 2000; ++cycle) {
      trainer.RunCycle();
      plain.OnIdle();
      ASSERT_EQ(trainer.Board(), plain.Board) << "cycle " << cycle + 1;
    }
    EXPECT_EQ(view.Console, plain.Console);
    EXPECT_EQ(view.Score, plain.Score);
    EXPECT_EQ(trainer.Score(), plain.TestLosses);
    EXPECT_EQ(trainer.NewGame(), plain.NewGame);
    ExpectSameStatistics(trainer, plain);
  }
}

TEST(Trainer, TrainersRestoredFromFilesAgreeWithThePlainCycleOnALongRun) {
  constexpr std::uint32_t kSeed = 5;
  constexpr int kCycles = 6000;
  tTrainerView quiet;
  tTrainer trainer(quiet);
  trainer.Start(kSeed);
  reference::Trainer plain;
  plain.FormCreate(kSeed);
  struct tFollower {
    std::unique_ptr<tRecordingView> View;
    std::unique_ptr<tTrainer> Trainer;
    std::size_t ConsoleFrom;  // where the plain console stood at the cut
    const char* Name;
  };
  std::vector<tFollower> followers;
  using tWhere = bool (*)(const tTrainer&);
  struct tCut {
    std::int64_t From;
    tWhere Where;
    const char* Name;
  };
  const tCut cuts[] = {
      {1850, [](const tTrainer& t) { return !t.Testing() && !t.NewGame(); }, "training game"},
      {2403, [](const tTrainer& t) { return t.UsePolicy() && !t.NewGame(); }, "test game"},
      {3605, [](const tTrainer& t) { return t.Testing() && t.NewGame(); }, "between tests games"},
      {4800, [](const tTrainer& t) { return t.TestGame() > tTrainer::kTestGames; }, "after a test"},
  };
  std::size_t nextCut = 0;
  for (int cycle = 1; cycle <= kCycles; ++cycle) {
    trainer.RunCycle();
    plain.OnIdle();
    ASSERT_EQ(trainer.Board(), plain.Board) << "cycle " << cycle;
    for (tFollower& f : followers) {
      f.Trainer->RunCycle();
      ASSERT_EQ(f.Trainer->Board(), plain.Board) << f.Name << ", cycle " << cycle;
    }
    if (nextCut < std::size(cuts) && cycle >= cuts[nextCut].From && cuts[nextCut].Where(trainer)) {
      auto view = std::make_unique<tRecordingView>();
      auto restored = std::make_unique<tTrainer>(*view);
      restored->Restore(DecodeLearner(EncodeLearner(trainer.Snapshot()), "cut.mvl"));
      followers.push_back(
          {std::move(view), std::move(restored), plain.Console.size(), cuts[nextCut].Name});
      ++nextCut;
    }
  }
  ASSERT_EQ(nextCut, std::size(cuts));
  ExpectSameStatistics(trainer, plain);
  for (const tFollower& f : followers) {
    SCOPED_TRACE(f.Name);
    EXPECT_EQ(f.View->Console, plain.Console.substr(f.ConsoleFrom));
    EXPECT_EQ(f.Trainer->TestLosses(), trainer.TestLosses());
    ExpectSameStatistics(*f.Trainer, plain);
  }
}

TEST(Trainer, TeardownLeavesEveryOperandsUsersInOrder) {
  tTrainerView quiet;
  tTrainer trainer(quiet);
  trainer.Start(8);
  std::size_t slots = 0, users = 0;
  for (const auto& s : trainer.Subjects()) {
    if (!s->IsInput) slots += s->Kind == KindNot ? 1 : 2;
    users += s->Users.size();
  }
  EXPECT_EQ(users, slots);
  // Freeing the newest gate takes each of its slots out of its operand's list; the destructor
  // frees the rest in the same order, which the sanitizer build checks.
  const tSubject* gate = trainer.Subjects().back().get();
  tSubject* operand = gate->Operand1;
  auto slotsOfGate = std::count(operand->Users.begin(), operand->Users.end(), gate);
  std::size_t before = operand->Users.size();
  tTrainerTestAccess::FreeNewestSubject(trainer);
  EXPECT_EQ(operand->Users.size(), before - slotsOfGate);
}

}  // namespace

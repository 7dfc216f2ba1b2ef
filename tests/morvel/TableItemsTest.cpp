#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "TableItems.h"

namespace {

struct Group {
  double Mean, Sum, Weight;
};

TEST(TableItems, ReinforcementFoldsRewardsIntoTheTracedGroup) {
  tTableRec table;
  for (int k = 0; k < 3; ++k) table.Add(nullptr);
  // Item 0's subject was true at the move, item 1's false; item 2's cell was not taken.
  auto play = [&](int reward) {
    const double traces[3] = {1.0, -1.0, 0.0};
    for (int k = 0; k < 3; ++k) {
      tTableItem item = table.Item(k);
      item.Trace = traces[k];
      table.SetItem(k, item);
    }
    table.Reinforce(reward);
  };
  auto truth = [](const tTableItem& i) { return Group{i.TrueMean, i.TrueSum, i.TrueWeight}; };
  auto falsehood = [](const tTableItem& i) {
    return Group{i.FalseMean, i.FalseSum, i.FalseWeight};
  };
  auto expect = [](Group g, Group want, const char* what) {
    EXPECT_EQ(g.Mean, want.Mean) << what;
    EXPECT_EQ(g.Sum, want.Sum) << what;
    EXPECT_EQ(g.Weight, want.Weight) << what;
  };

  play(+1);  // a draw
  expect(truth(table.Item(0)), {0.5, 1.0, 2.0}, "true after a draw");
  expect(falsehood(table.Item(0)), {0.0, 0.0, 1.0}, "false group untouched");
  expect(falsehood(table.Item(1)), {0.5, 1.0, 2.0}, "false after a draw");
  play(-1);  // then a loss
  expect(truth(table.Item(0)), {0.0, 0.0, 3.0}, "true after a draw and a loss");
  expect(falsehood(table.Item(1)), {0.0, 0.0, 3.0}, "false after a draw and a loss");
  expect(truth(table.Item(1)), {0.0, 0.0, 1.0}, "true group untouched");
  play(-1);
  expect(falsehood(table.Item(1)), {-0.25, -1.0, 4.0}, "false after another loss");
  expect(truth(table.Item(2)), {0.0, 0.0, 1.0}, "untraced item");
  expect(falsehood(table.Item(2)), {0.0, 0.0, 1.0}, "untraced item");
  EXPECT_EQ(table.Item(2).Trace, 0.0);
}

TEST(TableItems, MarkAndClearTraces) {
  tTableRec table;
  for (int k = 0; k < 70; ++k) table.Add(nullptr);
  tSubjectValues values(70);
  values.Set(0);
  values.Set(64);
  table.MarkTraces(values);
  for (int k = 0; k < 70; ++k) EXPECT_EQ(table.Item(k).Trace, k == 0 || k == 64 ? 1.0 : -1.0) << k;
  table.ClearTraces();
  for (int k = 0; k < 70; ++k) EXPECT_EQ(table.Item(k).Trace, 0.0) << k;
}

// Reinforcements wait, and are folded in together by the next reader: every sum, weight and mean
// must be the one of folding them in one at a time. Odd counts leave items past the last full
// group of eight and of sixty-four; traces of all three kinds, starting sums and weights that are
// not whole.
TEST(TableItems, WaitingReinforcementsAgreeWithOneFoldAtATime) {
  for (int count : {1, 7, 64, 70, 203}) {
    SCOPED_TRACE(count);
    tTableRec waiting, eager;
    for (int k = 0; k < count; ++k) {
      waiting.Add(nullptr);
      eager.Add(nullptr);
    }
    tRandom random(static_cast<std::uint32_t>(count));
    for (int k = 0; k < count; ++k) {
      tTableItem item = eager.Item(k);
      item.TrueSum = random.Random(7) - 3.5;
      item.FalseWeight = 1.0 + random.Random(5) * 0.1;
      eager.SetItem(k, item);
      waiting.SetItem(k, item);
    }
    auto compare = [&](const char* when) {
      tTableRec::tColumns a = waiting.Columns(), b = eager.Columns();
      EXPECT_EQ(a.TrueSum, b.TrueSum) << when;
      EXPECT_EQ(a.TrueWeight, b.TrueWeight) << when;
      EXPECT_EQ(a.FalseSum, b.FalseSum) << when;
      EXPECT_EQ(a.FalseWeight, b.FalseWeight) << when;
      EXPECT_EQ(a.Trace, b.Trace) << when;
    };
    for (int game = 0; game < 100; ++game) {
      // Marked from values, or cleared, or one item's trace set by hand.
      tSubjectValues values(count);
      for (int k = 0; k < count; ++k)
        if (random.Random(2) == 1) values.Set(k);
      for (tTableRec* t : {&waiting, &eager}) {
        if (game % 9 == 4) {
          t->ClearTraces();
        } else {
          t->MarkTraces(values);
        }
      }
      if (game % 5 == 3) {
        tTableItem item = eager.Item(count / 2);
        item.Trace = 0.0;
        eager.SetItem(count / 2, item);
        item = waiting.Item(count / 2);
        item.Trace = 0.0;
        waiting.SetItem(count / 2, item);
      }
      const int reward = random.Random(2) == 1 ? 1 : -1;
      waiting.Reinforce(reward);
      eager.Reinforce(reward);
      // The eager table is read after every reinforcement, the waiting one now and then.
      eager.PolicyScore(values);
      if (game % 11 == 10) waiting.Item(0);
      compare("while waiting");
    }
    EXPECT_EQ(waiting.PolicyScore(tSubjectValues(count)), eager.PolicyScore(tSubjectValues(count)));
    compare("once read");
  }
}

// The highest plus the lowest selected mean, item by item from what Item gives.
double PlainScore(tTableRec& table, const tSubjectValues& values) {
  double high = -2.0, low = 2.0;
  for (std::size_t k = 0; k < table.Count(); ++k) {
    const tTableItem item = table.Item(k);
    const double m = values[k] ? item.TrueMean : item.FalseMean;
    high = std::max(high, m);
    low = std::min(low, m);
  }
  return high + low;
}

// A table remembers the scores of the boards it was asked about; whatever changes its
// statistics in between, every answer must be the one of a plain pass at that moment. More
// boards than it remembers, asked in turns, and values of no board, which are never remembered.
TEST(TableItems, RememberedPolicyScoresFollowEveryChange) {
  constexpr int kItems = 203, kBoards = 12;
  tTableRec table;
  for (int k = 0; k < kItems; ++k) table.Add(nullptr);
  tRandom random(17);
  std::vector<tSubjectValues> boards;
  for (int b = 0; b <= kBoards; ++b) {
    boards.emplace_back(kItems, b < kBoards ? b : -1);
    for (int k = 0; k < kItems; ++k)
      if (random.Random(2) == 1) boards.back().Set(k);
  }
  for (int step = 0; step < 400; ++step) {
    switch (random.Random(6)) {
      case 0:
      case 1:
        table.MarkTraces(boards[random.Random(kBoards)]);
        table.Reinforce(random.Random(2) == 1 ? 1 : -1);
        break;
      case 2: {
        tTableItem item = table.Item(random.Random(kItems));
        item.TrueSum = random.Random(99) - 49.0;
        item.TrueWeight = 50.0;
        table.SetItem(random.Random(kItems), item);
        break;
      }
      default: {
        // Mostly the first few boards, as the policy asks, now and then any.
        const int b = random.Random(4) == 0 ? random.Random(kBoards + 1) : random.Random(5);
        const double score = table.PolicyScore(boards[b]);
        ASSERT_EQ(score, PlainScore(table, boards[b])) << "step " << step << ", board " << b;
      }
    }
  }
}

// Scores and means read without changing the table, and the scores of those means, are those of
// a plain pass over a copy of it, with reinforcements waiting or not, more value sets than one
// pass takes, and items added but not yet grown; the table stays as it was.
TEST(TableItems, PeekedScoresAreThePlainScoresAndChangeNothing) {
  constexpr int kItems = 203, kBoards = 19;
  tTableRec table;
  for (int k = 0; k < kItems; ++k) table.Add(nullptr);
  tRandom random(23);
  std::vector<tSubjectValues> boards;
  for (int b = 0; b < kBoards; ++b) {
    boards.emplace_back(kItems + 70, b);
    for (int k = 0; k < kItems + 70; ++k)
      if (random.Random(3) != 0) boards.back().Set(k);
  }
  std::vector<const tSubjectValues*> asked;
  for (const tSubjectValues& b : boards) asked.push_back(&b);
  const auto expectPlain = [&](const char* when) {
    SCOPED_TRACE(when);
    const tTableRec::tColumns before = table.Columns();
    std::vector<double> scores(kBoards);
    table.PeekScores(asked.data(), asked.size(), scores.data());
    const tTableRec::tColumns after = table.Columns();
    EXPECT_TRUE(after.TrueSum == before.TrueSum && after.TrueWeight == before.TrueWeight &&
                after.FalseSum == before.FalseSum && after.FalseWeight == before.FalseWeight &&
                after.Trace == before.Trace);
    std::vector<double> trueMeans(table.Count()), falseMeans(table.Count());
    table.PeekMeans(trueMeans.data(), falseMeans.data());
    std::vector<double> ofMeans(kBoards);
    ScoresOfMeans(trueMeans.data(), falseMeans.data(), table.Count(), asked.data(), asked.size(),
                  ofMeans.data());
    tTableRec copy = table;
    for (int b = 0; b < kBoards; ++b) {
      EXPECT_EQ(scores[b], PlainScore(copy, boards[b])) << b;
      EXPECT_EQ(ofMeans[b], scores[b]) << b;
    }
    for (std::size_t k = 0; k < copy.Count(); ++k) {
      EXPECT_EQ(trueMeans[k], copy.Item(k).TrueMean) << k;
      EXPECT_EQ(falseMeans[k], copy.Item(k).FalseMean) << k;
    }
  };
  expectPlain("new");
  for (int step = 0; step < 60; ++step) {
    table.MarkTraces(boards[random.Random(kBoards)]);
    table.Reinforce(random.Random(2) == 1 ? 1 : -1);
    if (step % 7 == 3) table.PolicyScore(boards[0]);
    if (step % 5 == 0) expectPlain("reinforcements waiting");
  }
  table.PolicyScore(boards[1]);
  expectPlain("none waiting");
  for (int k = 0; k < 70; ++k) table.Add(nullptr);
  expectPlain("items not grown");
}

// Tables of two items each; subject 0 true and subject 1 false on the board.
struct PolicyCase {
  const char* board;
  // Per cell, the means that the values select: item 0's TrueMean, item 1's FalseMean.
  std::vector<std::pair<double, double>> means;
  int cell;
};

// An item whose means are the given ones, each a whole number of hundredths.
tTableItem WithMeans(double trueMean, double falseMean) {
  tTableItem item;
  item.TrueSum = std::round(trueMean * 100);
  item.TrueWeight = 100;
  item.FalseSum = std::round(falseMean * 100);
  item.FalseWeight = 100;
  return item;
}

TEST(TableItems, PolicyScoresHighestPlusLowestAndKeepsTheLowestCellOnTies) {
  const PolicyCase cases[] = {
      {".../.../...", {}, 0},  // untrained: the first empty cell
      {"CA./.../...", {}, 2},
      // +0.5 and -0.5 score 0.0; all 0.25 score 0.5 and win.
      {".../.../...", {{0.5, -0.5}, {0.25, 0.25}}, 1},
      // Equal best scores: the lower cell number stays.
      {".../.../...", {{0, 0}, {0, 0}, {0.1, 0.1}, {0.1, 0.1}}, 2},
      // A taken cell never plays, however good its statistics.
      {"..C/.../...", {{0, 0}, {0, 0}, {0.9, 0.9}, {0.2, 0.0}}, 3},
      // Everything bad: the least bad empty cell.
      {".../.../...",
       {{-0.9, -0.9},
        {-0.5, -0.9},
        {-0.6, -0.6},
        {-0.9, -0.9},
        {-0.9, -0.9},
        {-0.9, -0.9},
        {-0.9, -0.9},
        {-0.9, -0.9},
        {-0.9, -0.9}},
       2},
  };
  for (const auto& c : cases) {
    tTableList tables;
    for (int t = 0; t < 9; ++t) {
      tables.push_back(std::make_unique<tTableRec>());
      tables[t]->Add(nullptr);
      tables[t]->Add(nullptr);
      if (t < static_cast<int>(c.means.size())) {
        // 0.99 is never selected: subject 0 is true and subject 1 false.
        tables[t]->SetItem(0, WithMeans(c.means[t].first, 0.99));
        tables[t]->SetItem(1, WithMeans(0.99, c.means[t].second));
        ASSERT_EQ(tables[t]->Item(0).TrueMean, c.means[t].first);
        ASSERT_EQ(tables[t]->Item(1).FalseMean, c.means[t].second);
      }
    }
    tSubjectValues values(2);
    values.Set(0);
    EXPECT_EQ(PolicyCell(ParseBoard(c.board), tables, values), c.cell) << c.board;
  }
}

TEST(TableItems, RandomIndexTakesOnlyEmptyCells) {
  tRandom random(3);
  TBoard b = ParseBoard("CAC/A.C/ACA");  // only the centre is free
  for (int i = 0; i < 50; ++i) EXPECT_EQ(RandomIndex(b, random), 4);
  int seen[9] = {};
  TBoard empty{};
  for (int i = 0; i < 900; ++i) ++seen[RandomIndex(empty, random)];
  for (int p = 0; p < 9; ++p) EXPECT_GT(seen[p], 50) << p;
}

}  // namespace

#pragma once

#include <cstdint>
#include <memory>
#include <new>
#include <vector>

#include "Board.h"
#include "Evaluator.h"
#include "Random.h"
#include "Subjects.h"

// How games went when the learner moved into one cell while one subject was true, and while it
// was false. Each weight is 1 plus the magnitudes of the rewards in its sum, so every mean stays
// strictly between -1 and +1.
struct tTableItem {
  const tSubject* Subject = nullptr;  // not owned
  double TrueMean = 0.0;              // TrueSum / TrueWeight
  double TrueSum = 0.0;
  double TrueWeight = 1.0;
  double FalseMean = 0.0;  // FalseSum / FalseWeight
  double FalseSum = 0.0;
  double FalseWeight = 1.0;
  // +1 or -1: the learner took this cell in the current game with the subject true or false.
  double Trace = 0.0;
};

// The statistics of one cell, one item per subject of the network: item k describes subject k.
// The items are stored field by field, so that a pass over one field of every item reads memory
// in order, and the traces as two bit sets. A mean is always its sum over its weight, so only
// sums and weights are stored and a mean is divided out where it is read: the passes over the
// items are bound by memory, not by their divisions. A reinforcement is kept, with the traces it
// found, until the next reader folds in every waiting one together, in the order they came.
class tTableRec {
 public:
  virtual ~tTableRec() = default;
  void Reserve(std::size_t count);
  void Add(const tSubject* subject);
  std::size_t Count() const { return ItemSubjects.size(); }
  tTableItem Item(std::size_t k);
  // Sets the sums, weights and trace; the item's means follow from them.
  void SetItem(std::size_t k, const tTableItem& item);

  // Trace = +1 for the items whose subject is true in values, -1 for the others.
  void MarkTraces(const tSubjectValues& values);
  void ClearTraces();
  // Folds reward into the traced group of every traced item, as the next reader sees it.
  void Reinforce(int reward);
  // The highest plus the lowest of the means that the subjects' values select. The scores of
  // values of a board are remembered until the statistics change, and then computed again
  // together when one is asked for: the policy asks each table about a few boards only, over
  // and over. Values that name the same board must be the same values.
  double PolicyScore(const tSubjectValues& values);
  // The policy scores of count value sets, as PolicyScore would give them now, into scores; the
  // table, its waiting reinforcements and its remembered scores stay as they are.
  void PeekScores(const tSubjectValues* const* values, std::size_t count, double* scores) const;
  // Every item's two means as the next reader would see them, Count() of each; the table stays
  // as it is.
  void PeekMeans(double* trueMean, double* falseMean) const;

  // Every item's sums, weights and trace, each column Count() long, for a learner file; each
  // mean follows from its sum and weight.
  struct tColumns {
    std::vector<double> TrueSum, TrueWeight, FalseSum, FalseWeight;
    std::vector<std::int8_t> Trace;  // +1, -1 or 0
  };
  tColumns Columns() const;
  // Every column must be Count() long.
  void SetColumns(const tColumns& columns);

 private:
  void Grow();
  // Folds the waiting reinforcements in; with scores, every remembered board whose score is
  // not known gets it in the same pass.
  void Settle(bool scores);
  // One pass over the grown items that folds the waiting reinforcements into what it reports,
  // the columns left as they are; ask(pass) names what the pass reports.
  template <typename tAsk>
  void Peek(const tAsk& ask) const;
  std::size_t Words() const { return tSubjectValues::WordCount(Count()); }

  std::vector<const tSubject*> ItemSubjects;
  // Each column starts on a cache line, so that no vector load of the passes over the items
  // straddles two.
  template <typename T>
  struct tLineAllocator {
    using value_type = T;
    tLineAllocator() = default;
    template <typename U>
    tLineAllocator(const tLineAllocator<U>&) {}
    T* allocate(std::size_t n) {
      return static_cast<T*>(::operator new (n * sizeof(T), std::align_val_t{64}));
    }
    void deallocate(T* p, std::size_t) { ::operator delete (p, std::align_val_t{64}); }
    bool operator==(const tLineAllocator&) const = default;
  };
  using tColumn = std::vector<double, tLineAllocator<double>>;
  tColumn TrueSum, TrueWeight;
  tColumn FalseSum, FalseWeight;
  // Bit k set: item k's trace is +1 (Up) or -1 (Down); in neither, 0.
  std::vector<std::uint64_t> Up, Down;
  // Reinforcements not yet folded in, the oldest first, and the traces each found: for each,
  // Words() words of Up, then Words() of Down.
  std::vector<double> Waiting;  // rewards
  std::vector<std::uint64_t> WaitingTraces;
  struct tScored {
    int Board;
    std::vector<std::uint64_t> Values;  // a copy
    double Score;
    bool Known;           // false once the statistics changed
    std::uint64_t Asked;  // when last asked for, by AskCount
  };
  std::vector<tScored> Scored;
  std::uint64_t AskCount = 0;
  void ForgetScores();
};

// The policy scores of count value sets over items whose means are given, as a table whose
// means they are would give them.
void ScoresOfMeans(const double* trueMean, const double* falseMean, std::size_t items,
                   const tSubjectValues* const* values, std::size_t count, double* scores);

// Nine tables by cell number.
using tTableList = std::vector<std::unique_ptr<tTableRec>>;

void AddSubjectToTables(tTableList& tables, const tSubject* subject);

// The learner's random choice: column x, then row y, redrawn together until board index
// 3x + y is empty. Returns that board index; the board needs an empty cell.
int RandomIndex(const TBoard& board, tRandom& random);

// The learner's policy: for every empty cell from the first empty one on, the table's policy
// score; the first cell of the strictly best score wins. Returns a cell number.
int PolicyCell(const TBoard& board, tTableList& tables, const tSubjectValues& values);
// The same choice over the scores that scoreOf(cell) gives.
template <typename ScoreOf>
int PolicyCellOf(const TBoard& board, ScoreOf scoreOf) {
  int chosen = 0;
  while (chosen < 9 && board[CellToIndex(chosen)] != MarkEmpty) ++chosen;
  if (chosen == 9) return 0;
  double best = -2.0;
  for (int t = chosen; t < 9; ++t) {
    if (board[CellToIndex(t)] != MarkEmpty) continue;
    const double score = scoreOf(t);
    if (score > best) {
      best = score;
      chosen = t;
    }
  }
  return chosen;
}

#include "Strength.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <stdexcept>
#include <vector>

#include "Opponent.h"
#include "Trainer.h"

namespace {

// The games that follow one board, the opponent to move.
struct tOutcome {
  std::int64_t Lines = 0;
  std::int64_t Lost = 0;
  // With each of the opponent's moves as likely.
  double LossChance = 0;
  int QuickestLoss = 0;  // the fewest opponent marks on a board it wins; 0 without one
};

// The quicker of two losses, where 0 stands for none.
int Quicker(int a, int b) {
  return a == 0 ? b : b == 0 ? a : std::min(a, b);
}

int OpponentMarks(const TBoard& board) {
  return static_cast<int>(std::count(board.begin(), board.end(), MarkOpponent));
}

// Each thread's memories, kept from one measure to the next and told apart by a stamp, so that
// a measure clears nothing. A board's minimax value depends on the board alone, so the
// opponent's memory serves every measure.
struct tMemory {
  struct tChoice {
    std::uint32_t Stamp = 0;
    std::int8_t Cell = 0;
  };
  struct tKnown {
    std::uint32_t Stamp = 0;
    tOutcome Outcome;
  };
  std::uint32_t Stamp = 0;
  std::vector<tChoice> Choices = std::vector<tChoice>(kBoardEncodings);
  // By the board after the learner's move, one for each opponent; the boards of the learner's
  // openings and those of the opponent's never meet, as the counts of their marks differ.
  std::vector<tKnown> Known[2] = {std::vector<tKnown>(kBoardEncodings),
                                  std::vector<tKnown>(kBoardEncodings)};
  tOpponent Opponent;
};

// One measure of a policy: each board's outcome is a function of the board alone, because the
// policy gives one move for each board, so each is counted once and remembered.
class tWalk {
 public:
  explicit tWalk(const tPolicy& policy) : Policy(policy), Memory(ThreadMemory()) {
    if (++Memory.Stamp == 0) {  // after 2^32 measures the stamps start over
      for (auto& c : Memory.Choices) c.Stamp = 0;
      for (auto& known : Memory.Known)
        for (auto& k : known) k.Stamp = 0;
      Memory.Stamp = 1;
    }
  }

  // The board after the learner's move from board; the game may have ended with it.
  TBoard AfterLearner(TBoard board) {
    board[CellToIndex(Choice(board))] = MarkLearner;
    return board;
  }

  // The games from board, the learner to move.
  tOutcome LearnerMoves(const TBoard& board, bool perfect) {
    const TBoard after = AfterLearner(board);
    const std::uint8_t result = CheckBoard(after);
    if (result == LearnerLine || result == BoardFull) return {1, 0, 0, 0};
    tMemory::tKnown& known = Memory.Known[perfect][EncodeBoard(after)];
    if (known.Stamp != Memory.Stamp) {
      known.Outcome = OpponentMoves(after, perfect);
      known.Stamp = Memory.Stamp;
    }
    return known.Outcome;
  }

  // The cell numbers that the opponent may take on board: every empty one, or against a
  // perfect opponent those of highest minimax value. In cell-number order.
  int Moves(const TBoard& board, bool perfect, int* cells) {
    int count = 0;
    double best = -1e300;
    for (int cell = 0; cell < 9; ++cell) {
      const int p = CellToIndex(cell);
      if (board[p] != MarkEmpty) continue;
      if (perfect) {
        TBoard trial = board;
        trial[p] = MarkOpponent;
        const double value = Memory.Opponent.MinScore(trial);
        if (value < best) continue;
        if (value > best) count = 0;
        best = value;
      }
      cells[count++] = cell;
    }
    return count;
  }

  // The games from board, the opponent to move, against the first opponent that loses nothing
  // by the perfect ones' moves; true when a line is lost, and then at once.
  bool LosesAPerfectLine(const TBoard& board) {
    int cells[9];
    const int count = Moves(board, true, cells);
    for (int m = 0; m < count; ++m) {
      TBoard trial = board;
      trial[CellToIndex(cells[m])] = MarkOpponent;
      const std::uint8_t result = CheckBoard(trial);
      if (result == OpponentLine) return true;
      if (result == BoardFull) continue;
      const TBoard after = AfterLearner(trial);
      const std::uint8_t next = CheckBoard(after);
      if (next == LearnerLine || next == BoardFull) continue;
      tMemory::tKnown& known = Memory.Known[1][EncodeBoard(after)];
      if (known.Stamp == Memory.Stamp) continue;  // seen, and nothing lost after it
      if (LosesAPerfectLine(after)) return true;
      known.Stamp = Memory.Stamp;
    }
    return false;
  }

  // A line of the quickest loss after board, the opponent to move, its moves appended to line.
  void QuickestLine(const TBoard& board, int quickest, std::vector<int>& line) {
    int cells[9];
    const int count = Moves(board, false, cells);
    for (int m = 0; m < count; ++m) {
      TBoard trial = board;
      trial[CellToIndex(cells[m])] = MarkOpponent;
      const std::uint8_t result = CheckBoard(trial);
      if (result == OpponentLine && OpponentMarks(trial) == quickest) {
        line.push_back(cells[m]);
        return;
      }
      if (result != GameOn || LearnerMoves(trial, false).QuickestLoss != quickest) continue;
      line.push_back(cells[m]);
      line.push_back(Choice(trial));
      QuickestLine(AfterLearner(trial), quickest, line);
      return;
    }
  }

  // The policy's cell, asked once per board.
  int Choice(const TBoard& board) {
    tMemory::tChoice& chosen = Memory.Choices[EncodeBoard(board)];
    if (chosen.Stamp != Memory.Stamp) {
      const int cell = Policy(board);
      if (cell < 0 || cell > 8 || board[CellToIndex(cell)] != MarkEmpty)
        throw std::logic_error("the policy took a cell that is not empty");
      chosen = {Memory.Stamp, static_cast<std::int8_t>(cell)};
    }
    return chosen.Cell;
  }

 private:
  tOutcome OpponentMoves(const TBoard& board, bool perfect) {
    int cells[9];
    const int count = Moves(board, perfect, cells);
    tOutcome total;
    for (int m = 0; m < count; ++m) {
      TBoard trial = board;
      trial[CellToIndex(cells[m])] = MarkOpponent;
      const std::uint8_t result = CheckBoard(trial);
      const tOutcome line = result == OpponentLine ? tOutcome{1, 1, 1, OpponentMarks(trial)}
                            : result == BoardFull  ? tOutcome{1, 0, 0, 0}
                                                   : LearnerMoves(trial, perfect);
      total.Lines += line.Lines;
      total.Lost += line.Lost;
      total.LossChance += line.LossChance / count;
      total.QuickestLoss = Quicker(total.QuickestLoss, line.QuickestLoss);
    }
    return total;
  }

  static tMemory& ThreadMemory() {
    thread_local tMemory memory;
    return memory;
  }

  const tPolicy& Policy;
  tMemory& Memory;
};

TBoard Opening(int opening) {
  TBoard board{};
  if (opening >= 0) board[CellToIndex(opening)] = MarkOpponent;
  return board;
}

}  // namespace

tStrength MeasureStrength(const tPolicy& policy) {
  tWalk walk(policy);
  tStrength strength;
  double opponentOpensLoss = 0;
  int quickestOpening = 0;
  for (int opening = -1; opening < 9; ++opening) {
    const TBoard board = Opening(opening);
    const tOutcome perfect = walk.LearnerMoves(board, true);
    const tOutcome any = walk.LearnerMoves(board, false);
    strength.PerfectLines += perfect.Lines;
    strength.PerfectLost += perfect.Lost;
    strength.Lines += any.Lines;
    strength.Lost += any.Lost;
    if (Quicker(strength.QuickestLoss, any.QuickestLoss) != strength.QuickestLoss) {
      strength.QuickestLoss = any.QuickestLoss;
      quickestOpening = opening;
    }
    if (opening < 0)
      strength.RandomLoss += any.LossChance / 2;
    else
      opponentOpensLoss += any.LossChance / 9;
  }
  strength.RandomLoss += opponentOpensLoss / 2;
  if (strength.QuickestLoss > 0) {
    const TBoard board = Opening(quickestOpening);
    if (quickestOpening >= 0) strength.QuickestLine.push_back(quickestOpening);
    strength.QuickestLine.push_back(walk.Choice(board));
    walk.QuickestLine(walk.AfterLearner(board), strength.QuickestLoss, strength.QuickestLine);
  }
  return strength;
}

bool LosesAPerfectLine(const tPolicy& policy) {
  tWalk walk(policy);
  for (int opening = -1; opening < 9; ++opening) {
    const TBoard after = walk.AfterLearner(Opening(opening));
    const std::uint8_t result = CheckBoard(after);
    if (result == GameOn && walk.LosesAPerfectLine(after)) return true;
  }
  return false;
}

namespace {

// The learner's test-game policy read from its own tables, which it leaves as they are. A
// table's score for a board is its highest plus its lowest mean among those that the board's
// subject values select: the item's true mean where the subject is true, its false mean where
// it is false. About 512 of a table's highest means are sorted once, and a board's highest mean
// is then the first in that order that the board selects, found after a few dozen on average;
// so is its lowest. A thread holds one view at a time.
class tPolicyView {
 public:
  explicit tPolicyView(const tTrainer& learner) : Learner(learner), Tables(ThreadTables()) {
    for (std::size_t t = 0; t < 9; ++t) {
      tTable& table = Tables[t];
      const tTableRec& rec = *learner.Tables()[t];
      table.TrueMean.resize(rec.Count());
      table.FalseMean.resize(rec.Count());
      rec.PeekMeans(table.TrueMean.data(), table.FalseMean.data());
      Ends(table);
    }
  }

  // As PolicyCellOf over the tables' scores. A board that selects none of a table's listed
  // means has only a bound on that score; a pass over all of the table's means gives it exactly
  // only when the bound does not fall below a score known exactly, as a lower one cannot be the
  // best.
  int operator()(const TBoard& board) const {
    const tSubjectValues& values = Learner.BoardValues(board);
    double score[9];
    bool exact[9];
    double known = -2.0;
    for (int cell = 0; cell < 9; ++cell) {
      if (board[CellToIndex(cell)] != MarkEmpty) continue;
      exact[cell] = Bound(Tables[cell], values, score[cell]);
      if (exact[cell]) known = std::max(known, score[cell]);
    }
    return PolicyCellOf(board, [&](int cell) {
      if (exact[cell]) return score[cell];
      if (score[cell] < known) return score[cell];  // below the best: never chosen
      const tSubjectValues* asked = &values;
      const tTable& table = Tables[cell];
      double peeked;
      ScoresOfMeans(table.TrueMean.data(), table.FalseMean.data(), table.TrueMean.size(), &asked, 1,
                    &peeked);
      return peeked;
    });
  }

 private:
  // A mean of an item: its true mean (Side) or its false one.
  struct tEnd {
    double Mean;
    std::uint32_t Item;
    bool Side;
  };
  static constexpr std::size_t kSorted = 512;
  struct tTable {
    std::vector<double> TrueMean, FalseMean;
    // Means from the highest down to a bound, and from the lowest up to another, in that order:
    // every mean not listed lies below the last of Highest and above the last of Lowest.
    std::vector<tEnd> Highest, Lowest;
    // The bounds of Lowest and Highest; none before the first view.
    double Bound[2] = {std::nan(""), std::nan("")};
  };

  // About the kSorted highest and the kSorted lowest of the table's means, each in order. Any
  // bound gives exact scores, so the last view's bounds are taken again while they keep about
  // as many; else a new one is read from every 16th item's two means. One pass over all means
  // fills both lists.
  static void Ends(tTable& table) {
    for (bool highest : {false, true})
      if (std::isnan(table.Bound[highest])) table.Bound[highest] = Sampled(table, highest);
    Filter(table, true, true);
    for (bool highest : {false, true}) {
      std::vector<tEnd>& ends = highest ? table.Highest : table.Lowest;
      if (ends.size() < kSorted / 2 || ends.size() > 2 * kSorted) {
        table.Bound[highest] = Sampled(table, highest);
        Filter(table, !highest, highest);
      }
      if (highest)
        std::sort(ends.begin(), ends.end(),
                  [](const tEnd& a, const tEnd& b) { return a.Mean > b.Mean; });
      else
        std::sort(ends.begin(), ends.end(),
                  [](const tEnd& a, const tEnd& b) { return a.Mean < b.Mean; });
    }
  }

  // The mean of rank about kSorted from the highest (or lowest), read from a sample.
  static double Sampled(const tTable& table, bool highest) {
    const std::size_t n = table.TrueMean.size();
    thread_local std::vector<double> sample;
    sample.clear();
    for (std::size_t k = 0; k < n; k += 16) {
      sample.push_back(table.TrueMean[k]);
      sample.push_back(table.FalseMean[k]);
    }
    const std::size_t rank = std::min(sample.size() - 1, kSorted / 16);
    if (highest)
      std::nth_element(sample.begin(), sample.begin() + rank, sample.end(), std::greater<>());
    else
      std::nth_element(sample.begin(), sample.begin() + rank, sample.end());
    return sample[rank];
  }

  // Every mean at or below the bound of Lowest into it, and every one at or above the bound of
  // Highest into that, unordered, for the lists asked for. Few means pass, so the branches are
  // mostly foreseen.
  static void Filter(tTable& table, bool lowest, bool highest) {
    const std::size_t n = table.TrueMean.size();
    const double low = table.Bound[false], high = table.Bound[true];
    if (lowest) table.Lowest.clear();
    if (highest) table.Highest.clear();
    for (std::uint32_t k = 0; k < n; ++k) {
      const double t = table.TrueMean[k], f = table.FalseMean[k];
      if (lowest) {
        if (t <= low) table.Lowest.push_back({t, k, true});
        if (f <= low) table.Lowest.push_back({f, k, false});
      }
      if (highest) {
        if (t >= high) table.Highest.push_back({t, k, true});
        if (f >= high) table.Highest.push_back({f, k, false});
      }
    }
  }

  // The first listed mean that the board selects; false when it selects none of them.
  static bool First(const std::vector<tEnd>& ends, const tSubjectValues& values, double& mean) {
    for (const tEnd& end : ends) {
      if (values[end.Item] == end.Side) {
        mean = end.Mean;
        return true;
      }
    }
    return false;
  }

  // The table's score for values, true, when the board selects a listed mean on either side;
  // else a bound that the score does not exceed, false. Every unlisted mean lies below the last
  // of Highest, and the lowest selected mean is at most the highest.
  static bool Bound(const tTable& table, const tSubjectValues& values, double& score) {
    double high, low;
    const bool highKnown = First(table.Highest, values, high);
    const bool lowKnown = First(table.Lowest, values, low);
    if (!highKnown) high = table.Highest.back().Mean;
    if (!lowKnown) low = high;
    score = high + low;
    return highKnown && lowKnown;
  }

  // Each thread's tables, kept from one view to the next so that a view allocates nothing.
  static tTable* ThreadTables() {
    thread_local tTable tables[9];
    return tables;
  }

  const tTrainer& Learner;
  tTable* Tables;
};

}  // namespace

tStrength Strength(const tTrainer& learner) {
  const tPolicyView policy(learner);
  return MeasureStrength(std::cref(policy));
}

bool LosesAPerfectLine(const tTrainer& learner) {
  // A check that ends at the first lost line asks about a few boards: each table's means are
  // read when it is first asked about, and each score is a pass over them, which costs less
  // than making the view.
  thread_local std::vector<double> means[9][2];
  bool read[9] = {};
  const auto policy = [&](const TBoard& board) {
    const tSubjectValues* values = &learner.BoardValues(board);
    return PolicyCellOf(board, [&](int cell) {
      std::vector<double>* m = means[cell];
      const tTableRec& table = *learner.Tables()[cell];
      if (!read[cell]) {
        m[0].resize(table.Count());
        m[1].resize(table.Count());
        table.PeekMeans(m[1].data(), m[0].data());
        read[cell] = true;
      }
      double score;
      ScoresOfMeans(m[1].data(), m[0].data(), table.Count(), &values, 1, &score);
      return score;
    });
  };
  return LosesAPerfectLine(policy);
}

double PerfectShareLost(const tStrength& strength) {
  return strength.PerfectLines == 0 ? 0.0
                                    : static_cast<double>(strength.PerfectLost) /
                                          static_cast<double>(strength.PerfectLines);
}

std::string StrengthLine(const tStrength& strength) {
  char random[32];
  std::snprintf(random, sizeof random, "%.1f", 100 * strength.RandomLoss);
  return "Strength: loses " + std::to_string(strength.PerfectLost) + " of " +
         std::to_string(strength.PerfectLines) + " perfect lines, " +
         std::to_string(strength.Lost) + " of " + std::to_string(strength.Lines) +
         " lines, random opponent " + random + " %";
}

std::string QuickestLossText(const tStrength& strength) {
  if (strength.QuickestLoss == 0) return "no line lost";
  std::string text = "quickest loss: " + std::to_string(strength.QuickestLoss) + " opponent moves,";
  // The opponent made the last move, so the moves alternate back from it.
  const std::size_t n = strength.QuickestLine.size();
  for (std::size_t k = 0; k < n; ++k)
    text += std::string((n - k) % 2 == 1 ? " C" : " A") + std::to_string(strength.QuickestLine[k]);
  return text;
}

std::string AfterConsoleText(const tTrainer& learner, const std::string& text) {
  // Searching backwards from position 0 can match only at the start, so this is a prefix test; the
  // measurement runs only when it holds.
  return text.rfind("Total score in 10 games: ", 0) == 0 ? StrengthLine(Strength(learner)) + "\n"
                                                         : std::string();
}

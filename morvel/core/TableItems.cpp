#include "TableItems.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <utility>

namespace {

// The most reinforcements kept waiting: a bound on their traces' memory for a caller that never
// reads. Training games between two tests leave far fewer.
constexpr std::size_t kMostWaiting = 32;

std::int8_t TraceOf(const std::uint64_t* up, const std::uint64_t* down, std::size_t k) {
  const std::uint64_t bit = std::uint64_t{1} << (k % 64);
  return up[k / 64] & bit ? 1 : down[k / 64] & bit ? -1 : 0;
}

// What a fold does with the means: leaves them, recomputes the one of the group that each item's
// trace names (for a single reinforcement, whose traces never name both groups), or recomputes
// them all.
enum tMeans { MeansKept, MeansOfChanged, MeansAll };

}  // namespace

void tTableRec::Reserve(std::size_t count) {
  FSubject.reserve(count);
  for (auto* column : {&FTrueMean, &FTrueSum, &FTrueWeight, &FFalseMean, &FFalseSum, &FFalseWeight})
    column->reserve(count);
}

void tTableRec::Add(const tSubject* subject) {
  FSubject.push_back(subject);
}

// New items take their first values here, all at once, before anything reads or writes them.
// Reinforcements still waiting hold traces of the old count, so they are folded in first.
void tTableRec::Grow() {
  const std::size_t n = Count();
  if (FTrueSum.size() == n) return;
  Settle(false);
  FTrueMean.resize(n, 0.0);
  FTrueSum.resize(n, 0.0);
  FTrueWeight.resize(n, 1.0);
  FFalseMean.resize(n, 0.0);
  FFalseSum.resize(n, 0.0);
  FFalseWeight.resize(n, 1.0);
  FUp.resize(Words(), 0);
  FDown.resize(Words(), 0);
}

tTableItem tTableRec::Item(std::size_t k) {
  Grow();
  UpdateMeans();
  return {FSubject[k],     FTrueMean[k],
          FTrueSum[k],     FTrueWeight[k],
          FFalseMean[k],   FFalseSum[k],
          FFalseWeight[k], static_cast<double>(TraceOf(FUp.data(), FDown.data(), k))};
}

void tTableRec::SetItem(std::size_t k, const tTableItem& item) {
  Grow();
  UpdateMeans();
  FSubject[k] = item.Subject;
  FTrueMean[k] = item.TrueMean;
  FTrueSum[k] = item.TrueSum;
  FTrueWeight[k] = item.TrueWeight;
  FFalseMean[k] = item.FalseMean;
  FFalseSum[k] = item.FalseSum;
  FFalseWeight[k] = item.FalseWeight;
  const std::uint64_t bit = std::uint64_t{1} << (k % 64);
  FUp[k / 64] &= ~bit;
  FDown[k / 64] &= ~bit;
  if (item.Trace > 0.0) FUp[k / 64] |= bit;
  if (item.Trace < 0.0) FDown[k / 64] |= bit;
}

void tTableRec::MarkTraces(const tSubjectValues& values) {
  Grow();
  const std::uint64_t* v = values.Words();
  for (std::size_t w = 0; w < Words(); ++w) {
    FUp[w] = v[w];
    FDown[w] = ~v[w];
  }
  if (Count() % 64 != 0) FDown.back() &= (std::uint64_t{1} << (Count() % 64)) - 1;
}

void tTableRec::ClearTraces() {
  Grow();
  std::fill(FUp.begin(), FUp.end(), 0);
  std::fill(FDown.begin(), FDown.end(), 0);
}

namespace {

// Eight items at a time, selecting by lane masks rather than by branches, which the subjects'
// values would make unpredictable. The compiler builds these loops three times, for processors
// with 512-bit vectors, with 256-bit vectors and with neither, and the program picks one at
// start. The small helpers are always inlined, so their vectors never cross a call.
#if defined(__SANITIZE_THREAD__) || defined(__clang__)
// A ThreadSanitizer build cannot start with functions that the loader picks, so it has one; so
// has a clang build (the fuzzer's), as clang 14 refuses the wide vectors that the always inlined
// helpers take inside the clones for processors without them.
#define QM_VECTOR_CLONES
#else
#define QM_VECTOR_CLONES __attribute__((target_clones("avx512f", "avx2", "default")))
#endif
using Oct = double __attribute__((vector_size(64)));
using Mask = std::int64_t __attribute__((vector_size(64)));

[[gnu::always_inline]] inline Oct Load(const double* p) {
  Oct v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

[[gnu::always_inline]] inline void Store(double* p, Oct v) {
  std::memcpy(p, &v, sizeof v);
}

// The bits of items k to k + 7 (k a multiple of 8) as lanes: all ones where set.
[[gnu::always_inline]] inline Mask Lanes(const std::uint64_t* words, std::size_t k) {
  const std::int64_t byte = static_cast<std::int64_t>(words[k / 64] >> (k % 64) & 0xff);
  const Mask bit = {1, 2, 4, 8, 16, 32, 64, 128};
  return ((Mask{} + byte) & bit) != 0;
}

// a where the mask is set, b elsewhere.
[[gnu::always_inline]] inline Oct Select(Mask m, Oct a, Oct b) {
  return std::bit_cast<Oct>((std::bit_cast<Mask>(a) & m) | (std::bit_cast<Mask>(b) & ~m));
}

// Folds count reinforcements, the oldest first, into every item: each adds its reward to the
// sum and its magnitude to the weight of the group that its trace of the item names (traces:
// for each, words words of up bits, then words of down bits). Each item's sums and weights take
// the very additions, in the very order, that one fold after another would give them; the means
// are then treated as means says.
QM_VECTOR_CLONES
void Fold(std::size_t n, std::size_t words, std::size_t count, const int* rewards,
          const std::uint64_t* traces, tMeans means, double* tm, double* ts, double* tw, double* fm,
          double* fs, double* fw) {
  std::size_t k = 0;
  for (; k + 8 <= n; k += 8) {
    Oct trueSum = Load(ts + k), trueWeight = Load(tw + k);
    Oct falseSum = Load(fs + k), falseWeight = Load(fw + k);
    Mask up = {}, down = {};
    for (std::size_t e = 0; e < count; ++e) {
      const double r = rewards[e], a = r < 0 ? -r : r;
      up = Lanes(traces + 2 * words * e, k);
      down = Lanes(traces + 2 * words * e + words, k);
      trueSum = Select(up, trueSum + r, trueSum);
      trueWeight = Select(up, trueWeight + a, trueWeight);
      falseSum = Select(down, falseSum + r, falseSum);
      falseWeight = Select(down, falseWeight + a, falseWeight);
    }
    Store(ts + k, trueSum);
    Store(tw + k, trueWeight);
    Store(fs + k, falseSum);
    Store(fw + k, falseWeight);
    if (means == MeansAll) {
      Store(tm + k, trueSum / trueWeight);
      Store(fm + k, falseSum / falseWeight);
    } else if (means == MeansOfChanged) {
      const Oct mean = Select(up, trueSum, falseSum) / Select(up, trueWeight, falseWeight);
      Store(tm + k, Select(up, mean, Load(tm + k)));
      Store(fm + k, Select(down, mean, Load(fm + k)));
    }
  }
  for (; k < n; ++k) {
    bool up = false, down = false;
    for (std::size_t e = 0; e < count; ++e) {
      const double r = rewards[e], a = r < 0 ? -r : r;
      const std::int8_t trace = TraceOf(traces + 2 * words * e, traces + 2 * words * e + words, k);
      up = trace > 0;
      down = trace < 0;
      if (up) {
        ts[k] = ts[k] + r;
        tw[k] = tw[k] + a;
      } else if (down) {
        fs[k] = fs[k] + r;
        fw[k] = fw[k] + a;
      }
    }
    if (means == MeansAll || (means == MeansOfChanged && up)) tm[k] = ts[k] / tw[k];
    if (means == MeansAll || (means == MeansOfChanged && down)) fm[k] = fs[k] / fw[k];
  }
}

// The highest plus the lowest of the means that the values select. The highest and the lowest
// of a set do not depend on the order they are taken in, so eight running lanes give the result
// of a plain pass in item order.
QM_VECTOR_CLONES
double Score(std::size_t n, const std::uint64_t* values, const double* tm, const double* fm) {
  Oct high = Oct{} - 2.0, low = Oct{} + 2.0;
  std::size_t k = 0;
  for (; k + 8 <= n; k += 8) {
    const Oct m = Select(Lanes(values, k), Load(tm + k), Load(fm + k));
    high = m > high ? m : high;
    low = m < low ? m : low;
  }
  double h = -2.0, l = 2.0;
  for (int lane = 0; lane < 8; ++lane) {
    h = std::max(h, high[lane]);
    l = std::min(l, low[lane]);
  }
  for (; k < n; ++k) {
    const double m = values[k / 64] >> (k % 64) & 1 ? tm[k] : fm[k];
    h = std::max(h, m);
    l = std::min(l, m);
  }
  return h + l;
}

}  // namespace

// Items not yet grown are given the first values Grow would give them; reinforcements still
// waiting are folded into the copies of the sums and weights, the means left as they stand.
tTableRec::tColumns tTableRec::Columns() const {
  const std::size_t n = Count();
  auto column = [n](std::vector<double> c, double first) {
    c.resize(n, first);
    return c;
  };
  tColumns columns{column(FTrueMean, 0.0),         column(FTrueSum, 0.0),
                   column(FTrueWeight, 1.0),       column(FFalseMean, 0.0),
                   column(FFalseSum, 0.0),         column(FFalseWeight, 1.0),
                   std::vector<std::int8_t>(n, 0), FMeansBehind};
  const std::size_t grown = FTrueSum.size();
  for (std::size_t k = 0; k < grown; ++k) columns.Trace[k] = TraceOf(FUp.data(), FDown.data(), k);
  Fold(grown, tSubjectValues::WordCount(grown), FWaiting.size(), FWaiting.data(),
       FWaitingTraces.data(), MeansKept, columns.TrueMean.data(), columns.TrueSum.data(),
       columns.TrueWeight.data(), columns.FalseMean.data(), columns.FalseSum.data(),
       columns.FalseWeight.data());
  return columns;
}

void tTableRec::SetColumns(tColumns columns) {
  FTrueMean = std::move(columns.TrueMean);
  FTrueSum = std::move(columns.TrueSum);
  FTrueWeight = std::move(columns.TrueWeight);
  FFalseMean = std::move(columns.FalseMean);
  FFalseSum = std::move(columns.FalseSum);
  FFalseWeight = std::move(columns.FalseWeight);
  FUp.assign(Words(), 0);
  FDown.assign(Words(), 0);
  for (std::size_t k = 0; k < Count(); ++k) {
    const std::uint64_t bit = std::uint64_t{1} << (k % 64);
    if (columns.Trace[k] > 0) FUp[k / 64] |= bit;
    if (columns.Trace[k] < 0) FDown[k / 64] |= bit;
  }
  FWaiting.clear();
  FWaitingTraces.clear();
  FMeansBehind = columns.MeansBehind;
}

// A reinforcement that leaves the means behind only joins the waiting ones, with a copy of the
// traces it found.
void tTableRec::Reinforce(int reward, bool updateMeans) {
  Grow();
  FWaiting.push_back(reward);
  FWaitingTraces.insert(FWaitingTraces.end(), FUp.begin(), FUp.end());
  FWaitingTraces.insert(FWaitingTraces.end(), FDown.begin(), FDown.end());
  if (updateMeans) {
    UpdateMeans();
    return;
  }
  FMeansBehind = true;
  if (FWaiting.size() >= kMostWaiting) Settle(false);
}

// Reinforcements wait only while the means are behind, so means up to date see a single one,
// the one just made: its fold recomputes the means it changes, one division per item. Means
// behind are recomputed whole; a mean whose sum and weight did not change is given again, bit
// for bit.
void tTableRec::Settle(bool means) {
  const tMeans treatment = !means ? MeansKept : FMeansBehind ? MeansAll : MeansOfChanged;
  if (FWaiting.empty() && treatment != MeansAll) return;
  // The items grown so far: Grow folds the waiting reinforcements in before it adds any.
  const std::size_t n = FTrueSum.size();
  Fold(n, tSubjectValues::WordCount(n), FWaiting.size(), FWaiting.data(), FWaitingTraces.data(),
       treatment, FTrueMean.data(), FTrueSum.data(), FTrueWeight.data(), FFalseMean.data(),
       FFalseSum.data(), FFalseWeight.data());
  FWaiting.clear();
  FWaitingTraces.clear();
  if (means) FMeansBehind = false;
}

void tTableRec::UpdateMeans() {
  if (FMeansBehind || !FWaiting.empty()) Settle(true);
}

double tTableRec::PolicyScore(const tSubjectValues& values) {
  Grow();
  UpdateMeans();
  return Score(Count(), values.Words(), FTrueMean.data(), FFalseMean.data());
}

void AddSubjectToTables(tTableList& tables, const tSubject* subject) {
  for (auto& table : tables) table->Add(subject);
}

int RandomIndex(const TBoard& board, tRandom& random) {
  for (;;) {
    int x = random.Random(3);
    int y = random.Random(3);
    if (board[3 * x + y] == MarkEmpty) return 3 * x + y;
  }
}

int PolicyCell(const TBoard& board, tTableList& tables, const tSubjectValues& values) {
  int chosen = 0;
  while (chosen < 9 && board[CellToIndex(chosen)] != MarkEmpty) ++chosen;
  if (chosen == 9) return 0;
  double best = -2.0;
  for (int t = chosen; t < 9; ++t) {
    if (board[CellToIndex(t)] != MarkEmpty) continue;
    double score = tables[t]->PolicyScore(values);
    if (score > best) {
      best = score;
      chosen = t;
    }
  }
  return chosen;
}

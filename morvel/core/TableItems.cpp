#include "TableItems.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <utility>

void tTableRec::Reserve(std::size_t count) {
  FSubject.reserve(count);
  for (auto* column : {&FTrueMean, &FTrueSum, &FTrueWeight, &FFalseMean, &FFalseSum, &FFalseWeight})
    column->reserve(count);
  FTrace.reserve(count);
}

void tTableRec::Add(const tSubject* subject) {
  FSubject.push_back(subject);
}

// New items take their first values here, all at once, before anything reads or writes them.
void tTableRec::Grow() {
  const std::size_t n = Count();
  if (FTrace.size() == n) return;
  FTrueMean.resize(n, 0.0);
  FTrueSum.resize(n, 0.0);
  FTrueWeight.resize(n, 1.0);
  FFalseMean.resize(n, 0.0);
  FFalseSum.resize(n, 0.0);
  FFalseWeight.resize(n, 1.0);
  FTrace.resize(n, 0);
}

tTableItem tTableRec::Item(std::size_t k) {
  Grow();
  UpdateMeans();
  return {FSubject[k],   FTrueMean[k], FTrueSum[k],     FTrueWeight[k],
          FFalseMean[k], FFalseSum[k], FFalseWeight[k], static_cast<double>(FTrace[k])};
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
  FTrace[k] = static_cast<std::int8_t>(item.Trace > 0.0 ? 1 : item.Trace < 0.0 ? -1 : 0);
}

// Items not yet grown are given the first values Grow would give them.
tTableRec::tColumns tTableRec::Columns() const {
  const std::size_t n = Count();
  auto column = [n](std::vector<double> c, double first) {
    c.resize(n, first);
    return c;
  };
  tColumns columns{column(FTrueMean, 0.0),
                   column(FTrueSum, 0.0),
                   column(FTrueWeight, 1.0),
                   column(FFalseMean, 0.0),
                   column(FFalseSum, 0.0),
                   column(FFalseWeight, 1.0),
                   FTrace,
                   FMeansBehind};
  columns.Trace.resize(n, 0);
  return columns;
}

void tTableRec::SetColumns(tColumns columns) {
  FTrueMean = std::move(columns.TrueMean);
  FTrueSum = std::move(columns.TrueSum);
  FTrueWeight = std::move(columns.TrueWeight);
  FFalseMean = std::move(columns.FalseMean);
  FFalseSum = std::move(columns.FalseSum);
  FFalseWeight = std::move(columns.FalseWeight);
  FTrace = std::move(columns.Trace);
  FMeansBehind = columns.MeansBehind;
}

void tTableRec::MarkTraces(const tSubjectValues& values) {
  Grow();
  const std::uint8_t* v = values.Data();
  std::int8_t* trace = FTrace.data();
  for (std::size_t k = 0, n = Count(); k < n; ++k)
    trace[k] = static_cast<std::int8_t>(2 * v[k] - 1);
}

void tTableRec::ClearTraces() {
  Grow();
  std::fill(FTrace.begin(), FTrace.end(), 0);
}

namespace {

// Four items at a time, selecting by bit masks rather than by branches, which the subjects'
// values would make unpredictable. The compiler builds these loops twice, for processors with
// and without 256-bit vectors, and the program picks one at start. The small helpers are always
// inlined, so their vectors never cross a call.
#if defined(__SANITIZE_THREAD__) || defined(__clang__)
// A ThreadSanitizer build cannot start with functions that the loader picks, so it has one; so
// has a clang build (the fuzzer's), as clang 14 refuses the 256-bit vectors that the always
// inlined helpers take inside the clone for processors without them.
#define QM_VECTOR_CLONES
#else
#define QM_VECTOR_CLONES __attribute__((target_clones("avx2", "default")))
#endif
using Quad = double __attribute__((vector_size(32)));
using Mask = std::int64_t __attribute__((vector_size(32)));
using Bytes = std::int8_t __attribute__((vector_size(4)));

[[gnu::always_inline]] inline Quad Load(const double* p) {
  Quad v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

[[gnu::always_inline]] inline void Store(double* p, Quad v) {
  std::memcpy(p, &v, sizeof v);
}

// Four bytes widened to four lanes, sign kept.
[[gnu::always_inline]] inline Mask Lanes(const void* p) {
  Bytes b;
  std::memcpy(&b, p, sizeof b);
  return __builtin_convertvector(b, Mask);
}

// a where the mask is set, +0.0 elsewhere.
[[gnu::always_inline]] inline Quad Keep(Mask m, Quad a) {
  return std::bit_cast<Quad>(std::bit_cast<Mask>(a) & m);
}

// a where the mask is set, b elsewhere.
[[gnu::always_inline]] inline Quad Select(Mask m, Quad a, Quad b) {
  return std::bit_cast<Quad>((std::bit_cast<Mask>(a) & m) | (std::bit_cast<Mask>(b) & ~m));
}

// Adds the reward to the sum and its magnitude to the weight of the group that each item's
// trace names; an untraced group gets + 0.0, which leaves a sum or a weight as it was (neither
// is ever -0.0). With updateMeans the changed mean is recomputed, one division per item.
QM_VECTOR_CLONES
void Fold(std::size_t n, double r, bool updateMeans, const std::int8_t* trace, double* tm,
          double* ts, double* tw, double* fm, double* fs, double* fw) {
  const double a = r < 0 ? -r : r;
  const Quad reward = {r, r, r, r}, magnitude = {a, a, a, a};
  std::size_t k = 0;
  for (; k + 4 <= n; k += 4) {
    const Mask lanes = Lanes(trace + k);
    const Mask up = lanes > 0, down = lanes < 0;
    const Quad trueSum = Load(ts + k) + Keep(up, reward);
    const Quad trueWeight = Load(tw + k) + Keep(up, magnitude);
    const Quad falseSum = Load(fs + k) + Keep(down, reward);
    const Quad falseWeight = Load(fw + k) + Keep(down, magnitude);
    Store(ts + k, trueSum);
    Store(tw + k, trueWeight);
    Store(fs + k, falseSum);
    Store(fw + k, falseWeight);
    if (updateMeans) {
      const Quad mean = Select(up, trueSum, falseSum) / Select(up, trueWeight, falseWeight);
      Store(tm + k, Select(up, mean, Load(tm + k)));
      Store(fm + k, Select(down, mean, Load(fm + k)));
    }
  }
  for (; k < n; ++k) {
    if (trace[k] > 0) {
      ts[k] += r;
      tw[k] += a;
      if (updateMeans) tm[k] = ts[k] / tw[k];
    } else if (trace[k] < 0) {
      fs[k] += r;
      fw[k] += a;
      if (updateMeans) fm[k] = fs[k] / fw[k];
    }
  }
}

// The highest plus the lowest of the means that the values select. The highest and the lowest
// of a set do not depend on the order they are taken in, so four running lanes give the result
// of a plain pass in item order.
QM_VECTOR_CLONES
double Score(std::size_t n, const std::uint8_t* v, const double* tm, const double* fm) {
  Quad high = {-2.0, -2.0, -2.0, -2.0}, low = {2.0, 2.0, 2.0, 2.0};
  std::size_t k = 0;
  for (; k + 4 <= n; k += 4) {
    const Quad m = Select(Lanes(v + k) != 0, Load(tm + k), Load(fm + k));
    high = m > high ? m : high;
    low = m < low ? m : low;
  }
  double h = std::max({high[0], high[1], high[2], high[3]});
  double l = std::min({low[0], low[1], low[2], low[3]});
  for (; k < n; ++k) {
    const double m = v[k] ? tm[k] : fm[k];
    h = std::max(h, m);
    l = std::min(l, m);
  }
  return h + l;
}

void Divide(std::size_t n, const double* __restrict sum, const double* __restrict weight,
            double* __restrict mean) {
  for (std::size_t k = 0; k < n; ++k) mean[k] = sum[k] / weight[k];
}

}  // namespace

void tTableRec::Reinforce(int reward, bool updateMeans) {
  Grow();
  // Means already behind are brought up to date whole, after the fold.
  const bool alongside = updateMeans && !FMeansBehind;
  Fold(Count(), reward, alongside, FTrace.data(), FTrueMean.data(), FTrueSum.data(),
       FTrueWeight.data(), FFalseMean.data(), FFalseSum.data(), FFalseWeight.data());
  if (!alongside) FMeansBehind = true;
  if (updateMeans) UpdateMeans();
}

// Recomputing a mean whose sum and weight did not change gives it again, bit for bit.
void tTableRec::UpdateMeans() {
  if (!FMeansBehind) return;
  Divide(Count(), FTrueSum.data(), FTrueWeight.data(), FTrueMean.data());
  Divide(Count(), FFalseSum.data(), FFalseWeight.data(), FFalseMean.data());
  FMeansBehind = false;
}

// Two items at a time; the highest and the lowest of a set do not depend on the order they are
// taken in, so the result is the one of a plain pass in item order.
double tTableRec::PolicyScore(const tSubjectValues& values) {
  Grow();
  UpdateMeans();
  return Score(Count(), values.Data(), FTrueMean.data(), FFalseMean.data());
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

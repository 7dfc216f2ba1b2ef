#include "TableItems.h"

#include <algorithm>
#include <cstring>

void tTableRec::Add(const tSubject* subject) {
  Subject.push_back(subject);
  TrueMean.push_back(0.0);
  TrueSum.push_back(0.0);
  TrueWeight.push_back(1.0);
  FalseMean.push_back(0.0);
  FalseSum.push_back(0.0);
  FalseWeight.push_back(1.0);
  Trace.push_back(0.0);
}

tTableItem tTableRec::Item(std::size_t k) const {
  return {Subject[k],   TrueMean[k], TrueSum[k],     TrueWeight[k],
          FalseMean[k], FalseSum[k], FalseWeight[k], Trace[k]};
}

void tTableRec::SetItem(std::size_t k, const tTableItem& item) {
  Subject[k] = item.Subject;
  TrueMean[k] = item.TrueMean;
  TrueSum[k] = item.TrueSum;
  TrueWeight[k] = item.TrueWeight;
  FalseMean[k] = item.FalseMean;
  FalseSum[k] = item.FalseSum;
  FalseWeight[k] = item.FalseWeight;
  Trace[k] = item.Trace;
}

void AddSubjectToTables(tTableList& tables, const tSubject* subject) {
  for (auto& table : tables) table->Add(subject);
}

void MarkTraces(tTableRec& table, const tSubjectValues& values) {
  const std::uint8_t* v = values.Data();
  double* trace = table.Trace.data();
  for (std::size_t k = 0, n = table.Count(); k < n; ++k) trace[k] = v[k] ? 1.0 : -1.0;
}

void ClearTraces(tTableRec& table) {
  std::fill(table.Trace.begin(), table.Trace.end(), 0.0);
}

namespace {

// Written without branches so that it vectorises: the untraced group gets + 0.0, which leaves a
// sum or weight as it was (neither is ever -0.0), and keeps its mean.
void FoldReward(std::size_t n, double r, const double* __restrict trace, double* __restrict tm,
                double* __restrict ts, double* __restrict tw, double* __restrict fm,
                double* __restrict fs, double* __restrict fw) {
  const double magnitude = r < 0 ? -r : r;
  for (std::size_t k = 0; k < n; ++k) {
    const double t = trace[k];
    const bool up = t > 0.0, down = t < 0.0;
    const double trueSum = ts[k] + (up ? r : 0.0), trueWeight = tw[k] + (up ? magnitude : 0.0);
    const double falseSum = fs[k] + (down ? r : 0.0);
    const double falseWeight = fw[k] + (down ? magnitude : 0.0);
    const double trueMean = tm[k], falseMean = fm[k];
    const double mean = (up ? trueSum : falseSum) / (up ? trueWeight : falseWeight);
    ts[k] = trueSum;
    tw[k] = trueWeight;
    fs[k] = falseSum;
    fw[k] = falseWeight;
    tm[k] = up ? mean : trueMean;
    fm[k] = down ? mean : falseMean;
  }
}

}  // namespace

void Reinforce(tTableRec& table, int reward) {
  FoldReward(table.Count(), reward, table.Trace.data(), table.TrueMean.data(), table.TrueSum.data(),
             table.TrueWeight.data(), table.FalseMean.data(), table.FalseSum.data(),
             table.FalseWeight.data());
}

int RandomIndex(const TBoard& board, tRandom& random) {
  for (;;) {
    int x = random.Random(3);
    int y = random.Random(3);
    if (board[3 * x + y] == MarkEmpty) return 3 * x + y;
  }
}

namespace {

// The highest plus the lowest selected mean of one table, two items at a time. The highest and
// the lowest of a set do not depend on the order they are taken in, so the result is the one of
// a plain pass in item order.
double PolicyScore(std::size_t n, const std::uint8_t* v, const double* tm, const double* fm) {
  using Pair = double __attribute__((vector_size(16)));
  using Mask = std::int64_t __attribute__((vector_size(16)));
  Pair high = {-2.0, -2.0}, low = {2.0, 2.0};
  std::size_t k = 0;
  for (; k + 2 <= n; k += 2) {
    // Selects by bits rather than by a branch, which the values would make unpredictable.
    Mask t, f;
    std::memcpy(&t, tm + k, sizeof t);
    std::memcpy(&f, fm + k, sizeof f);
    const Mask isTrue = {-static_cast<std::int64_t>(v[k]), -static_cast<std::int64_t>(v[k + 1])};
    const Mask bits = (t & isTrue) | (f & ~isTrue);
    Pair m;
    std::memcpy(&m, &bits, sizeof m);
    high = m > high ? m : high;
    low = m < low ? m : low;
  }
  double h = std::max(high[0], high[1]), l = std::min(low[0], low[1]);
  for (; k < n; ++k) {
    const double m = v[k] ? tm[k] : fm[k];
    h = std::max(h, m);
    l = std::min(l, m);
  }
  return h + l;
}

}  // namespace

int PolicyCell(const TBoard& board, const tTableList& tables, const tSubjectValues& values) {
  int chosen = 0;
  while (chosen < 9 && board[CellToIndex(chosen)] != MarkEmpty) ++chosen;
  if (chosen == 9) return 0;
  double best = -2.0;
  for (int t = chosen; t < 9; ++t) {
    if (board[CellToIndex(t)] != MarkEmpty) continue;
    const tTableRec& table = *tables[t];
    double score =
        PolicyScore(table.Count(), values.Data(), table.TrueMean.data(), table.FalseMean.data());
    if (score > best) {
      best = score;
      chosen = t;
    }
  }
  return chosen;
}

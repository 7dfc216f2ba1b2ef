#include "TableItems.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <utility>

namespace {

// The most reinforcements kept waiting: a bound on their traces' memory for a caller that never
// reads. Training games between two tests leave far fewer.
constexpr std::size_t kMostWaiting = 32;

// The most boards whose policy scores a table remembers; the least recently asked for goes.
// The policy asks each table about fewer.
constexpr std::size_t kMostScored = 8;

std::int8_t TraceOf(const std::uint64_t* up, const std::uint64_t* down, std::size_t k) {
  const std::uint64_t bit = std::uint64_t{1} << (k % 64);
  return up[k / 64] & bit ? 1 : down[k / 64] & bit ? -1 : 0;
}

}  // namespace

void tTableRec::Reserve(std::size_t count) {
  ItemSubjects.reserve(count);
  for (auto* column : {&TrueSum, &TrueWeight, &FalseSum, &FalseWeight}) column->reserve(count);
}

void tTableRec::Add(const tSubject* subject) {
  ItemSubjects.push_back(subject);
}

// New items take their first values here, all at once, before anything reads or writes them.
// Reinforcements still waiting hold traces of the old count, so they are folded in first.
void tTableRec::Grow() {
  const std::size_t n = Count();
  if (TrueSum.size() == n) return;
  Settle(false);
  Scored.clear();
  TrueSum.resize(n, 0.0);
  TrueWeight.resize(n, 1.0);
  FalseSum.resize(n, 0.0);
  FalseWeight.resize(n, 1.0);
  Up.resize(Words(), 0);
  Down.resize(Words(), 0);
}

tTableItem tTableRec::Item(std::size_t k) {
  Grow();
  Settle(false);
  return {ItemSubjects[k],
          TrueSum[k] / TrueWeight[k],
          TrueSum[k],
          TrueWeight[k],
          FalseSum[k] / FalseWeight[k],
          FalseSum[k],
          FalseWeight[k],
          static_cast<double>(TraceOf(Up.data(), Down.data(), k))};
}

void tTableRec::SetItem(std::size_t k, const tTableItem& item) {
  Grow();
  Settle(false);
  ItemSubjects[k] = item.Subject;
  TrueSum[k] = item.TrueSum;
  TrueWeight[k] = item.TrueWeight;
  FalseSum[k] = item.FalseSum;
  FalseWeight[k] = item.FalseWeight;
  ForgetScores();
  const std::uint64_t bit = std::uint64_t{1} << (k % 64);
  Up[k / 64] &= ~bit;
  Down[k / 64] &= ~bit;
  if (item.Trace > 0.0) Up[k / 64] |= bit;
  if (item.Trace < 0.0) Down[k / 64] |= bit;
}

void tTableRec::MarkTraces(const tSubjectValues& values) {
  Grow();
  const std::uint64_t* v = values.Words();
  for (std::size_t w = 0; w < Words(); ++w) {
    Up[w] = v[w];
    Down[w] = ~v[w];
  }
  if (Count() % 64 != 0) Down.back() &= (std::uint64_t{1} << (Count() % 64)) - 1;
}

void tTableRec::ClearTraces() {
  Grow();
  std::fill(Up.begin(), Up.end(), 0);
  std::fill(Down.begin(), Down.end(), 0);
}

namespace {

// N items at a time, selecting by lane masks rather than by branches, which the subjects' values
// would make unpredictable: eight on processors with 512-bit vectors, four on the others, each
// the width that their registers hold. The small helpers are always inlined, so their vectors
// never cross a call.
template <int N>
struct tVector;
template <>
struct tVector<4> {
  using Values = double __attribute__((vector_size(32)));
  using Mask = std::int64_t __attribute__((vector_size(32)));
};
template <>
struct tVector<8> {
  using Values = double __attribute__((vector_size(64)));
  using Mask = std::int64_t __attribute__((vector_size(64)));
};

template <int N>
struct tLanes {
  using Values = typename tVector<N>::Values;
  using Mask = typename tVector<N>::Mask;

  [[gnu::always_inline]] static Values Load(const double* p) {
    Values v;
    std::memcpy(&v, p, sizeof v);
    return v;
  }
  [[gnu::always_inline]] static void Store(double* p, Values v) { std::memcpy(p, &v, sizeof v); }

  // a where the mask is set, b elsewhere.
  [[gnu::always_inline]] static Values Select(Mask m, Values a, Values b) {
    return std::bit_cast<Values>((std::bit_cast<Mask>(a) & m) | (std::bit_cast<Mask>(b) & ~m));
  }

  // The bits of items k to k + N - 1 (k a multiple of N) as lanes, all ones where set, from a
  // table: a lookup is cheaper than spreading the bits. On a little-endian machine the bits lie
  // in byte k / 8 of the words.
  struct tTable {
    Mask Of[1 << N];
    tTable() {
      for (int bits = 0; bits < 1 << N; ++bits)
        for (int lane = 0; lane < N; ++lane) Of[bits][lane] = bits >> lane & 1 ? -1 : 0;
    }
  };
  static const tTable Table;
  [[gnu::always_inline]] static Mask Bits(const std::uint64_t* words, std::size_t k) {
    unsigned byte;
    if constexpr (std::endian::native == std::endian::little)
      byte = reinterpret_cast<const unsigned char*>(words)[k / 8];
    else
      byte = words[k / 64] >> (k % 64 & ~std::size_t{7}) & 0xff;
    return Table.Of[N == 8 ? byte : byte >> (k & 4) & 15];
  }
};

template <int N>
const typename tLanes<N>::tTable tLanes<N>::Table;

// One pass over a table's items, of the parts that a caller needs.
struct tPass {
  std::size_t Items, Words;
  // Reinforcements to fold in, the oldest first, and their traces: for each, Words words of up
  // bits, then Words of down bits.
  std::size_t Count = 0;
  const double* Rewards = nullptr;
  const std::uint64_t* Traces = nullptr;
  double *TrueSum = nullptr, *TrueWeight = nullptr, *FalseSum = nullptr, *FalseWeight = nullptr;
  // False: the reinforcements are folded into the scores alone, and the columns stay as they
  // are.
  bool Store = true;
  // Where set, every item's two means once the reinforcements are folded in.
  double *TrueMean = nullptr, *FalseMean = nullptr;
  // Items past Items, not grown yet, whose two means are 0, so that each value set selects a 0.
  bool MoreItems = false;
  // Value sets whose policy scores are wanted, once the reinforcements are folded in.
  std::size_t Boards = 0;
  const std::uint64_t* const* Values = nullptr;
  double* Scores = nullptr;
};

// Each reinforcement adds its reward to the sum and its magnitude to the weight of the group that
// its trace of the item names, so each item's sums and weights take the very additions, in the
// very order, that one fold after another would give them. A policy score is the highest plus
// the lowest of the means that a value set selects, each mean its sum over its weight; the
// highest and the lowest of a set do not depend on the order they are taken in, so N running
// lanes give the result of a plain pass in item order.
template <int N>
[[gnu::always_inline]] inline void RunLanes(const tPass& pass) {
  using L = tLanes<N>;
  using Values = typename L::Values;
  using Mask = typename L::Mask;
  // A copy, so that the compiler need not read the fields again after every store.
  const tPass p = pass;
  Values high[kMostScored], low[kMostScored];
  for (std::size_t c = 0; c < p.Boards; ++c) {
    high[c] = Values{} - 2.0;
    low[c] = Values{} + 2.0;
  }
  std::size_t k = 0;
  for (; k + N <= p.Items; k += N) {
    Values trueSum = L::Load(p.TrueSum + k), trueWeight = L::Load(p.TrueWeight + k);
    Values falseSum = L::Load(p.FalseSum + k), falseWeight = L::Load(p.FalseWeight + k);
    if (p.Count > 0) {
      for (std::size_t e = 0; e < p.Count; ++e) {
        const double r = p.Rewards[e], a = r < 0 ? -r : r;
        const Mask up = L::Bits(p.Traces + 2 * p.Words * e, k);
        const Mask down = L::Bits(p.Traces + 2 * p.Words * e + p.Words, k);
        trueSum = L::Select(up, trueSum + r, trueSum);
        trueWeight = L::Select(up, trueWeight + a, trueWeight);
        falseSum = L::Select(down, falseSum + r, falseSum);
        falseWeight = L::Select(down, falseWeight + a, falseWeight);
      }
      if (p.Store) {
        L::Store(p.TrueSum + k, trueSum);
        L::Store(p.TrueWeight + k, trueWeight);
        L::Store(p.FalseSum + k, falseSum);
        L::Store(p.FalseWeight + k, falseWeight);
      }
    }
    if (p.Boards > 0 || p.TrueMean) {
      const Values t = trueSum / trueWeight, f = falseSum / falseWeight;
      if (p.TrueMean) {
        L::Store(p.TrueMean + k, t);
        L::Store(p.FalseMean + k, f);
      }
      for (std::size_t c = 0; c < p.Boards; ++c) {
        const Values m = L::Select(L::Bits(p.Values[c], k), t, f);
        high[c] = m > high[c] ? m : high[c];
        low[c] = m < low[c] ? m : low[c];
      }
    }
  }
  // The last items, fewer than N, one at a time.
  double h[kMostScored], l[kMostScored];
  for (std::size_t c = 0; c < p.Boards; ++c) {
    h[c] = -2.0;
    l[c] = 2.0;
    for (int lane = 0; lane < N; ++lane) {
      h[c] = std::max(h[c], high[c][lane]);
      l[c] = std::min(l[c], low[c][lane]);
    }
  }
  for (; k < p.Items; ++k) {
    double trueSum = p.TrueSum[k], trueWeight = p.TrueWeight[k];
    double falseSum = p.FalseSum[k], falseWeight = p.FalseWeight[k];
    for (std::size_t e = 0; e < p.Count; ++e) {
      const double r = p.Rewards[e], a = r < 0 ? -r : r;
      const std::int8_t trace =
          TraceOf(p.Traces + 2 * p.Words * e, p.Traces + 2 * p.Words * e + p.Words, k);
      if (trace > 0) {
        trueSum = trueSum + r;
        trueWeight = trueWeight + a;
      } else if (trace < 0) {
        falseSum = falseSum + r;
        falseWeight = falseWeight + a;
      }
    }
    if (p.Store) {
      p.TrueSum[k] = trueSum;
      p.TrueWeight[k] = trueWeight;
      p.FalseSum[k] = falseSum;
      p.FalseWeight[k] = falseWeight;
    }
    if (p.TrueMean) {
      p.TrueMean[k] = trueSum / trueWeight;
      p.FalseMean[k] = falseSum / falseWeight;
    }
    for (std::size_t c = 0; c < p.Boards; ++c) {
      const double m =
          p.Values[c][k / 64] >> (k % 64) & 1 ? trueSum / trueWeight : falseSum / falseWeight;
      h[c] = std::max(h[c], m);
      l[c] = std::min(l[c], m);
    }
  }
  for (std::size_t c = 0; c < p.Boards; ++c) {
    if (p.MoreItems) {
      h[c] = std::max(h[c], 0.0);
      l[c] = std::min(l[c], 0.0);
    }
    p.Scores[c] = h[c] + l[c];
  }
}

#if defined(__SANITIZE_THREAD__) || defined(__clang__)
// A ThreadSanitizer build cannot start with functions that the loader picks, so it has one; so
// has a clang build (the fuzzer's), as clang 14 refuses the wide vectors that the always inlined
// helpers take inside the clones for processors without them.
void Run(const tPass& p) {
  RunLanes<4>(p);
}
#else
__attribute__((target("avx512f"))) void RunWide(const tPass& p) {
  RunLanes<8>(p);
}
__attribute__((target_clones("avx2", "default"))) void RunNarrow(const tPass& p) {
  RunLanes<4>(p);
}
void Run(const tPass& p) {
  static const bool wide = __builtin_cpu_supports("avx512f");
  wide ? RunWide(p) : RunNarrow(p);
}
#endif

}  // namespace

// Items not yet grown are given the first values Grow would give them; reinforcements still
// waiting are folded into the copies of the sums and weights.
tTableRec::tColumns tTableRec::Columns() const {
  const std::size_t n = Count();
  auto column = [n](const tColumn& stored, double first) {
    std::vector<double> c(stored.begin(), stored.end());
    c.resize(n, first);
    return c;
  };
  tColumns columns{column(TrueSum, 0.0), column(TrueWeight, 1.0), column(FalseSum, 0.0),
                   column(FalseWeight, 1.0), std::vector<std::int8_t>(n, 0)};
  const std::size_t grown = TrueSum.size();
  for (std::size_t k = 0; k < grown; ++k) columns.Trace[k] = TraceOf(Up.data(), Down.data(), k);
  Run({.Items = grown,
       .Words = tSubjectValues::WordCount(grown),
       .Count = Waiting.size(),
       .Rewards = Waiting.data(),
       .Traces = WaitingTraces.data(),
       .TrueSum = columns.TrueSum.data(),
       .TrueWeight = columns.TrueWeight.data(),
       .FalseSum = columns.FalseSum.data(),
       .FalseWeight = columns.FalseWeight.data()});
  return columns;
}

template <typename tAsk>
void tTableRec::Peek(const tAsk& ask) const {
  const std::size_t grown = TrueSum.size();
  // The columns are only read, as Store is off.
  tPass pass{.Items = grown,
             .Words = tSubjectValues::WordCount(grown),
             .Count = Waiting.size(),
             .Rewards = Waiting.data(),
             .Traces = WaitingTraces.data(),
             .TrueSum = const_cast<double*>(TrueSum.data()),
             .TrueWeight = const_cast<double*>(TrueWeight.data()),
             .FalseSum = const_cast<double*>(FalseSum.data()),
             .FalseWeight = const_cast<double*>(FalseWeight.data()),
             .Store = false};
  ask(pass);
  Run(pass);
}

void tTableRec::PeekMeans(double* trueMean, double* falseMean) const {
  Peek([&](tPass& pass) {
    pass.TrueMean = trueMean;
    pass.FalseMean = falseMean;
  });
  // Items not grown yet have sums 0 and weights 1.
  const std::size_t grown = TrueSum.size();
  std::fill(trueMean + grown, trueMean + Count(), 0.0);
  std::fill(falseMean + grown, falseMean + Count(), 0.0);
}

void tTableRec::PeekScores(const tSubjectValues* const* values, std::size_t count,
                           double* scores) const {
  for (std::size_t first = 0; first < count; first += kMostScored) {
    const std::size_t boards = std::min(kMostScored, count - first);
    const std::uint64_t* words[kMostScored];
    for (std::size_t c = 0; c < boards; ++c) words[c] = values[first + c]->Words();
    Peek([&](tPass& pass) {
      pass.MoreItems = TrueSum.size() < Count();
      pass.Boards = boards;
      pass.Values = words;
      pass.Scores = scores + first;
    });
  }
}

void ScoresOfMeans(const double* trueMean, const double* falseMean, std::size_t items,
                   const tSubjectValues* const* values, std::size_t count, double* scores) {
  // The pass divides each sum by its weight: with weights of 1 the means are its sums, to the
  // bit.
  thread_local std::vector<double> ones;
  if (ones.size() < items) ones.assign(items, 1.0);
  for (std::size_t first = 0; first < count; first += kMostScored) {
    const std::size_t boards = std::min(kMostScored, count - first);
    const std::uint64_t* words[kMostScored];
    for (std::size_t c = 0; c < boards; ++c) words[c] = values[first + c]->Words();
    Run({.Items = items,
         .Words = tSubjectValues::WordCount(items),
         .TrueSum = const_cast<double*>(trueMean),
         .TrueWeight = ones.data(),
         .FalseSum = const_cast<double*>(falseMean),
         .FalseWeight = ones.data(),
         .Store = false,
         .Boards = boards,
         .Values = words,
         .Scores = scores + first});
  }
}

void tTableRec::SetColumns(const tColumns& columns) {
  TrueSum.assign(columns.TrueSum.begin(), columns.TrueSum.end());
  TrueWeight.assign(columns.TrueWeight.begin(), columns.TrueWeight.end());
  FalseSum.assign(columns.FalseSum.begin(), columns.FalseSum.end());
  FalseWeight.assign(columns.FalseWeight.begin(), columns.FalseWeight.end());
  Up.assign(Words(), 0);
  Down.assign(Words(), 0);
  for (std::size_t k = 0; k < Count(); ++k) {
    const std::uint64_t bit = std::uint64_t{1} << (k % 64);
    if (columns.Trace[k] > 0) Up[k / 64] |= bit;
    if (columns.Trace[k] < 0) Down[k / 64] |= bit;
  }
  Waiting.clear();
  WaitingTraces.clear();
  Scored.clear();
}

// A reinforcement only joins the waiting ones, with a copy of the traces it found.
void tTableRec::Reinforce(int reward) {
  Grow();
  Waiting.push_back(reward);
  WaitingTraces.insert(WaitingTraces.end(), Up.begin(), Up.end());
  WaitingTraces.insert(WaitingTraces.end(), Down.begin(), Down.end());
  if (Waiting.size() >= kMostWaiting) Settle(false);
}

// One pass folds the waiting reinforcements in and, when asked, gives every remembered board
// whose score is not known its score: after a fold, every one.
void tTableRec::Settle(bool scores) {
  const bool folds = !Waiting.empty();
  if (folds) ForgetScores();
  const std::uint64_t* values[kMostScored];
  double results[kMostScored];
  tScored* scored[kMostScored];
  std::size_t boards = 0;
  if (scores)
    for (tScored& s : Scored)
      if (!s.Known) {
        scored[boards] = &s;
        values[boards++] = s.Values.data();
      }
  if (!folds && boards == 0) return;
  // The items grown so far: Grow folds the waiting reinforcements in before it adds any.
  const std::size_t n = TrueSum.size();
  Run({.Items = n,
       .Words = tSubjectValues::WordCount(n),
       .Count = Waiting.size(),
       .Rewards = Waiting.data(),
       .Traces = WaitingTraces.data(),
       .TrueSum = TrueSum.data(),
       .TrueWeight = TrueWeight.data(),
       .FalseSum = FalseSum.data(),
       .FalseWeight = FalseWeight.data(),
       .Boards = boards,
       .Values = values,
       .Scores = results});
  for (std::size_t c = 0; c < boards; ++c) {
    scored[c]->Score = results[c];
    scored[c]->Known = true;
  }
  Waiting.clear();
  WaitingTraces.clear();
}

void tTableRec::ForgetScores() {
  for (tScored& scored : Scored) scored.Known = false;
}

double tTableRec::PolicyScore(const tSubjectValues& values) {
  Grow();
  const std::uint64_t* asked = values.Words();
  if (values.Board() < 0) {
    Settle(false);
    double score = 0.0;
    Run({.Items = Count(),
         .Words = Words(),
         .TrueSum = TrueSum.data(),
         .TrueWeight = TrueWeight.data(),
         .FalseSum = FalseSum.data(),
         .FalseWeight = FalseWeight.data(),
         .Boards = 1,
         .Values = &asked,
         .Scores = &score});
    return score;
  }
  auto found = std::find_if(Scored.begin(), Scored.end(),
                            [&](const tScored& s) { return s.Board == values.Board(); });
  if (found == Scored.end()) {
    tScored added{values.Board(), {asked, asked + Words()}, 0.0, false, 0};
    if (Scored.size() < kMostScored) {
      found = Scored.insert(Scored.end(), std::move(added));
    } else {
      found =
          std::min_element(Scored.begin(), Scored.end(),
                           [](const tScored& a, const tScored& b) { return a.Asked < b.Asked; });
      *found = std::move(added);
    }
  }
  found->Asked = ++AskCount;
  // Every score that a change left unknown, the asked one among them, in the pass that folds.
  Settle(true);
  return found->Score;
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
  return PolicyCellOf(board, [&](int cell) { return tables[cell]->PolicyScore(values); });
}

#include "LearnerFile.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <system_error>

#include "SafeFile.h"

namespace {

// 16 bytes, the closing NUL included: a text line that no other kind of file starts with.
constexpr char kMagic[] = "MorvelLearner\r\n";
constexpr std::size_t kMagicSize = sizeof kMagic;
constexpr std::size_t kChecksumSize = 8;
constexpr std::size_t kTables = 9;
// The test history grows by one number per test; a file holds at most this many, so that the
// largest file stays far below what a machine holds.
constexpr std::int64_t kLargestHistory = std::int64_t{1} << 28;
// The cycle at which the history would outgrow that.
constexpr std::int64_t kLargestCycle =
    kLargestHistory * tTrainer::kTestEvery + tTrainer::kTestEvery - 1;
constexpr std::size_t kLargestSubjects = kInputCount + kGrowthAttempts;
// The largest file a sound learner can make, in version 1, the larger form, with the opponent
// byte of version 3 counted too: no reader reads
// more than this and one byte.
constexpr std::size_t kLargestFile =
    kMagicSize + 4 + 8 + 4 + 4 + 9 + 3 + 1 + 4 + 4 * kLargestHistory + 4 + 13 * kLargestSubjects +
    4 + 4 * 625 + 4 + 9 + 4 + kTables * (4 + 1 + 49 * kLargestSubjects) + kChecksumSize;
// The most cycles a game lasts: one per learner move, and the learner moves at most 5 times.
constexpr int kLongestGame = 5;
// Sums and weights count games in whole numbers; beyond this a double no longer holds each.
constexpr double kLargestWeight = 9007199254740992.0;  // 2^53

// FNV-1a, 64 bits.
std::uint64_t Checksum(const char* data, std::size_t size) {
  std::uint64_t hash = 0xcbf29ce484222325ull;
  for (std::size_t i = 0; i < size; ++i) {
    hash ^= static_cast<unsigned char>(data[i]);
    hash *= 0x100000001b3ull;
  }
  return hash;
}

class tWriter {
 public:
  template <typename T>
  void Put(T value) {
    using U = std::make_unsigned_t<T>;
    const U bits = static_cast<U>(value);
    for (std::size_t i = 0; i < sizeof(T); ++i)
      Bytes.push_back(static_cast<char>(bits >> (8 * i) & 0xff));
  }
  void Put(double value) { Put(std::bit_cast<std::uint64_t>(value)); }
  void Put(bool value) { Put(std::uint8_t{value}); }
  void Count(std::size_t count) { Put(static_cast<std::uint32_t>(count)); }

  std::string Bytes;
};

class tReader {
 public:
  tReader(const std::string& bytes, std::size_t begin, std::size_t end, const std::string& name)
      : Bytes(bytes), At(begin), End(end), Name(name) {}

  [[noreturn]] void Fail(const std::string& what) const {
    throw tLearnerFileError(Name + ": " + what);
  }
  template <typename T>
  T Get() {
    if (End - At < sizeof(T)) Fail("cut short");
    std::uint64_t bits = 0;
    for (std::size_t i = 0; i < sizeof(T); ++i)
      bits |= std::uint64_t{static_cast<unsigned char>(Bytes[At + i])} << (8 * i);
    At += sizeof(T);
    return static_cast<T>(static_cast<std::make_unsigned_t<T>>(bits));
  }
  double GetDouble() { return std::bit_cast<double>(Get<std::uint64_t>()); }
  bool GetBool(const char* what) {
    std::uint8_t b = Get<std::uint8_t>();
    if (b > 1) Fail(std::string(what) + " is " + std::to_string(b) + ", not 0 or 1");
    return b != 0;
  }
  // A list's count, refused unless the bytes left can hold that many items of itemSize.
  std::size_t Count(std::size_t itemSize, const char* what) {
    const std::uint32_t count = Get<std::uint32_t>();
    if (count > (End - At) / itemSize)
      Fail(std::string(what) + ": count " + std::to_string(count) +
           " is more than the rest of the file holds");
    return count;
  }
  std::size_t Left() const { return End - At; }

 private:
  const std::string& Bytes;
  std::size_t At, End;
  const std::string& Name;
};

void Check(const tReader& in, bool good, const std::string& what) {
  if (!good) in.Fail(what);
}

bool Whole(double v) {
  return std::isfinite(v) && v == std::floor(v);
}

// One group of an item: a weight is 1 plus the number of rewards folded in, and a sum the draws
// less the losses among them, both whole numbers.
void CheckGroup(const tReader& in, const std::string& where, double sum, double weight) {
  Check(in, Whole(weight) && weight >= 1 && weight <= kLargestWeight,
        where + ": weight is not a whole number from 1 to 2^53");
  Check(in, Whole(sum), where + ": sum is not a whole number");
  Check(in, !std::signbit(sum) || sum != 0, where + ": sum is -0, which no game makes");
  const double rewards = weight - 1;
  Check(in, std::fabs(sum) <= rewards && std::fmod(rewards - std::fabs(sum), 2) == 0,
        where + ": sum cannot be made by as many rewards as its weight counts");
}

// A mean of a version 1 file: the sum over the weight, to the bit, unless the file says the
// means wait to be recomputed; then it only lies between -1 and +1. Either way the mean is
// divided out again where it is read.
void CheckMean(const tReader& in, const std::string& where, double mean, double sum, double weight,
               bool meansBehind) {
  if (meansBehind)
    Check(in, mean > -1 && mean < 1, where + ": mean out of range");
  else
    Check(in, std::bit_cast<std::uint64_t>(mean) == std::bit_cast<std::uint64_t>(sum / weight),
          where + ": mean is not its sum over its weight");
}

std::array<int, 3> MarkCounts(const TBoard& board) {
  std::array<int, 3> counts{};
  for (std::uint8_t mark : board) ++counts[mark];
  return counts;
}

// What follows from the course of a run: the fields must tell one moment of it, from which the
// next cycle can go on. A state outside it could end in a cycle that never ends (a learner to
// move on a full board), or in one that saves a file this reader refuses.
void CheckCourse(const tReader& in, const tRunState& s) {
  constexpr int kGames = tTrainer::kTestGames;
  if (s.Testing) {
    Check(in, s.TestGame <= kGames,
          "test game " + std::to_string(s.TestGame) + " while a test is running, which has " +
              std::to_string(kGames) + " games");
  } else {
    // 0 before the first test has ended, the number after the last game from then on.
    Check(in, s.TestGame == (s.LossHistory.empty() ? 0 : kGames + 1),
          "test game " + std::to_string(s.TestGame) + " while no test is running");
  }
  Check(in, s.UsePolicy == (s.Testing && s.TestGame >= 1),
        std::string("policy flag ") + (s.UsePolicy ? "set" : "not set") +
            (s.Testing ? " in test game " + std::to_string(s.TestGame) : " outside a test"));
  // One test begins every kTestEvery cycles; all have ended but a running one.
  const std::int64_t ended = s.Cycle / tTrainer::kTestEvery - (s.Testing ? 1 : 0);
  Check(in, static_cast<std::int64_t>(s.LossHistory.size()) == ended,
        "test history holds " + std::to_string(s.LossHistory.size()) + " tests, but " +
            std::to_string(std::max<std::int64_t>(ended, 0)) + " have ended by cycle " +
            std::to_string(s.Cycle));
  // A test ends long before the next is due: its games take at most 5 cycles each, and the one
  // in progress when it was due finishes first. A test that could run into the next would count
  // one game's loss twice or lose its score.
  if (s.Testing) {
    const std::int64_t latestEnd =
        s.Cycle % tTrainer::kTestEvery + kLongestGame * (kGames + 1 - s.TestGame) + 1;
    Check(in, latestEnd < tTrainer::kTestEvery,
          "test game " + std::to_string(s.TestGame) + " at cycle " + std::to_string(s.Cycle) +
              " leaves the test no time to end before the next is due");
  }
  // The losses of the running test are those of its games that have ended.
  const int gamesEnded = s.TestGame - (s.UsePolicy && !s.NewGame ? 1 : 0);
  if (s.Testing)
    Check(in, s.TestLosses <= gamesEnded,
          "test losses " + std::to_string(s.TestLosses) + " are more than the " +
              std::to_string(gamesEnded) + " games of the running test that have ended");
  else
    Check(in, s.TestLosses == (s.LossHistory.empty() ? 0 : s.LossHistory.back()),
          "test losses are not those of the last test");

  // A game in progress has the learner to move: it is not over, and the learner has moved as
  // often as the opponent, who may have opened in the centre.
  const std::array<int, 3> marks = MarkCounts(s.Board);
  if (!s.NewGame) {
    Check(in, CheckBoard(s.Board) == GameOn,
          "board: the game in progress is already over (" + BoardString(s.Board) + ")");
    const int learner = marks[MarkLearner], opponent = marks[MarkOpponent];
    Check(in, learner >= 1 && (opponent == learner || opponent == learner + 1),
          "board: no game reaches " + BoardString(s.Board) + " with the learner to move");
  }
  // The marked tables are the cells the learner took in the last or the running game.
  std::array<bool, kTables> marked{};
  for (int cell : s.MarkedTables) {
    Check(in, !marked[cell], "marked tables: cell " + std::to_string(cell) + " twice");
    marked[cell] = true;
  }
  for (int cell = 0; cell < static_cast<int>(kTables); ++cell)
    Check(in, marked[cell] == (s.Board[CellToIndex(cell)] == MarkLearner),
          "marked tables are not the learner's cells on the board");
}

}  // namespace

std::string EncodeLearner(const tLearnerState& state) {
  tWriter out;
  out.Bytes.assign(kMagic, kMagicSize);
  const bool tieBreak = state.TieBreak != tTieBreak::First;
  out.Put(std::uint32_t{tieBreak ? 3u : 2u});
  out.Put(state.Run.Cycle);
  out.Put(state.Run.TestGame);
  out.Put(state.Run.TestLosses);
  for (std::uint8_t mark : state.Run.Board) out.Put(mark);
  out.Put(state.Run.NewGame);
  out.Put(state.Run.Testing);
  out.Put(state.Run.UsePolicy);
  if (tieBreak) out.Put(static_cast<std::uint8_t>(state.TieBreak));
  out.Count(state.Run.LossHistory.size());
  for (int losses : state.Run.LossHistory) out.Put(static_cast<std::int32_t>(losses));
  out.Count(state.Values.size());
  for (std::size_t k = 0; k < state.Values.size(); ++k) {
    const bool input = k < kInputCount;
    const tGateSpec gate =
        input ? tGateSpec{-static_cast<std::int32_t>(k) - 1, 0, 0} : state.Gates[k - kInputCount];
    out.Put(gate.Kind);
    out.Put(gate.First);
    out.Put(gate.Second);
    out.Put(state.Values[k]);
  }
  out.Count(state.Generator.size());
  for (std::uint32_t word : state.Generator) out.Put(word);
  out.Count(state.Run.MarkedTables.size());
  for (int cell : state.Run.MarkedTables) out.Put(static_cast<std::uint8_t>(cell));
  out.Count(state.Tables.size());
  for (const tTableRec::tColumns& table : state.Tables) {
    out.Count(table.Trace.size());
    for (const auto* column :
         {&table.TrueSum, &table.TrueWeight, &table.FalseSum, &table.FalseWeight})
      for (double v : *column) out.Put(v);
    for (std::int8_t trace : table.Trace) out.Put(trace);
  }
  out.Put(Checksum(out.Bytes.data(), out.Bytes.size()));
  return std::move(out.Bytes);
}

tLearnerState DecodeLearner(const std::string& bytes, const std::string& name) {
  const std::size_t size = bytes.size();
  tReader whole(bytes, 0, size, name);
  const std::size_t head = std::min(size, kMagicSize);
  if (bytes.compare(0, head, kMagic, head) != 0) whole.Fail("not a learner file");
  if (size < kMagicSize) whole.Fail("cut short");
  tReader header(bytes, kMagicSize, size, name);
  const std::uint32_t version = header.Get<std::uint32_t>();
  if (version > kLearnerFileVersion)
    header.Fail("written by a newer Morvel (file version " + std::to_string(version) +
                ", this program reads up to " + std::to_string(kLearnerFileVersion) + ")");
  if (version == 0) header.Fail("unknown file version 0");
  if (header.Left() < kChecksumSize) header.Fail("cut short");
  const std::size_t end = size - kChecksumSize;
  tReader tail(bytes, end, size, name);
  if (tail.Get<std::uint64_t>() != Checksum(bytes.data(), end))
    header.Fail("checksum does not match: the file is damaged or cut short");

  // The checksum held: from here on, anything wrong was written so.
  tLearnerState state;
  tReader in(bytes, kMagicSize + 4, end, name);
  state.Run.Cycle = in.Get<std::int64_t>();
  Check(in, state.Run.Cycle >= 0, "negative cycle count");
  Check(in, state.Run.Cycle <= kLargestCycle,
        "cycle count " + std::to_string(state.Run.Cycle) + " is beyond what a learner file holds");
  state.Run.TestGame = in.Get<std::int32_t>();
  Check(in, state.Run.TestGame >= 0 && state.Run.TestGame <= tTrainer::kTestGames + 1,
        "test game number out of range");
  state.Run.TestLosses = in.Get<std::int32_t>();
  Check(in, state.Run.TestLosses >= 0 && state.Run.TestLosses <= tTrainer::kTestGames,
        "test losses out of range");
  for (std::uint8_t& mark : state.Run.Board) {
    mark = in.Get<std::uint8_t>();
    Check(in, mark <= MarkLearner, "board holds an unknown mark");
  }
  state.Run.NewGame = in.GetBool("new-game flag");
  state.Run.Testing = in.GetBool("testing flag");
  state.Run.UsePolicy = in.GetBool("policy flag");
  if (version >= 3) {
    const std::uint8_t tieBreak = in.Get<std::uint8_t>();
    Check(in, tieBreak == static_cast<std::uint8_t>(tTieBreak::RandomBest),
          "opponent is " + std::to_string(tieBreak) + ", not 1 (a draw among its best moves)");
    state.TieBreak = tTieBreak::RandomBest;
  }

  for (std::size_t n = in.Count(4, "test history"); n > 0; --n) {
    const std::int32_t losses = in.Get<std::int32_t>();
    Check(in, losses >= 0 && losses <= tTrainer::kTestGames, "test history: losses out of range");
    state.Run.LossHistory.push_back(losses);
  }

  const std::size_t subjects = in.Count(13, "subjects");
  Check(in, subjects >= kInputCount, "fewer subjects than the 27 inputs");
  Check(in, subjects <= kLargestSubjects, "more subjects than a network grows");
  state.Values.reserve(subjects);
  state.Gates.reserve(subjects - kInputCount);
  for (std::size_t k = 0; k < subjects; ++k) {
    const std::int32_t kind = in.Get<std::int32_t>();
    const std::int32_t first = in.Get<std::int32_t>();
    const std::int32_t second = in.Get<std::int32_t>();
    state.Values.push_back(in.GetBool("subject value") ? 1 : 0);
    const std::string where = "subject " + std::to_string(k);
    if (k < kInputCount) {
      Check(in, kind == -static_cast<std::int32_t>(k) - 1 && first == 0 && second == 0,
            where + " is not input " + std::to_string(k + 1));
      continue;
    }
    Check(in, kind >= KindNot && kind <= KindXor, where + " has unknown kind");
    // Every operand stands before its gate, so that the list stays an evaluation order.
    const auto before = [k](std::int32_t p) { return p >= 0 && static_cast<std::size_t>(p) < k; };
    Check(in, before(first) && (kind == KindNot ? second == 0 : before(second)),
          where + " has an operand that is not an earlier subject");
    state.Gates.push_back({kind, first, second});
  }

  for (std::size_t n = in.Count(4, "generator state"); n > 0; --n)
    state.Generator.push_back(in.Get<std::uint32_t>());
  Check(in, tRandom().SetState(state.Generator), "generator state cannot be taken");
  Check(in, !tRandom::DrawsOnlyZeros(state.Generator),
        "generator state is all zeros, from which it would draw nothing but 0");

  for (std::size_t n = in.Count(1, "marked tables"); n > 0; --n) {
    const std::uint8_t cell = in.Get<std::uint8_t>();
    Check(in, cell < kTables, "marked tables: no cell " + std::to_string(cell));
    state.Run.MarkedTables.push_back(cell);
  }

  // Version 1 kept a mean beside each sum and weight, and a flag for means left behind.
  const bool means = version == 1;
  const std::size_t tables = in.Count(means ? 1 + 4 : 4, "tables");
  Check(in, tables == kTables, "holds " + std::to_string(tables) + " tables, not 9");
  for (std::size_t t = 0; t < tables; ++t) {
    const std::size_t items = in.Count((means ? 6 : 4) * 8 + 1, "table items");
    Check(in, items == subjects, "table " + std::to_string(t) + " has not one item per subject");
    tTableRec::tColumns& table = state.Tables.emplace_back();
    const bool meansBehind = means && in.GetBool("means-behind flag");
    std::vector<double> trueMean, falseMean;
    const auto read = [&in, items](std::vector<double>& column) {
      column.reserve(items);
      for (std::size_t k = 0; k < items; ++k) column.push_back(in.GetDouble());
    };
    if (means) read(trueMean);
    read(table.TrueSum);
    read(table.TrueWeight);
    if (means) read(falseMean);
    read(table.FalseSum);
    read(table.FalseWeight);
    for (std::size_t k = 0; k < items; ++k) {
      const std::string where = "table " + std::to_string(t) + ", item " + std::to_string(k);
      CheckGroup(in, where + ", true", table.TrueSum[k], table.TrueWeight[k]);
      CheckGroup(in, where + ", false", table.FalseSum[k], table.FalseWeight[k]);
      if (means) {
        CheckMean(in, where + ", true", trueMean[k], table.TrueSum[k], table.TrueWeight[k],
                  meansBehind);
        CheckMean(in, where + ", false", falseMean[k], table.FalseSum[k], table.FalseWeight[k],
                  meansBehind);
      }
    }
    table.Trace.reserve(items);
    for (std::size_t k = 0; k < items; ++k) {
      const std::int8_t trace = in.Get<std::int8_t>();
      Check(in, trace >= -1 && trace <= 1, "trace out of range");
      table.Trace.push_back(trace);
    }
  }
  Check(in, in.Left() == 0, "unknown bytes after the tables");
  CheckCourse(in, state.Run);
  return state;
}

void SaveLearner(const tTrainer& trainer, const std::string& path) {
  // What this program cannot read back, it does not write.
  if (trainer.Cycle() > kLargestCycle)
    throw tLearnerFileError(path +
                            ": cannot be written (the learner has run more cycles than a "
                            "learner file holds)");
  const std::string bytes = EncodeLearner(trainer.Snapshot());
  try {
    SaveFile(path, bytes);
  } catch (const std::system_error& error) {
    throw tLearnerFileError(path + ": cannot be written (" + error.code().message() + ")");
  }
}

tLearnerState LoadLearner(const std::string& path) {
  std::string bytes;
  try {
    bytes = ReadFile(path, kLargestFile);
  } catch (const std::system_error& error) {
    const bool large = error.code() == std::errc::file_too_large;
    throw tLearnerFileError(path + (large ? ": too large to be a learner file"
                                          : ": cannot be read (" + error.code().message() + ")"));
  }
  return DecodeLearner(bytes, path);
}

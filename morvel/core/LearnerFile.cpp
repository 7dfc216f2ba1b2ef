#include "LearnerFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <bit>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>

namespace {

// 16 bytes, the closing NUL included: a text line that no other kind of file starts with.
constexpr char kMagic[] = "MorvelLearner\r\n";
constexpr std::size_t kMagicSize = sizeof kMagic;
constexpr std::size_t kChecksumSize = 8;
// Far above any network the growth can make (a few megabytes), far below what a machine holds.
constexpr std::size_t kLargestFile = std::size_t{1} << 30;
constexpr std::size_t kTables = 9;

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

}  // namespace

std::string EncodeLearner(const tLearnerState& state) {
  tWriter out;
  out.Bytes.assign(kMagic, kMagicSize);
  out.Put(kLearnerFileVersion);
  out.Put(state.Cycle);
  out.Put(state.TestGame);
  out.Put(state.TestLosses);
  for (std::uint8_t mark : state.Board) out.Put(mark);
  out.Put(state.NewGame);
  out.Put(state.Testing);
  out.Put(state.UsePolicy);
  out.Count(state.LossHistory.size());
  for (int losses : state.LossHistory) out.Put(static_cast<std::int32_t>(losses));
  out.Count(state.Values.size());
  for (std::size_t k = 0; k < state.Values.size(); ++k) {
    const bool input = k < InputCount;
    const tGateSpec gate =
        input ? tGateSpec{-static_cast<std::int32_t>(k) - 1, 0, 0} : state.Gates[k - InputCount];
    out.Put(gate.Kind);
    out.Put(gate.First);
    out.Put(gate.Second);
    out.Put(state.Values[k]);
  }
  out.Count(state.Generator.size());
  for (std::uint32_t word : state.Generator) out.Put(word);
  out.Count(state.MarkedTables.size());
  for (int cell : state.MarkedTables) out.Put(static_cast<std::uint8_t>(cell));
  out.Count(state.Tables.size());
  for (const tTableRec::tColumns& table : state.Tables) {
    out.Count(table.Trace.size());
    out.Put(table.MeansBehind);
    for (const auto* column : {&table.TrueMean, &table.TrueSum, &table.TrueWeight, &table.FalseMean,
                               &table.FalseSum, &table.FalseWeight})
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
  state.Cycle = in.Get<std::int64_t>();
  Check(in, state.Cycle >= 0, "negative cycle count");
  state.TestGame = in.Get<std::int32_t>();
  Check(in, state.TestGame >= 0 && state.TestGame <= tTrainer::TestGames + 1,
        "test game number out of range");
  state.TestLosses = in.Get<std::int32_t>();
  Check(in, state.TestLosses >= 0 && state.TestLosses <= tTrainer::TestGames,
        "test losses out of range");
  for (std::uint8_t& mark : state.Board) {
    mark = in.Get<std::uint8_t>();
    Check(in, mark <= MarkLearner, "board holds an unknown mark");
  }
  state.NewGame = in.GetBool("new-game flag");
  state.Testing = in.GetBool("testing flag");
  state.UsePolicy = in.GetBool("policy flag");

  for (std::size_t n = in.Count(4, "test history"); n > 0; --n) {
    const std::int32_t losses = in.Get<std::int32_t>();
    Check(in, losses >= 0 && losses <= tTrainer::TestGames, "test history: losses out of range");
    state.LossHistory.push_back(losses);
  }

  const std::size_t subjects = in.Count(13, "subjects");
  Check(in, subjects >= InputCount, "fewer subjects than the 27 inputs");
  state.Values.reserve(subjects);
  state.Gates.reserve(subjects - InputCount);
  for (std::size_t k = 0; k < subjects; ++k) {
    const std::int32_t kind = in.Get<std::int32_t>();
    const std::int32_t first = in.Get<std::int32_t>();
    const std::int32_t second = in.Get<std::int32_t>();
    state.Values.push_back(in.GetBool("subject value") ? 1 : 0);
    const std::string where = "subject " + std::to_string(k);
    if (k < InputCount) {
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

  for (std::size_t n = in.Count(1, "marked tables"); n > 0; --n) {
    const std::uint8_t cell = in.Get<std::uint8_t>();
    Check(in, cell < kTables, "marked tables: no cell " + std::to_string(cell));
    state.MarkedTables.push_back(cell);
  }

  const std::size_t tables = in.Count(1 + 4, "tables");
  Check(in, tables == kTables, "holds " + std::to_string(tables) + " tables, not 9");
  for (std::size_t t = 0; t < tables; ++t) {
    const std::size_t items = in.Count(6 * 8 + 1, "table items");
    Check(in, items == subjects, "table " + std::to_string(t) + " has not one item per subject");
    tTableRec::tColumns& table = state.Tables.emplace_back();
    table.MeansBehind = in.GetBool("means-behind flag");
    for (auto* column : {&table.TrueMean, &table.TrueSum, &table.TrueWeight, &table.FalseMean,
                         &table.FalseSum, &table.FalseWeight}) {
      column->reserve(items);
      for (std::size_t k = 0; k < items; ++k) column->push_back(in.GetDouble());
    }
    // A mean is its sum over its weight, except while the flag says the means were left behind,
    // which files of older builds may say; the table keeps only sums and weights.
    for (std::size_t k = 0; k < items && !table.MeansBehind; ++k)
      if (table.TrueMean[k] != table.TrueSum[k] / table.TrueWeight[k] ||
          table.FalseMean[k] != table.FalseSum[k] / table.FalseWeight[k])
        in.Fail("table " + std::to_string(t) + ", item " + std::to_string(k) +
                ": a mean is not its sum over its weight");
    table.Trace.reserve(items);
    for (std::size_t k = 0; k < items; ++k) {
      const std::int8_t trace = in.Get<std::int8_t>();
      Check(in, trace >= -1 && trace <= 1, "trace out of range");
      table.Trace.push_back(trace);
    }
  }
  Check(in, in.Left() == 0, "unknown bytes after the tables");
  return state;
}

void SaveLearner(const tTrainer& trainer, const std::string& path) {
  const std::string bytes = EncodeLearner(trainer.Snapshot());
  const std::string temporary = path + ".saving";
  auto fail = [&](const std::string& what) {
    const std::string reason = std::strerror(errno);
    std::remove(temporary.c_str());
    throw tLearnerFileError(path + ": " + what + " (" + reason + ")");
  };
  const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) {
    const std::string reason = std::strerror(errno);
    throw tLearnerFileError(path + ": cannot be written (" + reason + ")");
  }
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      ::close(fd);
      fail("cannot be written");
    }
    done += static_cast<std::size_t>(n);
  }
  if (::fsync(fd) != 0) {
    ::close(fd);
    fail("cannot be written");
  }
  if (::close(fd) != 0) fail("cannot be written");
  if (std::rename(temporary.c_str(), path.c_str()) != 0) fail("cannot be replaced");
}

tLearnerState LoadLearner(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) throw tLearnerFileError(path + ": cannot be opened");
  std::string bytes;
  char buffer[1 << 16];
  while (file.read(buffer, sizeof buffer) || file.gcount() > 0) {
    bytes.append(buffer, static_cast<std::size_t>(file.gcount()));
    if (bytes.size() > kLargestFile)
      throw tLearnerFileError(path + ": too large to be a learner file");
  }
  if (file.bad()) throw tLearnerFileError(path + ": cannot be read");
  return DecodeLearner(bytes, path);
}

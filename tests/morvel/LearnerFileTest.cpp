#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "LearnerFile.h"
#include "Trainer.h"

namespace {

namespace fs = std::filesystem;

// The console and the board redraws: what a run shows.
class tRecordingView : public tTrainerView {
 public:
  void ShowCell(int label, const char* text) override { Shown += std::to_string(label) + text; }
  void ShowSubjects(int count) override { Subjects = count; }
  void WriteConsole(const std::string& text) override { Console += text; }
  std::string Shown, Console;
  int Subjects = 0;
};

// A folder of its own for each test, removed after it.
class LearnerFile : public ::testing::Test {
 protected:
  void SetUp() override {
    Dir = fs::temp_directory_path() /
          ("morvel_learner_" + std::to_string(::getpid()) + "_" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(Dir);
    fs::create_directories(Dir);
  }
  void TearDown() override { fs::remove_all(Dir); }
  std::string Path(const std::string& name) const { return (Dir / name).string(); }
  fs::path Dir;
};

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteAll(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

// Runs one trainer to the cut, saves it, loads the file into a second trainer that runs to the
// end, and compares with a run that was never cut: the same state to the last byte, and the same
// console and boards after the cut.
TEST_F(LearnerFile, RunningOnFromAFileIsTheRunThatWasNotCut) {
  constexpr std::int64_t kEnd = 2400;
  // The cut is the first cycle from From on at which Where holds.
  using tWhere = bool (*)(const tTrainer&);
  const tWhere anywhere = [](const tTrainer&) { return true; };
  const tWhere inTestGame = [](const tTrainer& t) { return t.Testing() && !t.NewGame(); };
  const tWhere inTestBetweenGames = [](const tTrainer& t) { return t.Testing() && t.NewGame(); };
  const tWhere inTrainingGame = [](const tTrainer& t) { return !t.Testing() && !t.NewGame(); };
  struct tCut {
    std::uint32_t Seed;
    std::int64_t From;
    tWhere Where;
    const char* Name;
  };
  const tCut cuts[] = {{7, 1200, anywhere, "at a test's start"},
                       {7, 1203, inTestGame, "inside a test game"},
                       {7, 1205, inTestBetweenGames, "inside a test, between games"},
                       {7, 1250, inTrainingGame, "inside a training game"},
                       {31, 1201, inTestGame, "inside a test game"},
                       {31, 0, anywhere, "before the first cycle"},
                       {2024, 1329, anywhere, "after a test ended"},
                       {2024, 2399, anywhere, "one cycle before the end"}};
  for (std::uint32_t seed : {7u, 31u, 2024u}) {
    tRecordingView whole;
    tTrainer uncut(whole);
    uncut.Start(seed);
    std::vector<std::size_t> shownAt(kEnd + 1), consoleAt(kEnd + 1);
    for (std::int64_t c = 0; c <= kEnd; ++c) {
      if (c > 0) uncut.RunCycle();
      shownAt[c] = whole.Shown.size();
      consoleAt[c] = whole.Console.size();
    }
    const std::string uncutEnd = EncodeLearner(uncut.Snapshot());

    for (const tCut& cut : cuts) {
      if (cut.Seed != seed) continue;
      SCOPED_TRACE(std::to_string(seed) + " cut from " + std::to_string(cut.From) + ", " +
                   cut.Name);
      const std::string file = Path("cut.mvl");
      std::int64_t cycle = 0;
      {
        tRecordingView before;
        tTrainer first(before);
        first.Start(seed);
        while (first.Cycle() < cut.From || !cut.Where(first)) first.RunCycle();
        ASSERT_LT(first.Cycle(), kEnd);
        cycle = first.Cycle();
        SaveLearner(first, file);
      }
      tRecordingView after;
      tTrainer second(after);
      second.Restore(LoadLearner(file));
      EXPECT_EQ(after.Subjects, static_cast<int>(uncut.Subjects().size()));
      EXPECT_EQ(second.Cycle(), cycle);
      while (second.Cycle() < kEnd) second.RunCycle();
      EXPECT_EQ(second.TestLosses(), uncut.TestLosses());
      EXPECT_EQ(after.Console, whole.Console.substr(consoleAt[cycle]));
      EXPECT_EQ(after.Shown, whole.Shown.substr(shownAt[cycle]));
      EXPECT_TRUE(EncodeLearner(second.Snapshot()) == uncutEnd);
    }
  }
}

// Saving again over a file replaces it whole and leaves nothing else beside it.
TEST_F(LearnerFile, SavingReplacesTheFileWhole) {
  tRecordingView view;
  tTrainer trainer(view);
  trainer.Start(5);
  const std::string file = Path("learner.mvl");
  WriteAll(file, std::string(10'000'000, 'x'));
  for (int c = 0; c < 300; ++c) trainer.RunCycle();
  SaveLearner(trainer, file);
  EXPECT_EQ(ReadAll(file), EncodeLearner(trainer.Snapshot()));
  EXPECT_EQ(std::distance(fs::directory_iterator(Dir), fs::directory_iterator()), 1);

  try {
    SaveLearner(trainer, Path("missing/learner.mvl"));
    ADD_FAILURE() << "saved into a missing folder";
  } catch (const tLearnerFileError& e) {
    EXPECT_NE(std::string(e.what()).find(Path("missing/learner.mvl") + ": cannot be written"),
              std::string::npos)
        << e.what();
  }
}

// FNV-1a 64 of everything before the last eight bytes, written over them.
std::string Reseal(std::string bytes) {
  std::uint64_t hash = 0xcbf29ce484222325ull;
  for (std::size_t i = 0; i + 8 < bytes.size(); ++i) {
    hash ^= static_cast<unsigned char>(bytes[i]);
    hash *= 0x100000001b3ull;
  }
  for (int i = 0; i < 8; ++i) bytes[bytes.size() - 8 + i] = static_cast<char>(hash >> (8 * i));
  return bytes;
}

// Where the fields of SmallState's file begin.
constexpr std::size_t kVersionAt = 16, kCycleAt = 20, kTestGameAt = 28, kTestLossesAt = 32,
                      kBoardAt = 36, kFlagsAt = 45, kHistoryAt = 48, kSubjectsAt = 60;
constexpr std::size_t SubjectAt(std::size_t k) {
  return kSubjectsAt + 4 + 13 * k;
}

void PutWord(std::string& bytes, std::size_t at, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<char>(value >> (8 * i));
}

void PutDouble(std::string& bytes, std::size_t at, double value) {
  const auto bits = std::bit_cast<std::uint64_t>(value);
  for (int i = 0; i < 8; ++i) bytes[at + i] = static_cast<char>(bits >> (8 * i));
}

void PutBoard(std::string& bytes, const char* board) {
  const TBoard marks = ParseBoard(board);
  std::copy(marks.begin(), marks.end(), bytes.begin() + kBoardAt);
}

// Where the golden files lie: learner files of seed 1 after 250 cycles, one of each version.
std::string Golden(int version) {
  return ReadAll(std::string(MORVEL_GOLDEN_DIR) + "/learner-v" + std::to_string(version) + ".mvl");
}

// In the golden file of version 1 (one test in its history): where item k of column c (true
// mean, sum, weight, false mean, sum, weight) of table t begins; the table's means-behind flag
// is the byte before its first column.
std::size_t V1ItemAt(const std::string& v1, int t, int c, int k) {
  constexpr std::size_t kSubjectCountAt = 56;
  std::size_t subjects = 0;
  for (int i = 3; i >= 0; --i) subjects = subjects << 8 | (v1[kSubjectCountAt + i] & 0xff);
  const std::size_t table = 5 + subjects * 49;
  const std::size_t tablesAt = v1.size() - 8 - 9 * table - 4;
  return tablesAt + 4 + t * table + 5 + 8 * (subjects * c + k);
}

// The golden files were written by a trainer run from seed 1 to cycle 250, version 1 by the last
// build that wrote it: both read as that trainer's state, and the writer writes version 2 to the
// byte, so that the reader and the writer cannot drift apart together.
TEST_F(LearnerFile, GoldenFilesOfEachVersionAreReadAndVersion2IsWrittenToTheByte) {
  tRecordingView view;
  tTrainer trainer(view);
  trainer.Start(1);
  while (trainer.Cycle() < 250) trainer.RunCycle();
  const std::string written = EncodeLearner(trainer.Snapshot());
  const std::string v1 = Golden(1), v2 = Golden(2);
  ASSERT_FALSE(v1.empty());
  ASSERT_EQ(v1.substr(16, 4), std::string("\1\0\0\0", 4));
  EXPECT_TRUE(written == v2);
  EXPECT_TRUE(EncodeLearner(DecodeLearner(v2, "v2")) == v2);
  EXPECT_TRUE(EncodeLearner(DecodeLearner(v1, "v1")) == v2);

  // Version 1 files may say that their means wait to be recomputed; whatever those means are,
  // the learner is the same.
  std::string behind = v1;
  for (int t = 0; t < 9; ++t) {
    behind[V1ItemAt(v1, t, 0, 0) - 1] = 1;
    PutDouble(behind, V1ItemAt(v1, t, 0, 5), 0.75);
    PutDouble(behind, V1ItemAt(v1, t, 3, 7), -0.75);
  }
  EXPECT_TRUE(EncodeLearner(DecodeLearner(Reseal(behind), "behind")) == v2);
}

// A network of two gates over the inputs: a file of a few kilobytes.
tLearnerState SmallState() {
  tLearnerState state;
  state.Gates = {{KindAnd, 0, 9}, {KindNot, 27, 0}};
  state.Values.assign(kInputCount + 2, 0);
  const std::size_t n = state.Values.size();
  for (int t = 0; t < 9; ++t)
    state.Tables.push_back({std::vector<double>(n, 1.0), std::vector<double>(n, 2.0),
                            std::vector<double>(n, 0.0), std::vector<double>(n, 1.0),
                            std::vector<std::int8_t>(n, 0)});
  state.Tables[4].Trace[3] = 1;
  // The third test, in its second game: two tests have ended.
  state.Run.Cycle = 370;
  state.Run.TestGame = 2;
  state.Run.Board = ParseBoard("A../.C./...");
  state.Run.NewGame = false;
  state.Run.Testing = state.Run.UsePolicy = true;
  state.Run.LossHistory = {3, 4};
  state.Run.MarkedTables = {0};
  state.Generator = tRandom(3).State();
  return state;
}

// A learner whose opponent draws among its best moves is written as version 3 with the
// opponent's byte after the flags, and runs on from its file as the run that was not cut; a byte
// that names no other opponent is refused.
TEST_F(LearnerFile, AnOpponentThatDrawsAmongItsBestMovesIsKept) {
  tRecordingView whole;
  tTrainer uncut(whole);
  uncut.SetTieBreak(tTieBreak::RandomBest);
  uncut.Start(5);
  while (uncut.Cycle() < 1450) uncut.RunCycle();
  const std::string bytes = EncodeLearner(uncut.Snapshot());
  EXPECT_EQ(static_cast<int>(bytes[kVersionAt]), 3);
  EXPECT_EQ(static_cast<int>(bytes[kHistoryAt]), 1);
  const std::string file = Path("drawn.mvl");
  SaveLearner(uncut, file);
  const std::size_t shown = whole.Console.size();
  while (uncut.Cycle() < 2400) uncut.RunCycle();

  tRecordingView after;
  tTrainer second(after);
  second.Restore(LoadLearner(file));
  EXPECT_EQ(second.TieBreakOf(), tTieBreak::RandomBest);
  while (second.Cycle() < 2400) second.RunCycle();
  EXPECT_EQ(after.Console, whole.Console.substr(shown));
  EXPECT_TRUE(EncodeLearner(second.Snapshot()) == EncodeLearner(uncut.Snapshot()));

  for (char bad : {'\0', '\2'}) {
    std::string changed = bytes;
    changed[kHistoryAt] = bad;
    EXPECT_THROW(DecodeLearner(Reseal(changed), "bad"), tLearnerFileError);
  }
}

// Every moment of a run is a state that the reader takes: the checks of what follows from the
// course of a run refuse none that a run reaches. The network is swapped for a small one, so
// that each moment is quick to write; every 100th is the whole state as it is.
TEST_F(LearnerFile, EveryMomentOfARunIsAFileThatLoads) {
  const tLearnerState small = SmallState();
  for (std::uint32_t seed : {1u, 2u, 3u, 4u}) {
    tRecordingView view;
    tTrainer trainer(view);
    trainer.Start(seed);
    while (trainer.Cycle() <= 1300) {
      tLearnerState state = small;
      state.Run = trainer.RunState();
      if (trainer.Cycle() % 100 == 0) state = trainer.Snapshot();
      EXPECT_NO_THROW(DecodeLearner(EncodeLearner(state), "moment"))
          << "seed " << seed << ", cycle " << trainer.Cycle();
      trainer.RunCycle();
    }
  }
}

// Every file that is not a whole, sound learner file is refused with a message that names it and
// says what is wrong; the running trainer stays as it was.
TEST_F(LearnerFile, RefusesEveryUnsoundFile) {
  const std::string good = EncodeLearner(SmallState());
  ASSERT_EQ(EncodeLearner(DecodeLearner(good, "small")), good);
  const std::size_t tablesAt = good.size() - 8 - 9 * (4 + 29 * 33) - 4;
  const std::size_t traceAt = tablesAt + 4 + 4 + 4 * 8 * 29;
  // Item k of column c (true sum, true weight, false sum, false weight) of table t.
  const auto at = [tablesAt](int t, int c, int k) {
    return tablesAt + 4 + t * (4 + 29 * 33) + 4 + 8 * (29 * c + k);
  };
  // The same in the golden file of version 1, which has means and a flag.
  const std::string v1 = Golden(1);
  const auto v1At = [&v1](int t, int c, int k) { return V1ItemAt(v1, t, c, k); };
  const auto editV1 = [&v1](auto change) {
    std::string bytes = v1;
    change(bytes);
    return Reseal(bytes);
  };

  struct tCase {
    const char* Name;
    std::string Bytes;
    const char* Message;
  };
  auto edit = [&good](auto change, bool reseal = true) {
    std::string bytes = good;
    change(bytes);
    return reseal ? Reseal(bytes) : bytes;
  };
  const std::vector<tCase> cases = {
      {"empty", "", "cut short"},
      {"text", "just some text in a file\n", "not a learner file"},
      {"wrong magic", edit([](std::string& b) { b[0] = 'm'; }), "not a learner file"},
      {"magic alone", good.substr(0, 16), "cut short"},
      {"newer version", edit([](std::string& b) { PutWord(b, kVersionAt, 4); }, false),
       "written by a newer Morvel (file version 4, this program reads up to 3)"},
      {"version 0", edit([](std::string& b) { PutWord(b, kVersionAt, 0); }),
       "unknown file version 0"},
      {"flipped byte", edit([](std::string& b) { b[700] ^= 0x10; }, false),
       "checksum does not match"},
      {"flipped checksum", edit([](std::string& b) { b.back() ^= 1; }, false),
       "checksum does not match"},
      {"unknown mark", edit([](std::string& b) { b[kBoardAt + 2] = 3; }),
       "board holds an unknown mark"},
      {"flag of 2", edit([](std::string& b) { b[kBoardAt + 9] = 2; }),
       "new-game flag is 2, not 0 or 1"},
      {"huge history", edit([](std::string& b) { PutWord(b, kHistoryAt, 0xffffffff); }),
       "test history: count 4294967295 is more than the rest of the file holds"},
      {"huge subject count", edit([](std::string& b) { PutWord(b, kSubjectsAt, 0x7fffffff); }),
       "subjects: count 2147483647 is more than the rest of the file holds"},
      {"too few subjects", edit([](std::string& b) { PutWord(b, kSubjectsAt, 26); }),
       "fewer subjects than the 27 inputs"},
      {"input out of place", edit([](std::string& b) { PutWord(b, SubjectAt(3), 0xfffffffe); }),
       "subject 3 is not input 4"},
      {"unknown kind", edit([](std::string& b) { PutWord(b, SubjectAt(27), 4); }),
       "subject 27 has unknown kind"},
      {"operand refers to itself", edit([](std::string& b) { PutWord(b, SubjectAt(27) + 4, 27); }),
       "subject 27 has an operand that is not an earlier subject"},
      {"operand refers forward", edit([](std::string& b) { PutWord(b, SubjectAt(27) + 8, 28); }),
       "subject 27 has an operand that is not an earlier subject"},
      {"operand past the list", edit([](std::string& b) { PutWord(b, SubjectAt(28) + 4, 100000); }),
       "subject 28 has an operand that is not an earlier subject"},
      {"negative operand", edit([](std::string& b) { PutWord(b, SubjectAt(27) + 4, 0xffffffff); }),
       "subject 27 has an operand that is not an earlier subject"},
      {"second operand of a NOT", edit([](std::string& b) { PutWord(b, SubjectAt(28) + 8, 1); }),
       "subject 28 has an operand that is not an earlier subject"},
      {"short generator state", edit([](std::string& b) { PutWord(b, SubjectAt(29), 3); }),
       "generator state cannot be taken"},
      {"eight tables", edit([&](std::string& b) { PutWord(b, tablesAt, 8); }),
       "holds 8 tables, not 9"},
      {"huge table", edit([&](std::string& b) { PutWord(b, tablesAt + 4, 0x10000000); }),
       "table items: count 268435456 is more than the rest of the file holds"},
      {"table of other size", edit([&](std::string& b) { PutWord(b, tablesAt + 4, 28); }),
       "table 0 has not one item per subject"},
      {"trace of 2", edit([&](std::string& b) { b[traceAt] = 2; }), "trace out of range"},
      {"version 1: mean off its sum over its weight",
       editV1([&](std::string& b) { b[v1At(0, 0, 0)] ^= 1; }),
       "table 0, item 0, true: mean is not its sum over its weight"},
      {"version 1: mean of -0", editV1([&](std::string& b) { PutDouble(b, v1At(0, 3, 0), -0.0); }),
       "table 0, item 0, false: mean is not its sum over its weight"},
      {"version 1: mean of 5 while behind", editV1([&](std::string& b) {
         b[v1At(4, 0, 0) - 1] = 1;
         PutDouble(b, v1At(4, 0, 0), 5);
       }),
       "table 4, item 0, true: mean out of range"},
      {"version 1: NaN mean while behind", editV1([&](std::string& b) {
         b[v1At(4, 0, 0) - 1] = 1;
         PutDouble(b, v1At(4, 3, 1), NAN);
       }),
       "table 4, item 1, false: mean out of range"},
      // States that no run reaches: from some, the next cycle would never end; from others, the
      // program would save a file that this reader refuses.
      {"full board, no new game due", edit([](std::string& b) { PutBoard(b, "ACA/ACC/CAA"); }),
       "board: the game in progress is already over (ACA/ACC/CAA)"},
      {"opponent's line, no new game due", edit([](std::string& b) { PutBoard(b, "AA./CCC/..."); }),
       "board: the game in progress is already over"},
      {"learner moved twice", edit([](std::string& b) { PutBoard(b, "AA./.C./..."); }),
       "board: no game reaches AA./.C./... with the learner to move"},
      {"empty board in a game", edit([](std::string& b) { PutBoard(b, ".../.../..."); }),
       "board: no game reaches"},
      {"marked table the learner did not take",
       edit([](std::string& b) { b[SubjectAt(29) + 4 + 4 * 625 + 4] = 1; }),
       "marked tables are not the learner's cells on the board"},
      {"generator of zeros", edit([](std::string& b) {
         for (std::size_t w = 0; w < 624; ++w) PutWord(b, SubjectAt(29) + 4 + 4 * w, 0);
       }),
       "generator state is all zeros"},
      {"more losses than games", edit([](std::string& b) { PutWord(b, kTestLossesAt, 10); }),
       "test losses 10 are more than the 1 games of the running test that have ended"},
      {"test game 11 while testing", edit([](std::string& b) { PutWord(b, kTestGameAt, 11); }),
       "test game 11 while a test is running"},
      {"policy outside a test", edit([](std::string& b) {
         PutWord(b, kTestGameAt, 11);
         b[kFlagsAt + 1] = 0;
       }),
       "policy flag set outside a test"},
      {"more tests than cycles", edit([](std::string& b) {
         PutDouble(b, kCycleAt, 0);
         PutWord(b, kCycleAt, 250);
       }),
       "test history holds 2 tests, but 1 have ended by cycle 250"},
      {"test that would run into the next", edit([](std::string& b) {
         PutDouble(b, kCycleAt, 0);
         PutWord(b, kCycleAt, 479);
       }),
       "test game 2 at cycle 479 leaves the test no time to end before the next is due"},
      {"cycle near the largest number", edit([](std::string& b) {
         for (int i = 0; i < 8; ++i) b[kCycleAt + i] = i == 7 ? 0x7f : '\xff';
       }),
       "cycle count 9223372036854775807 is beyond what a learner file holds"},
      {"weight 0", edit([&](std::string& b) { PutDouble(b, at(0, 3, 2), 0); }),
       "table 0, item 2, false: weight is not a whole number from 1 to 2^53"},
      {"negative weight", edit([&](std::string& b) { PutDouble(b, at(0, 3, 2), -3); }),
       "weight is not a whole number"},
      {"half a reward", edit([&](std::string& b) { PutDouble(b, at(0, 0, 0), 0.5); }),
       "table 0, item 0, true: sum is not a whole number"},
      {"sum beyond its weight", edit([&](std::string& b) { PutDouble(b, at(0, 0, 0), 3); }),
       "table 0, item 0, true: sum cannot be made by as many rewards as its weight counts"},
      {"sum of -0", edit([&](std::string& b) { PutDouble(b, at(0, 2, 0), -0.0); }),
       "table 0, item 0, false: sum is -0"},
      {"bytes after the tables",
       Reseal(good.substr(0, good.size() - 8) + "xx" + good.substr(good.size() - 8)),
       "unknown bytes after the tables"},
  };

  tRecordingView view;
  tTrainer trainer(view);
  trainer.Start(9);
  for (int c = 0; c < 200; ++c) trainer.RunCycle();
  const std::string running = EncodeLearner(trainer.Snapshot());
  const std::string file = Path("bad.mvl");
  for (const tCase& c : cases) {
    SCOPED_TRACE(c.Name);
    WriteAll(file, c.Bytes);
    try {
      trainer.Restore(LoadLearner(file));
      ADD_FAILURE() << "taken";
    } catch (const tLearnerFileError& e) {
      EXPECT_EQ(std::string(e.what()).rfind(file + ": ", 0), 0u) << e.what();
      EXPECT_NE(std::string(e.what()).find(c.Message), std::string::npos) << e.what();
    }
  }
  EXPECT_TRUE(EncodeLearner(trainer.Snapshot()) == running);

  // Every shorter file, and the whole file with one more byte.
  for (std::size_t length = 0; length < good.size(); ++length)
    EXPECT_THROW(DecodeLearner(good.substr(0, length), "small"), tLearnerFileError) << length;
  EXPECT_THROW(DecodeLearner(good + '\0', "small"), tLearnerFileError);

  // What is no plain file is refused before it is read: a pipe would block the reader, and
  // /dev/zero would feed it without end.
  ASSERT_EQ(::mkfifo(Path("pipe").c_str(), 0666), 0);
  const struct {
    std::string File;
    const char* Message;
  } unreadable[] = {
      {Path("none.mvl"), "cannot be read (No such file or directory)"},
      {Dir.string(), "cannot be read (Is a directory)"},
      {Path("pipe"), "cannot be read (Not a regular file)"},
      {"/dev/zero", "cannot be read (Not a regular file)"},
  };
  for (const auto& c : unreadable) {
    try {
      LoadLearner(c.File);
      ADD_FAILURE() << c.File << " taken";
    } catch (const tLearnerFileError& e) {
      EXPECT_EQ(std::string(e.what()), c.File + ": " + c.Message);
    }
  }
}

}  // namespace

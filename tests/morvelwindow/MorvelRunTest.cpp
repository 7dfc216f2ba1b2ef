// Morvel's command line, its repeatable runs and its learning-curve window.
#include <QChartView>
#include <QContextMenuEvent>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QLineSeries>
#include <QLogValueAxis>
#include <QMenu>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QValueAxis>
#include <algorithm>
#include <csignal>
#include <cstddef>
#include <cstdlib>
#include <deque>
#include <numeric>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "../morvel/PlaySearch.h"
#include "Experiment.h"
#include "Explain.h"
#include "LearnerFile.h"
#include "LearningCurve.h"
#include "Options.h"
#include "PlayWindow.h"
#include "Strength.h"
#include "Version.h"
#include "WindowFixture.h"

namespace {

using MorvelRun = tMorvelWindowTest;
using MorvelLearningCurve = tMorvelWindowTest;
using MorvelLearnerMenu = tMorvelWindowTest;
using MorvelPlay = tMorvelWindowTest;

// A text file that is no learner file, in dir; empty when it cannot be written.
QString WriteNotes(const QTemporaryDir& dir) {
  const QString path = dir.filePath(QStringLiteral("notes.txt"));
  QFile notes(path);
  if (!notes.open(QIODevice::WriteOnly) || notes.write("some notes\n") < 0) return QString();
  return path;
}

struct tRun {
  int Status;
  QString Out;
  QString Err;
};

// The real program (or another one) on the offscreen platform.
tRun RunMorvel(const QStringList& args, const char* program = MORVEL_EXECUTABLE,
               const QString& platform = QStringLiteral("offscreen")) {
  QProcess process;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(QStringLiteral("QT_QPA_PLATFORM"), platform);
  process.setProcessEnvironment(environment);
  process.start(QString::fromLocal8Bit(program), args);
  if (!process.waitForFinished(60000)) {
    process.kill();
    process.waitForFinished();
    ADD_FAILURE() << "morvel did not end: " << args.join(' ').toStdString();
  }
  return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
          QString::fromLocal8Bit(process.readAllStandardOutput()),
          QString::fromLocal8Bit(process.readAllStandardError())};
}

std::string FirstLine(const std::string& text) {
  return text.substr(0, text.find('\n'));
}

std::vector<std::string> Split(const char* args) {
  std::vector<std::string> words;
  std::istringstream in(args);
  for (std::string word; in >> word;) words.push_back(word);
  return words;
}

// Runs cycles until the given number of tests have ended.
void RunTests(TForm1& form, std::size_t tests) {
  while (form.Trainer()->TestLosses().size() < tests) RunCycles(form, form.Trainer()->Cycle() + 1);
}

// The losses of each score line on the console, in order.
std::vector<int> ConsoleLosses(const std::string& console) {
  const std::string prefix = "Total score in 10 games: 0 - ";
  std::vector<int> losses;
  std::istringstream in(console);
  for (std::string line; std::getline(in, line);)
    if (line.rfind(prefix, 0) == 0) losses.push_back(std::stoi(line.substr(prefix.size())));
  return losses;
}

TEST(MorvelOptions, GoodArgumentsAreRead) {
  struct tCase {
    const char* Args;
    std::optional<std::uint32_t> Seed;
    std::optional<std::int64_t> Cycles;
    std::optional<std::string> Load = {};
    std::optional<std::string> Save = {};
    bool NoWindow = false;
    std::optional<std::pair<std::uint32_t, std::uint32_t>> Seeds = {};
  };
  const tCase cases[] = {
      {"", {}, {}},
      {"--seed 7 --cycles 600", 7, 600},
      {"--cycles=0 --seed=4294967295", 4294967295u, 0},
      {"--cycles 9223372036854775807", {}, INT64_MAX},
      {"--load a.mvl --cycles 2400", {}, 2400, "a.mvl"},
      {"--seed 3 --save=b.mvl", 3, {}, {}, "b.mvl"},
      {"--load=a.mvl --save a.mvl", {}, {}, "a.mvl", "a.mvl"},
      {"--save -3", {}, {}, {}, "-3"},
      {"--no-window --seed 7 --cycles 600", 7, 600, {}, {}, true},
      {"--load a.mvl --no-window --save b.mvl", {}, {}, "a.mvl", "b.mvl", true},
      {"--seeds 1-8 --cycles 600 --no-window", {}, 600, {}, {}, true, std::pair{1u, 8u}},
      {"--no-window --seeds=5-5 --cycles=0", {}, 0, {}, {}, true, std::pair{5u, 5u}},
      {"--paused --seed 2", 2, {}},
      {"--no-window --cycles 1 --seeds 4293967296-4294967295",
       {},
       1,
       {},
       {},
       true,
       std::pair{4293967296u, 4294967295u}},
  };
  for (const tCase& c : cases) {
    SCOPED_TRACE(c.Args);
    tOptions options = ParseOptions(Split(c.Args));
    EXPECT_EQ(options.Error, "");
    EXPECT_FALSE(options.Help);
    EXPECT_EQ(options.Seed, c.Seed);
    EXPECT_EQ(options.Cycles, c.Cycles);
    EXPECT_EQ(options.Load, c.Load);
    EXPECT_EQ(options.Save, c.Save);
    EXPECT_EQ(options.NoWindow, c.NoWindow);
    EXPECT_EQ(options.Paused, std::string(c.Args).find("--paused") != std::string::npos);
    EXPECT_EQ(options.Seeds, c.Seeds);
  }
}

// Each case is answered alike by the parser and by the program, which for an error prints the
// message and the usage on standard error and nothing on standard output.
TEST(MorvelOptions, HelpAndErrorsEndTheProgramBeforeAnyWindow) {
  struct tCase {
    const char* Args;
    int Status;
    std::string FirstLine;  // of standard output for help, of standard error otherwise
  };
  const std::string kSeedsRange =
      "morvel: --seeds needs two seeds A-B from 0 to 4294967295, A not above B, not ";
  const std::string kCyclesRange =
      "morvel: --cycles needs a whole number from 0 to 9223372036854775807, not ";
  const tCase cases[] = {
      {"--help", 0,
       "Usage: morvel [--seed N] [--cycles N] [--load FILE] [--save FILE] [--no-window] [--seeds "
       "A-B] [--paused] [--strength] [--explain BOARD] [--opponent first|random-best] "
       "[--summarize FILE...] [--help] [--version]"},
      {"--seed 3 --help --bogus", 0,
       "Usage: morvel [--seed N] [--cycles N] [--load FILE] [--save FILE] [--no-window] [--seeds "
       "A-B] [--paused] [--strength] [--explain BOARD] [--opponent first|random-best] "
       "[--summarize FILE...] [--help] [--version]"},
      // Not whole numbers.
      {"--seed x", 2, "morvel: --seed needs a whole number from 0 to 4294967295, not \"x\""},
      {"--seed 1.5", 2, "morvel: --seed needs a whole number from 0 to 4294967295, not \"1.5\""},
      {"--cycles 12abc", 2, kCyclesRange + "\"12abc\""},
      {"--cycles +5", 2, kCyclesRange + "\"+5\""},
      {"--cycles 1e9x", 2, kCyclesRange + "\"1e9x\""},
      {"--cycles --5", 2, "morvel: --cycles needs a value"},
      // Out of range; a minus sign before digits is negative for both options, "-0" too.
      {"--seed -1", 2, "morvel: --seed cannot be negative, not \"-1\""},
      {"--seed -0", 2, "morvel: --seed cannot be negative, not \"-0\""},
      {"--seed 4294967296", 2,
       "morvel: --seed needs a whole number from 0 to 4294967295, not \"4294967296\""},
      {"--cycles -3", 2, "morvel: --cycles cannot be negative, not \"-3\""},
      {"--cycles -0", 2, "morvel: --cycles cannot be negative, not \"-0\""},
      {"--cycles -99999999999999999999", 2,
       "morvel: --cycles cannot be negative, not \"-99999999999999999999\""},
      {"--cycles 9223372036854775808", 2, kCyclesRange + "\"9223372036854775808\""},
      // Missing values: at the end, or an option where the value should be.
      {"--seed", 2, "morvel: --seed needs a value"},
      {"--cycles --seed 1", 2, "morvel: --cycles needs a value"},
      // Unknown or repeated options; the first bad argument is the one reported.
      {"--speed 3", 2, "morvel: unknown option \"--speed\""},
      {"7", 2, "morvel: unknown option \"7\""},
      {"--seed 1 --seed 2", 2, "morvel: --seed given twice"},
      {"--cycles x --bogus", 2, kCyclesRange + "\"x\""},
      // Learner files.
      {"--load", 2, "morvel: --load needs a value"},
      {"--save --cycles 3", 2, "morvel: --save needs a value"},
      {"--load= --cycles 3", 2, "morvel: --load needs a file name"},
      {"--save a --save b", 2, "morvel: --save given twice"},
      {"--load a --load a", 2, "morvel: --load given twice"},
      {"--seed 1 --load a", 2, "morvel: --seed and --load cannot be used together"},
      {"--load a --seed 1", 2, "morvel: --seed and --load cannot be used together"},
      {"--no-window --no-window", 2, "morvel: --no-window given twice"},
      {"--no-window=1", 2, "morvel: unknown option \"--no-window=1\""},
      // Seed experiments.
      {"--no-window --cycles 9 --seeds 8-1", 2, kSeedsRange + "\"8-1\""},
      {"--no-window --cycles 9 --seeds 3", 2, kSeedsRange + "\"3\""},
      {"--no-window --cycles 9 --seeds -3", 2, kSeedsRange + "\"-3\""},
      {"--no-window --cycles 9 --seeds 1-", 2, kSeedsRange + "\"1-\""},
      {"--no-window --cycles 9 --seeds 1-2-3", 2, kSeedsRange + "\"1-2-3\""},
      {"--no-window --cycles 9 --seeds 1-4294967296", 2, kSeedsRange + "\"1-4294967296\""},
      // Every seed keeps its result until all are printed.
      {"--no-window --cycles 9 --seeds 0-4294967295", 2,
       "morvel: --seeds covers at most 1000000 seeds, not \"0-4294967295\""},
      {"--no-window --cycles 9 --seeds 1-1000001", 2,
       "morvel: --seeds covers at most 1000000 seeds, not \"1-1000001\""},
      {"--seeds 1-2 --cycles 9", 2, "morvel: --seeds needs --no-window"},
      {"--seeds 1-2 --no-window", 2, "morvel: --seeds needs --cycles"},
      {"--no-window --cycles 9 --seeds 1-2 --seed 3", 2,
       "morvel: --seeds and --seed cannot be used together"},
      {"--seed 3 --seeds 1-2 --cycles 9", 2, "morvel: --seeds and --seed cannot be used together"},
      {"--seeds 1-2 --load a", 2, "morvel: --seeds and --load cannot be used together"},
      {"--save a --seeds 1-2", 2, "morvel: --seeds and --save cannot be used together"},
      {"--seeds 1-2 --seeds 1-2", 2, "morvel: --seeds given twice"},
      {"--paused --paused", 2, "morvel: --paused given twice"},
      {"--strength --strength", 2, "morvel: --strength given twice"},
      {"--no-window --cycles 9 --seeds 1-2 --strength", 2,
       "morvel: --seeds and --strength cannot be used together"},
      {"--paused --no-window", 2, "morvel: --paused needs a window, not --no-window"},
      // The opponent, and summaries of seed runs.
      {"--opponent best", 2, "morvel: --opponent needs first or random-best, not \"best\""},
      {"--opponent", 2, "morvel: --opponent needs a value"},
      {"--opponent first --opponent first", 2, "morvel: --opponent given twice"},
      {"--load a --opponent first", 2, "morvel: --opponent and --load cannot be used together"},
      {"--cycles 5 --summarize a", 2,
       "morvel: --summarize takes no other option before it but --no-window"},
      {"--no-window --paused", 2, "morvel: --paused needs a window, not --no-window"},
      {"--explain", 2, "morvel: --explain needs a value"},
      {"--explain C........ --explain C........", 2, "morvel: --explain given twice"},
      {"--explain C........ --paused", 2, "morvel: --paused needs a window, not --explain"},
      {"--paused --explain C........", 2, "morvel: --paused needs a window, not --explain"},
      {"--no-window --cycles 9 --seeds 1-2 --explain .........", 2,
       "morvel: --seeds and --explain cannot be used together"},
  };
  for (const tCase& c : cases) {
    SCOPED_TRACE(c.Args);
    std::ostringstream out;
    std::ostringstream err;
    ASSERT_EQ(ReportOptions(ParseOptions(Split(c.Args)), out, err), c.Status);
    const std::string& shown = c.Status == 0 ? out.str() : err.str();
    EXPECT_EQ(FirstLine(shown), c.FirstLine);
    EXPECT_EQ(shown.substr(shown.find('\n') + 1).rfind(c.Status == 0 ? "  --seed" : "Usage:", 0),
              0u);
    EXPECT_EQ((c.Status == 0 ? err : out).str(), "");

    tRun run = RunMorvel(QString::fromLatin1(c.Args).split(' ', Qt::SkipEmptyParts));
    EXPECT_EQ(run.Status, c.Status);
    EXPECT_EQ((c.Status == 0 ? run.Out : run.Err).toStdString(), shown);
    EXPECT_EQ(c.Status == 0 ? run.Err : run.Out, "");
  }
}

// --version, wherever it stands, prints the program's name and the project's version alone.
TEST(MorvelOptions, VersionIsPrintedByBothPrograms) {
  const std::pair<const char*, const char*> programs[] = {
      {MORVEL_EXECUTABLE, "morvel"}, {MORVEL_HEADLESS_EXECUTABLE, "morvel_headless"}};
  for (const auto& [program, name] : programs) {
    for (const char* args : {"--version", "--seed 3 --version --bogus"}) {
      SCOPED_TRACE(std::string(name) + " " + args);
      tRun run = RunMorvel(QString::fromLatin1(args).split(' '), program);
      EXPECT_EQ(run.Status, 0);
      EXPECT_EQ(run.Out.toStdString(), std::string(name) + " " + kVersion + "\n");
      EXPECT_EQ(run.Err, "");
    }
  }
}

TEST_F(MorvelRun, SameSeedAndCyclesPrintTheSameConsole) {
  const QStringList args = {"--seed", "7", "--cycles", "600"};
  tRun first = RunMorvel(args);
  tRun second = RunMorvel(args);
  EXPECT_EQ(first.Status, 0);
  EXPECT_EQ(second.Status, 0);
  EXPECT_TRUE(first.Out.startsWith("Making new subjects...Done!\n")) << first.Out.toStdString();
  // Tests end after cycles 120, 240, 360 and 480; the one due at 600 has not begun to play.
  EXPECT_EQ(ConsoleLosses(first.Out.toStdString()).size(), 4u);
  EXPECT_EQ(first.Out, second.Out);

  // The console program prints the same lines, from its options or its short form.
  for (const QStringList& headless : {args, QStringList{"600", "7"}}) {
    SCOPED_TRACE(headless.join(' ').toStdString());
    tRun run = RunMorvel(headless, MORVEL_HEADLESS_EXECUTABLE);
    EXPECT_EQ(run.Status, 0);
    EXPECT_EQ(run.Out, first.Out);
  }
}

// Without a window the program prints the window program's lines, and it needs no window
// system: a platform that does not exist would end the window program.
TEST_F(MorvelRun, NoWindowPrintsTheWindowProgramsLinesWithoutAWindowSystem) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString file = dir.filePath(QStringLiteral("learner.mvl"));
  const QString none = QStringLiteral("nonexistent");
  const tRun window = RunMorvel({"--seed", "7", "--cycles", "1200"});
  const tRun cut = RunMorvel({"--seed", "7", "--cycles", "600", "--save", file, "--no-window"},
                             MORVEL_EXECUTABLE, none);
  EXPECT_EQ(cut.Status, 0);
  EXPECT_EQ(cut.Err, "");
  EXPECT_EQ(cut.Out, RunMorvel({"--seed", "7", "--cycles", "600"}).Out);
  ASSERT_TRUE(window.Out.startsWith(cut.Out));
  EXPECT_EQ(ConsoleLosses(cut.Out.toStdString()).size(), 4u);
  const tRun loaded =
      RunMorvel({"--no-window", "--load", file, "--cycles", "1200"}, MORVEL_EXECUTABLE, none);
  EXPECT_EQ(loaded.Status, 0);
  EXPECT_EQ(loaded.Err, "");
  EXPECT_EQ(loaded.Out, "Loading " + file + "...Done!\n" + window.Out.mid(cut.Out.size()));
  const tRun missing =
      RunMorvel({"--no-window", "--load", dir.filePath("missing.mvl")}, MORVEL_EXECUTABLE, none);
  EXPECT_EQ(missing.Status, 2);
  EXPECT_EQ(missing.Out, "");
  EXPECT_EQ(missing.Err, "morvel: " + dir.filePath("missing.mvl") +
                             ": cannot be read (No such file or directory)\n");
  // The same platform ends the window program before it prints a line.
  EXPECT_NE(RunMorvel({"--seed", "7", "--cycles", "600"}, MORVEL_EXECUTABLE, none).Status, 0);
}

// An experiment prints each seed's result in seed order and the summary, with no window system.
TEST_F(MorvelRun, SeedsPrintEachSeedsResultAndTheSummary) {
  const tRun run = RunMorvel({"--no-window", "--seeds", "5-9", "--cycles", "3000"},
                             MORVEL_EXECUTABLE, QStringLiteral("nonexistent"));
  EXPECT_EQ(run.Status, 0);
  EXPECT_EQ(run.Err, "");
  std::string want;
  std::vector<tSeedResult> results;
  for (std::uint32_t seed = 5; seed <= 9; ++seed) {
    results.push_back(*RunSeed(seed, 3000));
    want += SeedLine(results.back()) + "\n";
  }
  want += SeedsSummary(5, 9, results) + "\n";
  EXPECT_EQ(run.Out.toStdString(), want);
  EXPECT_EQ(FirstLine(want).rfind("seed 5: first perfect test at cycle ", 0), 0u);
}

// Against an opponent that draws among its best moves, each seed's line says so and is that
// seed's run against it.
TEST_F(MorvelRun, SeedsAgainstAnOpponentThatDrawsAmongItsBestMoves) {
  const tRun run =
      RunMorvel({"--no-window", "--seeds", "3-4", "--cycles", "1200", "--opponent", "random-best"});
  EXPECT_EQ(run.Status, 0);
  std::string want;
  std::vector<tSeedResult> results;
  for (std::uint32_t seed = 3; seed <= 4; ++seed) {
    results.push_back(*RunSeed(seed, 1200, nullptr, tTieBreak::RandomBest));
    want += SeedLine(results.back()) + "\n";
  }
  want += SeedsSummary(3, 4, results) + "\n";
  EXPECT_EQ(run.Out.toStdString(), want);
  EXPECT_NE(want.find(", random-best opponent\n"), std::string::npos);
}

// The window program and the console play against the same drawing opponent, and its games
// are not those of the first-best one.
TEST_F(MorvelRun, AnOpponentThatDrawsIsTheSameInTheWindowAndOnTheConsole) {
  const QStringList args = {"--seed", "7", "--cycles", "1200", "--opponent", "random-best"};
  const tRun window = RunMorvel(args);
  const tRun console = RunMorvel(QStringList(args) << "--no-window");
  EXPECT_EQ(window.Status, 0);
  EXPECT_EQ(console.Status, 0);
  EXPECT_EQ(window.Out, console.Out);
  EXPECT_EQ(ConsoleLosses(window.Out.toStdString()).size(), 9u);
  EXPECT_NE(window.Out, RunMorvel({"--seed", "7", "--cycles", "1200", "--opponent", "first"}).Out);
  EXPECT_EQ(RunMorvel({"--seed", "7", "--cycles", "1200", "--opponent", "first"}).Out,
            RunMorvel({"--seed", "7", "--cycles", "1200"}).Out);
}

// Seeds run as three jobs and summarized give the summary of one run over all of them, from
// files and from standard input; a bad line ends the program with the file and line named.
TEST_F(MorvelRun, SummaryOfSeparateRunsIsTheSummaryOfOneRun) {
  QTemporaryDir dir;
  const auto seeds = [](const char* range) {
    return RunMorvel({"--no-window", "--seeds", range, "--cycles", "480"}).Out;
  };
  const QString whole = seeds("1-100");
  QStringList files;
  for (const char* range : {"1-37", "38-80", "81-100"}) {
    files << dir.filePath(QString::fromLatin1(range));
    QFile file(files.back());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(seeds(range).toLocal8Bit());
  }
  const QString summary = whole.mid(whole.lastIndexOf(QStringLiteral("seeds 1-100: ")));
  ASSERT_TRUE(summary.startsWith(QStringLiteral("seeds 1-100: ")));
  const tRun joined = RunMorvel(QStringList{"--summarize"} + files);
  EXPECT_EQ(joined.Status, 0);
  EXPECT_EQ(joined.Err, "");
  EXPECT_EQ(joined.Out, summary);

  QProcess fromInput;
  fromInput.setStandardInputFile(files[1]);
  fromInput.start(QStringLiteral(MORVEL_EXECUTABLE), {"--summarize", files[2], "-", files[0]});
  ASSERT_TRUE(fromInput.waitForFinished(60000));
  EXPECT_EQ(fromInput.exitCode(), 0);
  EXPECT_EQ(QString::fromLocal8Bit(fromInput.readAllStandardOutput()), summary);

  const tRun overlap = RunMorvel({"--summarize", files[0], files[0]});
  EXPECT_EQ(overlap.Status, 2);
  EXPECT_EQ(overlap.Out, "");
  EXPECT_EQ(overlap.Err,
            "morvel: " + files[0] + ":1: seed 1 was given before, at " + files[0] + ":1\n");
  const tRun missing = RunMorvel({"--summarize", dir.filePath(QStringLiteral("none"))});
  EXPECT_EQ(missing.Status, 2);
  EXPECT_NE(missing.Err.indexOf(dir.filePath(QStringLiteral("none"))), -1);
}

// The console program reads its arguments through the window program's parser.
TEST_F(MorvelRun, ConsoleProgramRefusesWhatTheWindowProgramRefuses) {
  struct tCase {
    const char* Args;
    const char* FirstLine;
  };
  const tCase cases[] = {
      {"abc",
       "morvel_headless: --cycles needs a whole number from 0 to 9223372036854775807, "
       "not \"abc\""},
      {"1e9x",
       "morvel_headless: --cycles needs a whole number from 0 to 9223372036854775807, "
       "not \"1e9x\""},
      {"5 -1", "morvel_headless: --seed cannot be negative, not \"-1\""},
      {"5 1 2", "morvel_headless: unknown option \"2\""},
      {"--cycles 5 --speed 2", "morvel_headless: unknown option \"--speed\""},
  };
  for (const tCase& c : cases) {
    SCOPED_TRACE(c.Args);
    tRun run = RunMorvel(QString::fromLatin1(c.Args).split(' '), MORVEL_HEADLESS_EXECUTABLE);
    EXPECT_EQ(run.Status, 2);
    EXPECT_EQ(run.Out, "");
    EXPECT_EQ(FirstLine(run.Err.toStdString()), c.FirstLine);
    EXPECT_NE(run.Err.indexOf("Usage: morvel_headless [--seed N] [--cycles N] [--load FILE] "
                              "[--save FILE] [--no-window] [--seeds A-B] [--paused] [--strength] "
                              "[--explain BOARD] [--opponent first|random-best] "
                              "[--summarize FILE...] [--help] [--version]"),
              -1);
  }
}

// A run saved at a cycle and loaded again prints the score lines of the run that was not cut,
// whether it was cut between tests, at a test's start, inside a test game or between them.
TEST_F(MorvelRun, SavedAndLoadedRunPrintsTheScoreLinesOfTheUncutRun) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString file = dir.filePath(QStringLiteral("learner.mvl"));
  struct tCase {
    const char* Program;
    int Seed;
    int Cut;
  };
  const tCase cases[] = {
      {MORVEL_HEADLESS_EXECUTABLE, 7, 1200},  {MORVEL_HEADLESS_EXECUTABLE, 7, 1203},
      {MORVEL_HEADLESS_EXECUTABLE, 7, 1205},  {MORVEL_HEADLESS_EXECUTABLE, 31, 1203},
      {MORVEL_HEADLESS_EXECUTABLE, 31, 1717}, {MORVEL_EXECUTABLE, 7, 1203},
  };
  for (const tCase& c : cases) {
    SCOPED_TRACE(std::string(c.Program) + " seed " + std::to_string(c.Seed) + " cut at " +
                 std::to_string(c.Cut));
    const QString seed = QString::number(c.Seed);
    const tRun whole = RunMorvel({"--seed", seed, "--cycles", "2400"}, c.Program);
    const tRun first =
        RunMorvel({"--seed", seed, "--cycles", QString::number(c.Cut), "--save", file}, c.Program);
    const tRun second = RunMorvel({"--load", file, "--cycles", "2400"}, c.Program);
    EXPECT_EQ(whole.Status, 0);
    EXPECT_EQ(first.Status, 0);
    EXPECT_EQ(second.Status, 0);
    // The window program's platform may warn on standard error; the console program says nothing.
    if (c.Program == std::string(MORVEL_HEADLESS_EXECUTABLE)) {
      EXPECT_EQ(first.Err + second.Err, "");
    }
    ASSERT_TRUE(whole.Out.startsWith(first.Out));
    EXPECT_EQ(second.Out, "Loading " + file + "...Done!\n" + whole.Out.mid(first.Out.size()));
    // The tests due at cycles 120 to 2280 have ended.
    EXPECT_EQ(ConsoleLosses(whole.Out.toStdString()).size(), 19u);
  }
}

// A file that cannot be loaded ends either program with its message before any window or cycle.
TEST_F(MorvelRun, BadLearnerFileEndsTheProgramBeforeItRuns) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString text = WriteNotes(dir);
  ASSERT_FALSE(text.isEmpty());
  const QString missing = dir.filePath(QStringLiteral("missing.mvl"));
  const QString saved = dir.filePath(QStringLiteral("saved.mvl"));
  for (const char* program : {MORVEL_EXECUTABLE, MORVEL_HEADLESS_EXECUTABLE}) {
    const QString name = QFileInfo(QString::fromLocal8Bit(program)).fileName();
    for (const auto& [path, what] :
         {std::pair{text, "not a learner file"},
          std::pair{missing, "cannot be read (No such file or directory)"}}) {
      SCOPED_TRACE((name + " " + path).toStdString());
      const tRun run = RunMorvel({"--load", path, "--cycles", "10", "--save", saved}, program);
      EXPECT_EQ(run.Status, 2);
      EXPECT_EQ(run.Out, "");
      EXPECT_EQ(run.Err, name + ": " + path + ": " + what + "\n");
      EXPECT_FALSE(QFile::exists(saved));
    }
  }
}

// Starts the program, waits until its standard output holds `until`, then sends it the signal.
tRun Interrupt(const char* program, const QStringList& args, const QString& until, int signal) {
  QProcess process;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  process.setProcessEnvironment(environment);
  process.start(QString::fromLocal8Bit(program), args);
  QString out;
  QElapsedTimer waited;
  waited.start();
  while (!out.contains(until) && waited.elapsed() < 60000 && process.waitForReadyRead(60000))
    out += QString::fromLocal8Bit(process.readAllStandardOutput());
  ::kill(static_cast<pid_t>(process.processId()), signal);
  if (!process.waitForFinished(60000)) {
    process.kill();
    process.waitForFinished();
    ADD_FAILURE() << "morvel did not end after the signal";
  }
  out += QString::fromLocal8Bit(process.readAllStandardOutput());
  return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1, out,
          QString::fromLocal8Bit(process.readAllStandardError())};
}

// Ctrl-C or SIGTERM ends a run at the next cycle with its learner saved, and the status says
// which signal ended it.
TEST_F(MorvelRun, InterruptedRunsSaveTheirLearner) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString file = dir.filePath(QStringLiteral("learner.mvl"));
  const struct {
    const char* Program;
    QStringList Args;
    int Signal;
  } cases[] = {
      {MORVEL_HEADLESS_EXECUTABLE, {"--seed", "3", "--save", file}, SIGINT},
      {MORVEL_EXECUTABLE, {"--no-window", "--seed", "3", "--save", file}, SIGTERM},
      {MORVEL_EXECUTABLE, {"--seed", "3", "--save", file}, SIGINT},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Args.join(' ').toStdString());
    QFile::remove(file);
    const tRun run =
        Interrupt(c.Program, c.Args, QStringLiteral("Total score in 10 games"), c.Signal);
    EXPECT_EQ(run.Status, 128 + c.Signal);
    const tLearnerState saved = LoadLearner(file.toStdString());
    EXPECT_GE(saved.Run.LossHistory.size(), 1u);
    // The file holds the run as far as it went: its score lines are those printed.
    EXPECT_EQ(saved.Run.LossHistory, ConsoleLosses(run.Out.toStdString()));
  }
  // A window opened paused runs no cycle.
  QFile::remove(file);
  const tRun paused = Interrupt(MORVEL_EXECUTABLE, {"--paused", "--seed", "3", "--save", file},
                                QStringLiteral("Done!"), SIGTERM);
  EXPECT_EQ(paused.Status, 143);
  EXPECT_EQ(LoadLearner(file.toStdString()).Run.Cycle, 0);
}

// An interrupted experiment prints the seeds that ended, in order, and a summary of just them.
TEST_F(MorvelRun, InterruptedSeedsPrintTheSeedsThatEnded) {
  const tRun run = Interrupt(MORVEL_HEADLESS_EXECUTABLE, {"--seeds", "1-400", "--cycles", "2400"},
                             QStringLiteral("seed 2:"), SIGINT);
  EXPECT_EQ(run.Status, 130);
  std::istringstream lines(run.Out.toStdString());
  std::vector<tSeedResult> results;
  std::string line;
  for (std::uint32_t seed = 1; std::getline(lines, line) && line.rfind("seed ", 0) == 0; ++seed) {
    results.push_back(*RunSeed(seed, 2400));
    EXPECT_EQ(line, SeedLine(results.back()));
  }
  ASSERT_GE(results.size(), 2u);
  EXPECT_LT(results.size(), 400u);
  EXPECT_EQ(line, SeedsSummary(1, 400, results, true));
  EXPECT_EQ(
      line.rfind("seeds 1-" + std::to_string(results.size()) + " (interrupted, 1-400 asked)", 0),
      0u);
  EXPECT_FALSE(std::getline(lines, line));
}

// What would make a run useless is refused before its first cycle; a run seeded from the clock
// tells its seed, which runs it again.
TEST_F(MorvelRun, RunsThatCannotEndWellAreRefusedAtTheStart) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString file = dir.filePath(QStringLiteral("learner.mvl"));
  const QString missing = dir.filePath(QStringLiteral("missing/learner.mvl"));
  ASSERT_EQ(RunMorvel({"--seed", "3", "--cycles", "300", "--save", file}).Status, 0);
  for (const char* program : {MORVEL_EXECUTABLE, MORVEL_HEADLESS_EXECUTABLE}) {
    const QString name = QFileInfo(QString::fromLocal8Bit(program)).fileName();
    SCOPED_TRACE(name.toStdString());
    const tRun unwritable = RunMorvel({"--seed", "3", "--save", missing}, program);
    EXPECT_EQ(unwritable.Status, 2);
    EXPECT_EQ(unwritable.Out, "");
    EXPECT_EQ(unwritable.Err,
              name + ": " + missing + ": cannot be written (No such file or directory)\n");
    const tRun behind = RunMorvel({"--load", file, "--cycles", "100"}, program);
    EXPECT_EQ(behind.Status, 2);
    EXPECT_EQ(behind.Out, "");
    EXPECT_EQ(behind.Err,
              name + ": --cycles 100 is below cycle 300, which " + file + " has reached\n");

    const tRun clock = RunMorvel({"--cycles", "250", "--no-window"}, program);
    EXPECT_EQ(clock.Status, 0);
    ASSERT_TRUE(clock.Err.startsWith(name + ": seed ")) << clock.Err.toStdString();
    const QString seed = clock.Err.mid(name.size() + 7).trimmed();
    const tRun again = RunMorvel({"--cycles", "250", "--no-window", "--seed", seed}, program);
    EXPECT_EQ(again.Out, clock.Out);
    EXPECT_EQ(again.Err, "");
  }
  // The console program is the window program without a window, short form or not.
  const tRun seeds = RunMorvel({"--no-window", "--seeds", "1-3", "--cycles", "240"});
  EXPECT_EQ(RunMorvel({"--seeds", "1-3", "--cycles", "240"}, MORVEL_HEADLESS_EXECUTABLE).Out,
            seeds.Out);
  EXPECT_EQ(RunMorvel({"250", "--seed", "3"}, MORVEL_HEADLESS_EXECUTABLE).Out,
            RunMorvel({"--no-window", "--cycles", "250", "--seed", "3"}).Out);
}

// With --strength each score line is followed by the learner's strength at that test, in both
// programs; the other lines are the run's own.
TEST_F(MorvelRun, StrengthFollowsEachScoreLine) {
  const tRun plain = RunMorvel({"--no-window", "--seed", "7", "--cycles", "600"});
  tTrainerView view;
  tTrainer trainer(view);
  trainer.Start(7);
  while (trainer.TestLosses().empty()) trainer.RunCycle();
  const std::string first = StrengthLine(Strength(trainer));
  for (const char* window : {"--no-window", ""}) {
    QStringList args = {"--seed", "7", "--cycles", "600", "--strength"};
    if (*window) args << window;
    SCOPED_TRACE(args.join(' ').toStdString());
    const tRun run = RunMorvel(args);
    EXPECT_EQ(run.Status, 0);
    std::istringstream lines(run.Out.toStdString());
    std::string line, previous, others;
    std::vector<std::string> strengths;
    while (std::getline(lines, line)) {
      if (line.rfind("Strength: ", 0) == 0) {
        EXPECT_EQ(previous.rfind("Total score in 10 games: 0 - ", 0), 0u) << line;
        strengths.push_back(line);
      } else {
        others += line + "\n";
      }
      previous = line;
    }
    EXPECT_EQ(others, plain.Out.toStdString());
    ASSERT_EQ(strengths.size(), 4u);
    EXPECT_EQ(strengths[0], first);
  }
}

// --explain prints, after the run's own lines, what the explainer says of the learner at its end,
// whether the learner was trained in the run or loaded; a bad board ends the program before it
// runs.
TEST_F(MorvelRun, ExplainPrintsTheLearnersScoresAfterTheRun) {
  const std::string board = "C...A...C";
  tTrainerView view;
  tTrainer trainer(view);
  trainer.Start(7);
  while (trainer.Cycle() < 600) trainer.RunCycle();
  std::string error;
  const std::string explanation =
      tExplainer(trainer.Snapshot()).Text(*ReadBoardArgument(board, error));
  const tRun plain = RunMorvel({"--no-window", "--seed", "7", "--cycles", "600"});

  QTemporaryDir dir;
  const QString file = dir.filePath(QStringLiteral("seven.mvl"));
  const tRun trained = RunMorvel({"--explain", QString::fromStdString(board), "--seed", "7",
                                  "--cycles", "600", "--save", file});
  EXPECT_EQ(trained.Status, 0);
  EXPECT_EQ(trained.Out.toStdString(), plain.Out.toStdString() + explanation);
  const tRun loaded = RunMorvel({"--load", file, "--explain", QString::fromStdString(board)});
  EXPECT_EQ(loaded.Status, 0);
  EXPECT_EQ(loaded.Out.toStdString(), "Loading " + file.toStdString() + "...Done!\n" + explanation);
  EXPECT_NE(explanation.find("Most hopeful"), std::string::npos);

  const tRun bad = RunMorvel({"--explain", "CCC......", "--seed", "7"});
  EXPECT_EQ(bad.Status, 2);
  EXPECT_EQ(bad.Out, "");
  EXPECT_EQ(bad.Err.toStdString(),
            "morvel: --explain: no game has the learner to move on \"CCC......\": 3 C against 0 "
            "A\n");
}

// The run ends after the given cycle with a close, as the close box ends it.
TEST_F(MorvelRun, CycleLimitClosesTheWindowAfterThatCycle) {
  for (std::int64_t last : {0, 1, 250}) {
    SCOPED_TRACE(last);
    TForm1& form = Open();
    form.EndAfterCycle(last);
    form.show();
    ASSERT_EQ(RunEventLoop(20000), 0);
    EXPECT_EQ(form.Trainer()->Cycle(), last);
    EXPECT_FALSE(form.isVisible());
    EXPECT_FALSE(form.IdleRunning());
  }
}

// The curve's second line: point n at (n, mean losses of tests n-9 to n, of 1 to n before the
// tenth test).
void ExpectMeanLine(const tLearningCurve& curve, const std::vector<int>& losses) {
  ASSERT_EQ(curve.MeanSeries()->count(), static_cast<int>(losses.size()));
  for (std::size_t n = 1; n <= losses.size(); ++n) {
    const std::size_t from = n > 10 ? n - 10 : 0;
    const double mean = std::accumulate(losses.begin() + static_cast<std::ptrdiff_t>(from),
                                        losses.begin() + static_cast<std::ptrdiff_t>(n), 0.0) /
                        static_cast<double>(n - from);
    EXPECT_EQ(curve.MeanSeries()->at(static_cast<int>(n - 1)), QPointF(n, mean)) << n;
  }
}

TEST_F(MorvelLearningCurve, RightClickAnywhereOffersTheCurveAndLeavesTheWindowAsItIs) {
  TForm1& form = Open();
  ASSERT_TRUE(ShowStopped());
  QWidget* targets[] = {&form, form.Bevel2, form.Lscore, form.Cells[4], form.CellBevels[8]};
  for (QWidget* target : targets) {
    SCOPED_TRACE(target->objectName().toStdString());
    QMenu* menu = RightClick(form, target);
    ASSERT_NE(menu, nullptr);
    EXPECT_TRUE(menu->isVisible());
    QStringList texts;
    for (const QAction* action : menu->actions()) texts << action->text();
    EXPECT_EQ(texts, QStringList({"Learning curve", QStringLiteral("Save learner\u2026"),
                                  QStringLiteral("Load learner\u2026"), "Play against the learner",
                                  "Watch the tests", "", "Pause training\tSpace",
                                  "Step one cycle\t.", QStringLiteral("Run to cycle\u2026"),
                                  QStringLiteral("Restart with seed\u2026"), "",
                                  QStringLiteral("Seed %1").arg(kSeed)}));
    // A closed menu is deleted, so the next right-click finds only its own.
    menu->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  EXPECT_EQ(form.LearningCurve(), nullptr);
  EXPECT_EQ(form.PlayWindow(), nullptr);
  EXPECT_EQ(form.size(), QSize(178, 275));
}

// Opened after the first test, the curve shows that test too and grows with each later one,
// point n at (n, games lost in test n) as the console has them.
TEST_F(MorvelLearningCurve, PointsAreTheLossesOfEveryTestSoFar) {
  TForm1& form = Open();
  ASSERT_TRUE(ShowStopped());
  RunTests(form, 1);
  ClickEntry(RightClick(form, form.Lscore), QStringLiteral("Learning curve"));
  tLearningCurve* curve = form.LearningCurve();
  ASSERT_NE(curve, nullptr);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(curve));
  EXPECT_TRUE(curve->isWindow());
  EXPECT_EQ(curve->windowTitle(), "Learning curve");
  EXPECT_EQ(form.size(), QSize(178, 275));

  auto expectPoints = [&] {
    // New points are drawn in batches, the first within kFirstDrawMs.
    QElapsedTimer wait;
    wait.start();
    while (curve->PendingPoints() > 0 && wait.elapsed() < 5000) QTest::qWait(10);
    EXPECT_LE(wait.elapsed(), 2 * tLearningCurve::kFirstDrawMs);
    std::vector<int> losses = ConsoleLosses(Console.str());
    ASSERT_EQ(form.Trainer()->TestLosses(), losses);
    ASSERT_EQ(curve->Series()->count(), static_cast<int>(losses.size()));
    for (std::size_t n = 0; n < losses.size(); ++n)
      EXPECT_EQ(curve->Series()->at(static_cast<int>(n)), QPointF(n + 1.0, losses[n])) << n;
    ExpectMeanLine(*curve, losses);
    EXPECT_EQ(curve->TestAxis()->min(), 1);
    EXPECT_EQ(curve->TestAxis()->max(), std::max<double>(10, losses.size()));
    EXPECT_EQ(curve->LossAxis()->min(), 0);
    EXPECT_EQ(curve->LossAxis()->max(), 10);
  };
  expectPoints();
  RunTests(form, 12);
  expectPoints();

  // Closed and opened again, it is the same window with every point.
  curve->close();
  RunTests(form, 13);
  form.ShowLearningCurve();
  EXPECT_EQ(form.LearningCurve(), curve);
  EXPECT_TRUE(curve->isVisible());
  expectPoints();
}

// The learner's strength, measured at each test while the curve is shown and once when it opens,
// is a third line on an axis of its own; measuring it changes nothing of the run.
TEST_F(MorvelLearningCurve, StrengthLineGivesThePerfectLinesLostAtTheTestsWhileShown) {
  // The strength at each test of a plain run, measured as the test ends.
  struct tStrengthLog : tTrainerView {
    void ShowScore(const std::string&) override {
      const tStrength s = Strength(*Learner);
      Lost.push_back(100.0 * static_cast<double>(s.PerfectLost) /
                     static_cast<double>(s.PerfectLines));
    }
    void WriteConsole(const std::string& text) override { Console += text; }
    const tTrainer* Learner = nullptr;
    std::vector<double> Lost;
    std::string Console;
  } log;
  tTrainer plain(log);
  log.Learner = &plain;
  plain.Start(kSeed);

  TForm1& form = Open();
  ASSERT_TRUE(ShowStopped());
  RunTests(form, 2);  // before the curve opens: no strength
  while (plain.TestLosses().size() < 2) plain.RunCycle();
  Choose(form, QStringLiteral("Learning curve"));
  tLearningCurve* curve = form.LearningCurve();
  ASSERT_NE(curve, nullptr);
  RunTests(form, 5);
  curve->close();
  RunTests(form, 7);  // hidden: none
  form.ShowLearningCurve();
  RunTests(form, 8);
  while (plain.TestLosses().size() < 8) plain.RunCycle();
  curve->DrawPending();

  const std::vector<int> measured = {2, 3, 4, 5, 7, 8};
  QLineSeries* line = curve->StrengthSeries();
  ASSERT_EQ(line->count(), static_cast<int>(measured.size()));
  for (std::size_t k = 0; k < measured.size(); ++k) {
    const int test = measured[k];
    EXPECT_EQ(line->at(static_cast<int>(k)),
              QPointF(test, log.Lost[static_cast<std::size_t>(test - 1)]))
        << test;
  }
  ASSERT_EQ(line->attachedAxes().size(), 2);
  EXPECT_EQ(line->attachedAxes()[1], curve->StrengthAxis());
  EXPECT_EQ(curve->StrengthAxis()->alignment(), Qt::AlignRight);
  EXPECT_EQ(curve->StrengthAxis()->max(), 100);
  // The run is the plain run, its console too, up to the same cycle.
  while (plain.Cycle() < form.Trainer()->Cycle()) plain.RunCycle();
  EXPECT_EQ(Console.str(), log.Console);
  EXPECT_TRUE(EncodeLearner(form.Trainer()->Snapshot()) == EncodeLearner(plain.Snapshot()));
  curve->SetLogTestAxis(true);
  EXPECT_EQ(line->attachedAxes().size(), 2);
}

// Tests that end fast on a long line are on the chart within a second: all along, the test axis
// reaches every test that ended a second before, and the last test a second after it ended.
TEST_F(MorvelLearningCurve, NewestTestIsOnTheAxisWithinASecond) {
  constexpr int kFeedMs = 3000;
  tLearningCurve curve;
  curve.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&curve));
  curve.SetLosses(std::vector<int>(3000, 4));
  const auto axisEnd = [&] {
    return curve.LogTestAxisOn() ? curve.LogTestAxis()->max() : curve.TestAxis()->max();
  };
  ASSERT_EQ(axisEnd(), 3000);

  // Tests end every few milliseconds; each end first checks the tests that ended over a second ago.
  QElapsedTimer clock;
  clock.start();
  std::deque<std::pair<qint64, int>> ended;  // when, and the tests then
  int tests = 3000;
  int lateAt = 0;
  QTimer feed;
  QObject::connect(&feed, &QTimer::timeout, [&] {
    int due = 0;
    while (!ended.empty() && clock.elapsed() - ended.front().first > 1000) {
      due = ended.front().second;
      ended.pop_front();
    }
    if (axisEnd() < due && lateAt == 0) lateAt = tests;
    curve.AddLosses(tests % 11);
    ++tests;
    ended.emplace_back(clock.elapsed(), tests);
  });
  feed.start(5);
  QTest::qWait(kFeedMs);
  feed.stop();
  EXPECT_EQ(lateAt, 0) << "the axis ended a second behind at test " << lateAt;
  EXPECT_GT(tests, 3000 + kFeedMs / 50);
  EXPECT_TRUE(QTest::qWaitFor([&] { return axisEnd() == tests; }, 1000))
      << "the axis ends at " << axisEnd() << " of " << tests;
  EXPECT_EQ(curve.Series()->count(), tests);
}

// The curve's menu saves every test's losses as CSV and the view as a PNG picture, asking for
// the file; a file that cannot be written is shown as an error, a cancelled dialog does nothing.
TEST_F(MorvelLearningCurve, MenuSavesTheLossesAsCsvAndTheViewAsPng) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  TForm1& form = Open();
  ASSERT_TRUE(ShowStopped());
  form.ShowLearningCurve();
  tLearningCurve& curve = *form.LearningCurve();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&curve));
  RunTests(form, 3);
  QString file;
  QStringList titles;
  QStringList errors;
  curve.AskFile = [&](const QString& title, const QString&, const QString&) {
    titles.append(title);
    return file;
  };
  curve.ShowError = [&](const QString& text) { errors.append(text); };
  const QString csv = QStringLiteral("Save as CSV\u2026");
  const QString png = QStringLiteral("Save as PNG\u2026");

  file = dir.filePath(QStringLiteral("curve.csv"));
  ChooseOnCurve(curve, csv);
  const std::vector<int>& losses = form.Trainer()->TestLosses();
  ASSERT_EQ(losses.size(), 3u);
  QFile written(file);
  ASSERT_TRUE(written.open(QIODevice::ReadOnly));
  EXPECT_EQ(written.readAll().toStdString(), "test,losses\n1," + std::to_string(losses[0]) +
                                                 "\n2," + std::to_string(losses[1]) + "\n3," +
                                                 std::to_string(losses[2]) + "\n");

  file = dir.filePath(QStringLiteral("curve.png"));
  ChooseOnCurve(curve, png);
  QImage picture;
  ASSERT_TRUE(picture.load(file, "PNG"));
  EXPECT_EQ(picture.size(), curve.View()->size() * curve.View()->devicePixelRatio());
  EXPECT_EQ(titles, QStringList({"Save as CSV", "Save as PNG"}));
  EXPECT_TRUE(errors.isEmpty());

  const QString missing = dir.filePath(QStringLiteral("none/curve"));
  const struct {
    QString Action;
    QString File;
    QString Error;  // empty: none
  } cases[] = {
      {csv, missing + ".csv",
       "Cannot create file \"" + missing + ".csv\": No such file or directory"},
      {png, missing + ".png",
       "Cannot create file \"" + missing + ".png\": No such file or directory"},
      {csv, QString(), QString()},
      {png, QString(), QString()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE((c.Action + " " + c.File).toStdString());
    errors.clear();
    file = c.File;
    ChooseOnCurve(curve, c.Action);
    EXPECT_EQ(errors, c.Error.isEmpty() ? QStringList() : QStringList({c.Error}));
  }
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList({"curve.csv", "curve.png"}));
}

// Past a hundred tests the test axis turns logarithmic by itself, unless the user chose an axis
// from the menu before; the menu's entry swaps the axis either way.
TEST_F(MorvelLearningCurve, TestAxisTurnsLogarithmicPastAHundredTestsUnlessChosen) {
  const QString log = QStringLiteral("Logarithmic test axis");
  const struct {
    const char* Name;
    int Toggles;  // menu entry chosen this often at 100 tests
    bool LogAt100;
    bool LogAt101;
  } cases[] = {
      {"left alone", 0, false, true},
      {"turned on", 1, true, true},
      {"turned on and off again", 2, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    tLearningCurve curve;
    curve.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&curve));
    curve.SetLosses(std::vector<int>(100, 4));
    for (int n = 0; n < c.Toggles; ++n) ChooseOnCurve(curve, log);
    auto expectAxis = [&](bool logOn, int tests) {
      EXPECT_EQ(curve.LogTestAxisOn(), logOn);
      QAbstractAxis* shown = curve.ShownTestAxis();
      EXPECT_EQ(shown->type(),
                logOn ? QAbstractAxis::AxisTypeLogValue : QAbstractAxis::AxisTypeValue);
      const QList<QAbstractAxis*> horizontal = curve.View()->chart()->axes(Qt::Horizontal);
      EXPECT_EQ(horizontal, QList<QAbstractAxis*>({shown}));
      for (QLineSeries* series : {curve.Series(), curve.MeanSeries()})
        EXPECT_TRUE(series->attachedAxes().contains(shown));
      EXPECT_EQ(curve.LogTestAxis()->min(), 1);
      EXPECT_EQ(curve.LogTestAxis()->max(), tests);
      EXPECT_EQ(curve.LogTestAxis()->base(), 10);
    };
    expectAxis(c.LogAt100, 100);
    curve.AddLosses(6);
    curve.DrawPending();
    expectAxis(c.LogAt101, 101);
    // Turned on by itself, the user can still turn it off, and it stays off.
    ChooseOnCurve(curve, log);
    curve.AddLosses(6);
    curve.DrawPending();
    expectAxis(!c.LogAt101, 102);
  }
}

// The form with its file dialogs and error boxes bypassed: it answers with File and keeps the
// errors it would have shown.
class tFileForm : public TForm1 {
 public:
  using TForm1::TForm1;
  QString AskLearnerFile(bool forSave) override {
    Asked.push_back(forSave);
    return File;
  }
  void ShowLearnerError(const QString& text) override { Errors.push_back(text); }
  QString File;
  std::vector<bool> Asked;
  QStringList Errors;
};

const QString kSave = QStringLiteral("Save learner\u2026");
const QString kLoad = QStringLiteral("Load learner\u2026");

// A learner saved from the menu and loaded into another window replaces what that window ran
// and showed, and trains on as the saved one did.
TEST_F(MorvelLearnerMenu, LoadedLearnerReplacesTheRunningOneAndItsCurve) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  tFileForm& saved = Open<tFileForm>();
  ASSERT_TRUE(ShowStopped());
  saved.File = dir.filePath(QStringLiteral("menu.mvl"));
  RunTests(saved, 3);
  RunCycles(saved, saved.Trainer()->Cycle() + 7);
  const std::int64_t savedCycle = saved.Trainer()->Cycle();
  const std::vector<int> savedLosses = saved.Trainer()->TestLosses();
  Choose(saved, kSave);
  EXPECT_EQ(saved.Asked, std::vector<bool>{true});
  EXPECT_TRUE(saved.Errors.isEmpty()) << saved.Errors.join('\n').toStdString();
  EXPECT_FALSE(saved.IdleRunning());  // stopped before, stopped after
  RunTests(saved, 6);
  const std::int64_t endCycle = saved.Trainer()->Cycle();
  const std::vector<int> endLosses = saved.Trainer()->TestLosses();

  std::ostringstream console;
  tFileForm loading(99, console);
  loading.StopIdle();
  loading.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&loading));
  RunTests(loading, 1);
  loading.ShowLearningCurve();
  ASSERT_NE(loading.LearningCurve(), nullptr);
  loading.File = saved.File;
  loading.StartIdle();
  Choose(loading, kLoad);
  EXPECT_TRUE(loading.IdleRunning());  // running before, running after
  loading.StopIdle();
  EXPECT_TRUE(loading.Errors.isEmpty()) << loading.Errors.join('\n').toStdString();
  EXPECT_EQ(loading.Trainer()->Cycle(), savedCycle);
  EXPECT_EQ(loading.Trainer()->TestLosses(), savedLosses);
  EXPECT_EQ(loading.Lscore->text(), QStringLiteral("0/%1").arg(savedLosses.back()));
  EXPECT_NE(console.str().find("Loading " + saved.File.toStdString() + "...Done!\n"),
            std::string::npos);
  tLearningCurve* curve = loading.LearningCurve();
  ASSERT_EQ(curve->Series()->count(), static_cast<int>(savedLosses.size()));
  for (std::size_t n = 0; n < savedLosses.size(); ++n)
    EXPECT_EQ(curve->Series()->at(static_cast<int>(n)), QPointF(n + 1.0, savedLosses[n])) << n;
  ExpectMeanLine(*curve, savedLosses);
  RunCycles(loading, endCycle);
  EXPECT_EQ(loading.Trainer()->TestLosses(), endLosses);
}

// A failed save or load is shown and leaves the learner, the window and the curve as they were;
// a cancelled dialog does nothing.
TEST_F(MorvelLearnerMenu, FailuresAreShownAndChangeNothing) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString text = WriteNotes(dir);
  ASSERT_FALSE(text.isEmpty());

  tFileForm& form = Open<tFileForm>();
  ASSERT_TRUE(ShowStopped());
  RunTests(form, 2);
  form.ShowLearningCurve();
  const std::string before = EncodeLearner(form.Trainer()->Snapshot());
  const QString score = form.Lscore->text();
  const std::string console = Console.str();

  struct tCase {
    QString Action;
    QString File;
    QString Error;  // empty: none
  };
  const QString missingFolder = dir.filePath(QStringLiteral("none/learner.mvl"));
  const tCase cases[] = {
      {kLoad, text, text + ": not a learner file"},
      {kLoad, dir.filePath(QStringLiteral("missing.mvl")),
       dir.filePath(QStringLiteral("missing.mvl")) +
           ": cannot be read (No such file or directory)"},
      {kSave, missingFolder, missingFolder + ": cannot be written"},
      {kLoad, QString(), QString()},
      {kSave, QString(), QString()},
  };
  for (const tCase& c : cases) {
    SCOPED_TRACE((c.Action + " " + c.File).toStdString());
    form.Errors.clear();
    form.File = c.File;
    Choose(form, c.Action);
    if (c.Error.isEmpty()) {
      EXPECT_TRUE(form.Errors.isEmpty());
    } else {
      ASSERT_EQ(form.Errors.size(), 1);
      EXPECT_TRUE(form.Errors[0].startsWith(c.Error)) << form.Errors[0].toStdString();
    }
    EXPECT_TRUE(EncodeLearner(form.Trainer()->Snapshot()) == before);
    EXPECT_EQ(form.Lscore->text(), score);
    EXPECT_EQ(form.LearningCurve()->Series()->count(), 2);
    EXPECT_EQ(Console.str(), console);
  }
  EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("none"))));
}

// Each save dialog gives a name typed without a suffix its own: a learner file the one that the
// load dialog lists, the curve's losses and picture theirs. A name with a suffix keeps it.
TEST_F(MorvelLearnerMenu, SaveDialogsAddTheirSuffixToANameTypedWithoutOne) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  TForm1& form = Open();
  ASSERT_TRUE(ShowStopped());
  RunTests(form, 2);
  form.ShowLearningCurve();
  tLearningCurve& curve = *form.LearningCurve();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&curve));
  const struct {
    QString Action;
    bool OnCurve;
    QString Typed;
    QString Saved;
  } cases[] = {
      {kSave, false, "learner", "learner.mvl"},
      {kSave, false, "other.lrn", "other.lrn"},
      {QStringLiteral("Save as CSV\u2026"), true, "losses", "losses.csv"},
      {QStringLiteral("Save as PNG\u2026"), true, "chart", "chart.png"},
  };
  QStringList saved;
  for (const auto& c : cases) {
    SCOPED_TRACE((c.Action + " " + c.Typed).toStdString());
    AnswerFileDialog(dir.path(), c.Typed);
    if (c.OnCurve)
      ChooseOnCurve(curve, c.Action);
    else
      Choose(form, c.Action);
    saved.append(c.Saved);
    saved.sort();
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).join(' ').toStdString(),
              saved.join(' ').toStdString());
  }
  ASSERT_TRUE(QFileInfo::exists(dir.filePath("learner.mvl")));
  EXPECT_TRUE(EncodeLearner(LoadLearner(dir.filePath("learner.mvl").toStdString())) ==
              EncodeLearner(form.Trainer()->Snapshot()));
}

}  // namespace

namespace {

// Opens the play window by the form's menu and waits until it is on screen.
tPlayWindow* OpenPlay(TForm1& form) {
  QMenu* menu = RightClick(form, form.Lscore);
  if (!menu) return nullptr;
  ClickEntry(menu, QStringLiteral("Play against the learner"));
  tPlayWindow* play = form.PlayWindow();
  if (play && !QTest::qWaitForWindowExposed(play)) return nullptr;
  return play;
}

using tShownBoard = std::vector<std::string>;

// The cells as the window shows them, in reading order, a blank for an empty cell.
tShownBoard ShownBoard(const tPlayWindow& play) {
  tShownBoard shown;
  for (const QPushButton* cell : play.Cells)
    shown.push_back(cell->text().isEmpty() ? std::string(" ") : cell->text().toStdString());
  return shown;
}

tShownBoard BoardText(const TBoard& board) {
  tShownBoard text;
  for (int cell = 0; cell < 9; ++cell) text.push_back(MarkText(board[CellToIndex(cell)]));
  return text;
}

long Blanks(const tShownBoard& shown) {
  return std::count(shown.begin(), shown.end(), " ");
}

void Click(tPlayWindow& play, int cell) {
  QTest::mouseClick(play.Cells[cell], Qt::LeftButton);
}

}  // namespace

// An untrained learner is beaten by clicks; clicks on a taken cell or after the end do nothing;
// "New game" lets the learner open the next game; the learner is left as it was.
TEST_F(MorvelPlay, PersonBeatsAnUntrainedLearnerByClicks) {
  TForm1& form = Open();
  ASSERT_TRUE(ShowStopped());
  const std::string before = EncodeLearner(form.Trainer()->Snapshot());
  tPlayGame search(form.Trainer()->Snapshot());
  const auto won = FindPersonGame(search, tPlayGame::LearnerLost);
  ASSERT_TRUE(won);

  tPlayWindow* play = OpenPlay(form);
  ASSERT_NE(play, nullptr);
  EXPECT_EQ(play->windowTitle(), "Play against the learner");
  EXPECT_EQ(Blanks(ShownBoard(*play)), 9);
  EXPECT_EQ(play->Tally->text(), "Learner wins 0, draws 0, learner losses 0");
  Click(*play, won->front());
  const tShownBoard afterFirst = ShownBoard(*play);
  EXPECT_EQ(afterFirst, BoardText(play->Game().Board()));
  EXPECT_EQ(Blanks(afterFirst), 7);
  EXPECT_EQ(afterFirst[won->front()], "C");
  for (int cell = 0; cell < 9; ++cell) {
    if (afterFirst[cell] == " ") continue;
    Click(*play, cell);
    EXPECT_EQ(ShownBoard(*play), afterFirst) << cell;
  }
  for (std::size_t k = 1; k < won->size(); ++k) Click(*play, (*won)[k]);
  EXPECT_EQ(play->Status->text(), "You won");
  EXPECT_EQ(play->Tally->text(), "Learner wins 0, draws 0, learner losses 1");
  const tShownBoard ended = ShownBoard(*play);
  for (int cell = 0; cell < 9; ++cell) Click(*play, cell);
  EXPECT_EQ(ShownBoard(*play), ended);
  EXPECT_EQ(play->Tally->text(), "Learner wins 0, draws 0, learner losses 1");

  QTest::mouseClick(play->NewGameButton, Qt::LeftButton);
  const tShownBoard opened = ShownBoard(*play);
  EXPECT_EQ(Blanks(opened), 8);
  EXPECT_EQ(opened, BoardText(play->Game().Board()));
  EXPECT_EQ(play->Status->text(), "Game 2: the learner opened; your move");

  EXPECT_EQ(EncodeLearner(form.Trainer()->Snapshot()), before);
  EXPECT_EQ(form.Trainer()->Cycle(), 0);

  // The play window goes with the main window.
  QPointer<tPlayWindow> closing = play;
  form.close();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(form.PlayWindow(), nullptr);
  EXPECT_TRUE(closing.isNull());
  EXPECT_FALSE(form.IdleRunning());
}

// The window is wide enough for the title bar to show the whole title with the program's name
// after it, in the bold title font, beside room for the bar's buttons.
TEST_F(MorvelPlay, WindowIsWideEnoughForItsWholeTitle) {
  // As the program names itself.
  QGuiApplication::setApplicationDisplayName(QStringLiteral("Morvel"));
  TForm1& form = Open();
  ASSERT_TRUE(ShowStopped());
  tPlayWindow* play = OpenPlay(form);
  QGuiApplication::setApplicationDisplayName(QString());
  ASSERT_NE(play, nullptr);
  QFont font = QFontDatabase::systemFont(QFontDatabase::TitleFont);
  font.setBold(true);
  const QFontMetrics metrics(font);
  const int title =
      metrics.horizontalAdvance(QStringLiteral("Play against the learner \u2014 Morvel"));
  EXPECT_GE(play->width(), title + 3 * metrics.height());
  // The board stays in the middle.
  const int left = play->Cells[0]->x();
  const int right = play->width() - (play->Cells[2]->x() + play->Cells[2]->width());
  EXPECT_LE(std::abs(left - right), 1);
}

// Training pauses while the window is open and goes on from the same cycle and the same state
// once it is closed; a trained learner is drawn with.
TEST_F(MorvelPlay, TrainingPausesWhilePlayingAndGoesOnFromTheSameCycle) {
  TForm1& form = Open();
  RunCycles(form, 6000);
  form.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
  ASSERT_TRUE(form.IdleRunning());
  QTest::qWait(20);

  tPlayWindow* play = OpenPlay(form);
  ASSERT_NE(play, nullptr);
  EXPECT_FALSE(form.IdleRunning());
  const std::int64_t cycle = form.Trainer()->Cycle();
  const std::string before = EncodeLearner(form.Trainer()->Snapshot());
  EXPECT_EQ(OpenPlay(form), play);  // the open window is brought to the front

  tPlayGame search(form.Trainer()->Snapshot());
  const auto drawn = FindPersonGame(search, tPlayGame::Draw);
  ASSERT_TRUE(drawn);
  for (int cell : *drawn) Click(*play, cell);
  EXPECT_EQ(play->Status->text(), "Draw");
  EXPECT_EQ(play->Tally->text(), "Learner wins 0, draws 1, learner losses 0");
  EXPECT_EQ(Blanks(ShownBoard(*play)), 0);
  QTest::qWait(50);
  EXPECT_EQ(form.Trainer()->Cycle(), cycle);
  EXPECT_EQ(EncodeLearner(form.Trainer()->Snapshot()), before);

  play->close();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(form.PlayWindow(), nullptr);
  EXPECT_TRUE(form.IdleRunning());
  EXPECT_TRUE(QTest::qWaitFor([&] { return form.Trainer()->Cycle() > cycle + 10; }, 5000));
  form.StopIdle();

  // Those cycles are the ones that would have followed without the games.
  std::ostringstream console;
  TForm1 uninterrupted(kSeed, console);
  uninterrupted.StopIdle();
  RunCycles(uninterrupted, form.Trainer()->Cycle());
  EXPECT_EQ(EncodeLearner(uninterrupted.Trainer()->Snapshot()),
            EncodeLearner(form.Trainer()->Snapshot()));
}

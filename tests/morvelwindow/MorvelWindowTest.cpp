// Morvel's window: its design, what it shows while training and testing, and its close.
#include <QElapsedTimer>
#include <QEvent>
#include <QFrame>
#include <QImage>
#include <QLabel>
#include <QMetaObject>
#include <QSet>
#include <QTimer>
#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "LearnerFile.h"
#include "PlayWindow.h"
#include "WindowFixture.h"

namespace {

using MorvelWindow = tMorvelWindowTest;

// The nine board labels as a board string: rows top to bottom, '.', 'C' or 'A' per cell.
std::string LabelBoard(const TForm1& form) {
  std::string board;
  for (int n = 0; n < 9; ++n) {
    if (n > 0 && n % 3 == 0) board += '/';
    QString text = form.Cells[n]->text();
    board += text == "C" ? 'C' : text == "AI" ? 'A' : text.trimmed().isEmpty() ? '.' : '?';
  }
  return board;
}

// Counts the paint events of the watched widgets and keeps the text each label had when it
// was last painted.
class tPaintLog : public QObject {
 public:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Paint) {
      ++Paints[watched];
      if (auto* label = qobject_cast<QLabel*>(watched)) PaintedText[watched] = label->text();
    }
    return QObject::eventFilter(watched, event);
  }
  std::map<QObject*, int> Paints;
  std::map<QObject*, QString> PaintedText;
};

// The form with its board output watched: each complete board drawn, and every label whose
// new text was not painted before the next label was set.
class tWatchedForm : public TForm1 {
 public:
  tWatchedForm(std::uint32_t seed, std::ostream& console) : TForm1(seed, console) {
    for (QLabel* cell : Cells) cell->installEventFilter(&Log);
  }
  void ShowCell(int label, const char* text) override {
    int paintsBefore = Log.Paints[Cells[label]];
    QString before = Cells[label]->text();
    TForm1::ShowCell(label, text);
    if (Cells[label]->text() != QString::fromLatin1(text)) ++WrongTexts;
    if (before != Cells[label]->text() &&
        (Log.Paints[Cells[label]] == paintsBefore || Log.PaintedText[Cells[label]] != text))
      ++UnpaintedChanges;
    if (label == 8)
      Boards.push_back({Trainer()->TestGame(), LabelBoard(*this), Trainer()->Board()});
  }

  struct tShown {
    int TestGame;
    std::string Labels;
    TBoard Board;
  };
  tPaintLog Log;
  std::vector<tShown> Boards;
  int WrongTexts = 0;
  int UnpaintedChanges = 0;
};

struct tPlace {
  const char* Name;
  QRect Rect;
  const char* Text;  // nullptr for a bevel
};

// The window's design: every control at its place and size, labels with their first text.
const tPlace kPlaces[] = {
    {"Bevel1", {8, 8, 161, 25}, nullptr},     {"Bevel2", {8, 40, 161, 25}, nullptr},
    {"Bevel3", {8, 72, 161, 25}, nullptr},    {"Label1", {16, 16, 41, 13}, "Subjects"},
    {"Label2", {16, 48, 26, 13}, "Cycle"},    {"Label3", {16, 80, 28, 13}, "Score"},
    {"LCycle", {96, 48, 6, 13}, "0"},         {"Lscore", {96, 80, 6, 13}, "0"},
    {"Bevel4", {8, 104, 49, 49}, nullptr},    {"Bevel5", {64, 104, 49, 49}, nullptr},
    {"Bevel6", {120, 104, 49, 49}, nullptr},  {"Bevel7", {8, 160, 49, 49}, nullptr},
    {"Bevel8", {64, 160, 49, 49}, nullptr},   {"Bevel9", {120, 160, 49, 49}, nullptr},
    {"Bevel10", {8, 216, 49, 49}, nullptr},   {"Bevel11", {64, 216, 49, 49}, nullptr},
    {"Bevel12", {120, 216, 49, 49}, nullptr}, {"Label4", {16, 112, 9, 37}, ""},
    {"Label5", {72, 112, 9, 37}, " "},        {"Label6", {128, 112, 9, 37}, " "},
    {"Label7", {16, 168, 9, 37}, " "},        {"Label8", {72, 168, 9, 37}, " "},
    {"Label9", {128, 168, 9, 37}, " "},       {"Label10", {16, 224, 9, 37}, " "},
    {"Label11", {72, 224, 9, 37}, " "},       {"Label12", {128, 224, 9, 37}, " "},
};

TEST_F(MorvelWindow, ControlsStandWhereDesignedWithTheirFirstTexts) {
  TForm1& form = Open();
  EXPECT_EQ(form.windowTitle(), "Morvel");
  EXPECT_EQ(form.font().families().value(0), "MS Sans Serif");
  EXPECT_EQ(form.font().pixelSize(), 11);

  for (const tPlace& place : kPlaces) {
    SCOPED_TRACE(place.Name);
    auto* control = form.findChild<QWidget*>(place.Name);
    ASSERT_NE(control, nullptr);
    EXPECT_EQ(control->pos(), place.Rect.topLeft());
    EXPECT_EQ(control->height(), place.Rect.height());
    if (!place.Text) {
      EXPECT_EQ(control->size(), place.Rect.size());
      continue;
    }
    auto* label = qobject_cast<QLabel*>(control);
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), place.Text);
    // Labels grow to the right with their text, from their designed width on.
    EXPECT_GE(label->width(), place.Rect.width());
    EXPECT_GE(label->width(), label->fontMetrics().horizontalAdvance(label->text()));
  }
  for (QLabel* cell : form.Cells) {
    EXPECT_EQ(cell->font().pixelSize(), 32);
    // Either mark fits inside the cell's bevel.
    EXPECT_GE(cell->width(), cell->fontMetrics().horizontalAdvance("AI"));
    EXPECT_LE(cell->x() + cell->width(), cell->x() - 8 + 48);
  }
  // Bevels and labels, the only controls: Lsubjects is the 27th. Beside them only the cells'
  // scores, empty unless the tests are watched.
  for (const QLabel* score : form.CellScores) EXPECT_EQ(score->text(), QString());
  EXPECT_EQ(form.findChildren<QLabel*>().size(), 15 + 9);
  EXPECT_EQ(form.findChildren<QFrame*>().size(), 27 + 9);
}

TEST_F(MorvelWindow, WindowKeepsItsSizeAndCarriesASmallIcon) {
  TForm1& form = Open();
  ASSERT_TRUE(ShowStopped());
  const QSize client(178, 275);
  EXPECT_EQ(form.size(), client);
  EXPECT_EQ(form.minimumSize(), client);
  EXPECT_EQ(form.maximumSize(), client);
  form.resize(400, 500);
  QTest::qWait(20);
  EXPECT_EQ(form.size(), client);

  QList<QSize> sizes = form.windowIcon().availableSizes();
  ASSERT_EQ(sizes.size(), 1);
  EXPECT_EQ(sizes[0], QSize(32, 32));
  QImage icon = form.windowIcon().pixmap(32, 32).toImage();
  QSet<QRgb> colours;
  for (int y = 0; y < icon.height(); ++y)
    for (int x = 0; x < icon.width(); ++x) colours.insert(icon.pixel(x, y));
  EXPECT_LE(colours.size(), 16);
  EXPECT_GE(colours.size(), 2);
}

TEST_F(MorvelWindow, CreationShowsTheSubjectsAndWritesTheFirstLine) {
  TForm1& form = Open();
  const tTrainer& trainer = *form.Trainer();
  EXPECT_EQ(Console.str(), "Making new subjects...Done!\n");
  int subjects = static_cast<int>(trainer.Subjects().size());
  EXPECT_GE(subjects, 28);
  EXPECT_LE(subjects, 8028);
  EXPECT_EQ(form.Lsubjects->text(), QString::number(subjects));
  EXPECT_EQ(trainer.Cycle(), 0);
  EXPECT_TRUE(form.IdleRunning());
}

TEST_F(MorvelWindow, TrainingLeavesTheBoardAloneAndEachTestEndsWithItsScore) {
  tWatchedForm& form = Open<tWatchedForm>();
  RunCycles(form, 1);
  EXPECT_EQ(form.LCycle->text(), "1");
  for (std::int64_t cycle = 2; cycle < 120; ++cycle) {
    RunCycles(form, cycle);
    ASSERT_EQ(form.Lscore->text(), "0") << cycle;
  }
  EXPECT_TRUE(form.Boards.empty());
  EXPECT_EQ(LabelBoard(form), ".../.../...");

  // Three tests: each score line matches the label and the trainer's count.
  std::string expectedConsole = "Making new subjects...Done!\n";
  for (int test = 1; test <= 3; ++test) {
    const std::int64_t trigger = 120 * test;
    RunCycles(form, trigger);
    while (form.Trainer()->Testing()) RunCycles(form, form.Trainer()->Cycle() + 1);
    ASSERT_LT(form.Trainer()->Cycle(), trigger + 120);
    QString losses = QString::number(form.Trainer()->Score());
    EXPECT_EQ(form.Lscore->text(), "0/" + losses);
    expectedConsole += "Total score in 10 games: 0 - " + losses.toStdString() + "\n";
    EXPECT_EQ(Console.str(), expectedConsole);
  }
}

TEST_F(MorvelWindow, TestGamesAreDrawnLabelByLabelOnTheRightCells) {
  tWatchedForm& form = Open<tWatchedForm>();
  ASSERT_TRUE(ShowStopped());
  RunCycles(form, 360);

  ASSERT_FALSE(form.Boards.empty());
  EXPECT_EQ(form.WrongTexts, 0);
  EXPECT_EQ(form.UnpaintedChanges, 0);
  for (const auto& shown : form.Boards) ASSERT_EQ(shown.Labels, BoardString(shown.Board));

  // Odd test games open with the opponent's mark in the centre alone; even ones with the
  // learner's first mark.
  std::map<int, std::string> firstBoard;
  for (const auto& shown : form.Boards)
    if (shown.TestGame >= 1) firstBoard.emplace(shown.TestGame, shown.Labels);
  ASSERT_EQ(firstBoard.size(), 10u);
  for (const auto& [game, labels] : firstBoard) {
    SCOPED_TRACE(game);
    if (game % 2 == 1) {
      EXPECT_EQ(labels, ".../.C./...");
      EXPECT_EQ(form.Cells[4]->objectName(), "Label8");
    } else {
      EXPECT_EQ(std::count(labels.begin(), labels.end(), 'A'), 1);
      EXPECT_EQ(std::count(labels.begin(), labels.end(), 'C'), 0);
    }
  }
}

// The cycle count is shown at screen rate, not at cycle rate, and catches up within a frame.
TEST_F(MorvelWindow, CycleCountRepaintsNoFasterThanAScreen) {
  TForm1& form = Open();
  tPaintLog log;
  form.LCycle->installEventFilter(&log);
  form.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
  QElapsedTimer clock;
  clock.start();
  const std::int64_t firstCycle = form.Trainer()->Cycle();
  QTest::qWait(500);
  form.StopIdle();
  const double frames = static_cast<double>(clock.elapsed()) / TForm1::kCycleFrameMs;
  const std::int64_t cycles = form.Trainer()->Cycle() - firstCycle;
  EXPECT_LE(log.Paints[form.LCycle], frames + 3);
  EXPECT_GT(cycles, 2 * log.Paints[form.LCycle]);
  QTest::qWait(3 * TForm1::kCycleFrameMs);
  EXPECT_EQ(form.LCycle->text(), QString::number(form.Trainer()->Cycle()));
}

// A close that arrives while cycles run ends the event loop promptly, and the form then frees
// the trainer's tables and subjects.
TEST_F(MorvelWindow, CloseDuringTrainingEndsTheLoopWithinATenthOfASecond) {
  TForm1& form = Open();
  form.show();
  QElapsedTimer clock;
  qint64 postedAt = -1;
  std::int64_t cyclesAtClose = 0;
  QTimer::singleShot(300, &form, [&] {
    cyclesAtClose = form.Trainer()->Cycle();
    postedAt = clock.elapsed();
    QMetaObject::invokeMethod(&form, &QWidget::close, Qt::QueuedConnection);
  });
  clock.start();
  ASSERT_EQ(RunEventLoop(5000), 0);
  const qint64 closeMs = clock.elapsed() - postedAt;
  ASSERT_GE(postedAt, 0);
  EXPECT_LT(closeMs, 100);
  EXPECT_GT(cyclesAtClose, 0);
  EXPECT_FALSE(form.isVisible());

  form.FormDestroy();
  EXPECT_EQ(form.Trainer(), nullptr);
  EXPECT_FALSE(form.IdleRunning());
  Form.reset();
}

const QString kWatch = QStringLiteral("Watch the tests");

// The form with the time each cycle began and whether it showed the board; its pause after a
// watched move can be shortened, so that a whole test is watched in a moment.
class tTimedForm : public TForm1 {
 public:
  tTimedForm(std::uint32_t seed, std::ostream& console) : TForm1(seed, console) { Clock.start(); }
  void ShowCycle(std::int64_t cycle) override {
    Cycles.push_back({cycle, Clock.nsecsElapsed(), false});
    TForm1::ShowCycle(cycle);
  }
  void ShowCell(int label, const char* text) override {
    if (!Cycles.empty()) Cycles.back().Shown = true;
    TForm1::ShowCell(label, text);
  }
  void SetWatchPauseMs(int ms) { WatchPause.setInterval(ms); }
  // The shown cycles that began since the given time.
  int ShownSince(qint64 ns) const {
    return static_cast<int>(std::count_if(Cycles.begin(), Cycles.end(), [&](const tCycle& cycle) {
      return cycle.StartNs >= ns && cycle.Shown;
    }));
  }

  struct tCycle {
    std::int64_t Number;
    qint64 StartNs;
    bool Shown;
  };
  QElapsedTimer Clock;
  std::vector<tCycle> Cycles;
};

TEST_F(MorvelWindow, WatchTheTestsIsAMenuEntryWhoseCheckShowsTheState) {
  TForm1& form = Open();
  ASSERT_TRUE(ShowStopped());
  for (bool watching : {false, true, false}) {
    SCOPED_TRACE(watching);
    QMenu* menu = RightClick(form, form.Cells[4]);
    ASSERT_NE(menu, nullptr);
    QAction* watch = menu->actions().value(4);
    ASSERT_NE(watch, nullptr);
    EXPECT_EQ(watch->text(), kWatch);
    EXPECT_TRUE(watch->isCheckable());
    EXPECT_EQ(watch->isChecked(), watching);
    EXPECT_EQ(form.WatchingTests(), watching);
    ClickEntry(menu, kWatch);
  }
  EXPECT_FALSE(form.IdleRunning());
}

const QString kPause = QStringLiteral("Pause training\tSpace");

// Whether the form's menu shows "Pause training" checked.
bool PauseChecked(TForm1& form) {
  QMenu* menu = RightClick(form, &form);
  bool checked = false;
  for (QAction* action : menu ? menu->actions() : QList<QAction*>())
    if (action->text() == kPause) checked = action->isCheckable() && action->isChecked();
  if (menu) menu->close();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  return checked;
}

// Paused from the start, as the program's start option leaves it, no cycle runs. Then paused and
// resumed from the menu again and again, in training and in watched tests alike: no cycle runs and
// no move is shown while it is paused, each resume goes on from the same cycle, and the run prints
// and learns what a run that was never paused does.
TEST_F(MorvelWindow, PauseTrainingHoldsTheCyclesAndChangesNothingElse) {
  constexpr int kPauseMs = 20;
  constexpr int kToggleMs = 45;
  constexpr std::int64_t kLast = tTrainer::kTestEvery + 60;
  tTimedForm& form = Open<tTimedForm>();
  form.SetTrainingPaused(true);
  EXPECT_TRUE(form.TrainingPaused());
  form.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
  QTest::qWait(100);
  EXPECT_EQ(form.Trainer()->Cycle(), 0);
  EXPECT_FALSE(form.IdleRunning());
  EXPECT_TRUE(PauseChecked(form));

  form.SetWatchPauseMs(kPauseMs);
  Choose(form, kWatch);
  form.EndAfterCycle(kLast);
  Choose(form, kPause);
  EXPECT_FALSE(form.TrainingPaused());
  EXPECT_TRUE(form.IdleRunning());

  // Paused in turns while the run goes on; each pause is checked when it ends.
  int pauses = 0;
  int failures = 0;
  std::int64_t pausedAt = 0;
  QStringList pausedBoard;
  const auto board = [&] {
    QStringList texts;
    for (const tAutoSizeLabel* cell : form.Cells) texts << cell->text();
    return texts;
  };
  QTimer toggle;
  QObject::connect(&toggle, &QTimer::timeout, [&] {
    if (!form.TrainingPaused()) {
      Choose(form, kPause);
      pausedAt = form.Trainer()->Cycle();
      pausedBoard = board();
      failures += !form.TrainingPaused() || form.IdleRunning();
      return;
    }
    ++pauses;
    failures += form.Trainer()->Cycle() != pausedAt || board() != pausedBoard ||
                form.IdleRunning() || !PauseChecked(form);
    Choose(form, kPause);
    failures += form.TrainingPaused() || !form.IdleRunning();
  });
  toggle.start(kToggleMs);
  ASSERT_EQ(RunEventLoop(30000), 0);
  toggle.stop();
  EXPECT_EQ(failures, 0);
  EXPECT_GE(pauses, 5);
  ASSERT_EQ(form.Trainer()->Cycle(), kLast);
  for (std::size_t n = 0; n < form.Cycles.size(); ++n)
    ASSERT_EQ(form.Cycles[n].Number, static_cast<std::int64_t>(n + 1));

  std::ostringstream console;
  TForm1 unpaused(kSeed, console);
  unpaused.StopIdle();
  RunCycles(unpaused, kLast);
  EXPECT_EQ(Console.str(), console.str());
  EXPECT_TRUE(EncodeLearner(form.Trainer()->Snapshot()) ==
              EncodeLearner(unpaused.Trainer()->Snapshot()));
}

// The play window holds training while it is open, and the user's pause holds it apart from that:
// training runs once neither holds it, and closing the play window never ends the user's pause.
TEST_F(MorvelWindow, PauseTrainingAndThePlayWindowEachHoldTrainingUntilBothLetGo) {
  const struct {
    const char* Name;
    bool PausedBefore;   // paused from the menu before the play window opens
    bool ToggledInPlay;  // the pause entry chosen while it is open
    bool RunsAfter;      // training runs once it is closed
  } cases[] = {
      {"running, left alone", false, false, true},
      {"running, paused while playing", false, true, false},
      {"paused, left alone", true, false, false},
      {"paused, resumed while playing", true, true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    TForm1& form = Open();
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    QTest::qWait(20);
    if (c.PausedBefore) Choose(form, kPause);
    Choose(form, QStringLiteral("Play against the learner"));
    tPlayWindow* play = form.PlayWindow();
    ASSERT_NE(play, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(play));
    if (c.ToggledInPlay) Choose(form, kPause);
    EXPECT_EQ(form.TrainingPaused(), c.PausedBefore != c.ToggledInPlay);
    const std::int64_t cycle = form.Trainer()->Cycle();
    QTest::qWait(30);
    EXPECT_FALSE(form.IdleRunning());
    EXPECT_EQ(form.Trainer()->Cycle(), cycle);

    play->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(form.IdleRunning(), c.RunsAfter);
    EXPECT_EQ(PauseChecked(form), !c.RunsAfter);
    QTest::qWait(30);
    EXPECT_EQ(form.Trainer()->Cycle() > cycle, c.RunsAfter);
    // The pause that was left ends from the menu, from the same cycle.
    if (!c.RunsAfter) {
      EXPECT_EQ(form.Trainer()->Cycle(), cycle);
      Choose(form, kPause);
      EXPECT_TRUE(form.IdleRunning());
      EXPECT_TRUE(QTest::qWaitFor([&] { return form.Trainer()->Cycle() > cycle; }, 1000));
    }
    form.StopIdle();
  }
}

// The marks on the board labels, as a person reads them.
int Marks(const TForm1& form) {
  int marks = 0;
  for (const tAutoSizeLabel* cell : form.Cells) marks += cell->text().trimmed().isEmpty() ? 0 : 1;
  return marks;
}

// At the real pause, two seconds of a watched test show the board change four to six times, each
// change one move: one more mark, or the first mark of a new game. Turned off, the rest of the
// test follows within a second.
TEST_F(MorvelWindow, WatchedTestShowsOneMovePerPauseAndFullSpeedReturnsWhenTurnedOff) {
  tTimedForm& form = Open<tTimedForm>();
  ASSERT_TRUE(ShowStopped());
  RunCycles(form, tTrainer::kTestEvery - 1);
  Choose(form, kWatch);
  ASSERT_TRUE(form.WatchingTests());
  QStringList board;
  for (const tAutoSizeLabel* cell : form.Cells) board << cell->text();
  int marks = Marks(form);
  std::vector<qint64> changes;
  QElapsedTimer clock;
  clock.start();
  form.StartIdle();
  while (clock.elapsed() < 2000) {
    QTest::qWait(5);
    QStringList now;
    for (const tAutoSizeLabel* cell : form.Cells) now << cell->text();
    if (now == board) continue;
    changes.push_back(clock.elapsed());
    const int nowMarks = Marks(form);
    EXPECT_TRUE(nowMarks == marks + 1 || nowMarks == 1)
        << marks << " marks, then " << nowMarks << ": " << qPrintable(now.join('|'));
    board = now;
    marks = nowMarks;
  }
  EXPECT_GE(changes.size(), 4u);
  EXPECT_LE(changes.size(), 2000u / TForm1::kWatchMoveMs + 1);
  for (std::size_t n = 1; n < changes.size(); ++n)
    EXPECT_GE(changes[n] - changes[n - 1], TForm1::kWatchMoveMs - 20) << "change " << n;
  ASSERT_TRUE(form.Trainer()->Testing());

  Choose(form, kWatch);
  EXPECT_FALSE(form.WatchingTests());
  const qint64 off = form.Clock.nsecsElapsed();
  EXPECT_TRUE(QTest::qWaitFor([&] { return !form.Trainer()->TestLosses().empty(); }, 1000));
  EXPECT_GT(form.ShownSince(off), 10);
  form.StopIdle();
}

// Watched with a short pause, every cycle that showed the board is followed by the pause and no
// other is; the run prints and learns what it would have unwatched, and still ends at its limit.
TEST_F(MorvelWindow, WatchingPausesAfterTestMovesOnlyAndChangesNothingElse) {
  constexpr int kPauseMs = 20;
  constexpr std::int64_t kLast = 2 * tTrainer::kTestEvery + 60;
  tTimedForm& form = Open<tTimedForm>();
  ASSERT_TRUE(ShowStopped());
  form.SetWatchPauseMs(kPauseMs);
  Choose(form, kWatch);
  form.EndAfterCycle(kLast);
  form.StartIdle();
  ASSERT_EQ(RunEventLoop(30000), 0);
  EXPECT_FALSE(form.isVisible());
  ASSERT_EQ(form.Cycles.size(), static_cast<std::size_t>(kLast));

  int shown = 0;
  qint64 trainingNs = 0;
  for (std::size_t n = 1; n < form.Cycles.size(); ++n) {
    const auto& before = form.Cycles[n - 1];
    ASSERT_EQ(form.Cycles[n].Number, before.Number + 1);
    const qint64 gap = form.Cycles[n].StartNs - before.StartNs;
    if (before.Shown) {
      ++shown;
      EXPECT_GE(gap, kPauseMs * 1000000LL) << "after cycle " << before.Number;
    } else {
      trainingNs += gap;
    }
  }
  // Two whole tests of ten games.
  EXPECT_GE(shown, 2 * 10 * 3);
  const std::size_t training = form.Cycles.size() - 1 - shown;
  EXPECT_LT(trainingNs, static_cast<qint64>(training) * kPauseMs * 1000000LL / 4);

  std::ostringstream console;
  TForm1 unwatched(kSeed, console);
  unwatched.StopIdle();
  RunCycles(unwatched, kLast);
  EXPECT_EQ(Console.str(), console.str());
  EXPECT_EQ(form.Trainer()->TestLosses().size(), 2u);
  EXPECT_TRUE(EncodeLearner(form.Trainer()->Snapshot()) ==
              EncodeLearner(unwatched.Trainer()->Snapshot()));
}

// A close during a watched move's pause ends the event loop at once, and no cycle follows.
TEST_F(MorvelWindow, CloseWhileWatchingEndsTheLoopWithinATenthOfASecond) {
  tTimedForm& form = Open<tTimedForm>();
  ASSERT_TRUE(ShowStopped());
  RunCycles(form, tTrainer::kTestEvery - 1);
  Choose(form, kWatch);
  form.StartIdle();
  QElapsedTimer clock;
  qint64 postedAt = -1;
  std::int64_t cyclesAtClose = 0;
  QTimer::singleShot(TForm1::kWatchMoveMs + TForm1::kWatchMoveMs / 2, &form, [&] {
    cyclesAtClose = form.Trainer()->Cycle();
    postedAt = clock.elapsed();
    QMetaObject::invokeMethod(&form, &QWidget::close, Qt::QueuedConnection);
  });
  clock.start();
  ASSERT_EQ(RunEventLoop(5000), 0);
  ASSERT_GE(postedAt, 0);
  EXPECT_LT(clock.elapsed() - postedAt, 100);
  EXPECT_FALSE(form.isVisible());
  EXPECT_FALSE(form.IdleRunning());
  // The test's first cycle, or its second when the first showed a single position.
  EXPECT_GE(cyclesAtClose, tTrainer::kTestEvery);
  EXPECT_LE(cyclesAtClose, tTrainer::kTestEvery + 1);
  QTest::qWait(2 * TForm1::kWatchMoveMs);
  EXPECT_EQ(form.Trainer()->Cycle(), cyclesAtClose);
}

// The play window pauses a watched run as any run; closed, the run goes on watched.
TEST_F(MorvelWindow, PlayWindowPausesAWatchedRunThatResumesWatched) {
  constexpr int kPauseMs = 50;
  tTimedForm& form = Open<tTimedForm>();
  ASSERT_TRUE(ShowStopped());
  form.SetWatchPauseMs(kPauseMs);
  RunCycles(form, tTrainer::kTestEvery);
  Choose(form, kWatch);
  form.StartIdle();
  QTest::qWait(kPauseMs / 2);
  ASSERT_TRUE(form.IdleRunning());
  Choose(form, QStringLiteral("Play against the learner"));
  tPlayWindow* play = form.PlayWindow();
  ASSERT_NE(play, nullptr);
  EXPECT_FALSE(form.IdleRunning());
  const std::int64_t cycle = form.Trainer()->Cycle();
  QTest::qWait(3 * kPauseMs);
  EXPECT_EQ(form.Trainer()->Cycle(), cycle);

  play->close();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(form.IdleRunning());
  EXPECT_TRUE(form.WatchingTests());
  const qint64 resumed = form.Clock.nsecsElapsed();
  QElapsedTimer waited;
  waited.start();
  // Paced still: moves come again, at most one per pause, the first at once. A slow build (the
  // sanitizers) may show fewer in a given time, never more.
  ASSERT_TRUE(QTest::qWaitFor([&] { return form.ShownSince(resumed) >= 2; }, 10000));
  const qint64 waitedMs = waited.elapsed();
  form.StopIdle();
  EXPECT_LE(form.ShownSince(resumed), waitedMs / kPauseMs + 1 + 1);
  QMenu* menu = RightClick(form, &form);
  ASSERT_NE(menu, nullptr);
  EXPECT_TRUE(menu->actions().value(4)->isChecked());
  menu->close();
}

}  // namespace

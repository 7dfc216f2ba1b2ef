// The window's run control: the pause and step keys, "Run to cycle…" and "Restart with seed…".
// Each leaves the console and the learner as a run that nobody controlled leaves them.
#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QStringList>
#include <QTimer>
#include <deque>
#include <functional>
#include <sstream>
#include <string>

#include "ExplainPanel.h"
#include "LearnerFile.h"
#include "PlayWindow.h"
#include "WindowFixture.h"

namespace {

using MorvelRunControl = tMorvelWindowTest;

const QString kPause = QStringLiteral("Pause training\tSpace");
const QString kStep = QStringLiteral("Step one cycle\t.");
const QString kRunTo = QStringLiteral("Run to cycle\u2026");
const QString kRestart = QStringLiteral("Restart with seed\u2026");

// The form with its number dialogs answered from a script and its error boxes kept.
class tScriptedForm : public TForm1 {
 public:
  tScriptedForm(std::uint32_t seed, std::ostream& console) : TForm1(seed, console) {}
  QString AskNumber(const QString& title, const QString&, const QString& initial) override {
    Asked << title + ": " + initial;
    if (Answers.empty()) return QString();
    const QString answer = Answers.front();
    Answers.pop_front();
    return answer;
  }
  void ShowLearnerError(const QString& text) override { Errors << text; }
  std::deque<QString> Answers;
  QStringList Asked, Errors;
};

// The console and learner file of a run from seed that nobody controlled, up to cycle.
struct tPlainRun {
  std::string Console;
  std::string Learner;
};
tPlainRun PlainRun(std::uint32_t seed, std::int64_t cycle) {
  std::ostringstream console;
  TForm1 plain(seed, console);
  plain.StopIdle();
  RunCycles(plain, cycle);
  return {console.str(), EncodeLearner(plain.Trainer()->Snapshot())};
}

std::int64_t CycleOf(const TForm1& form) {
  return form.Trainer()->Cycle();
}

QString OriginEntry(TForm1& form) {
  QMenu* menu = RightClick(form, &form);
  QString text;
  for (QAction* action : menu->actions())
    if (action->objectName() == QStringLiteral("Origin")) text = action->text();
  menu->close();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  return text;
}

// Space pauses and resumes, a held space toggles once, the period steps one cycle (held, once per
// repeat), and "Run to cycle…" runs on and pauses at the cycle typed, refusing what is no cycle
// ahead. Then the console and the learner are those of a plain run to the same cycle.
TEST_F(MorvelRunControl, KeysAndRunToCycleLeaveTheRunAsAnUncontrolledOne) {
  tScriptedForm& form = Open<tScriptedForm>();
  form.show();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
  QTest::qWait(20);
  QTest::keyClick(&form, Qt::Key_Space);
  ASSERT_TRUE(form.TrainingPaused());
  EXPECT_FALSE(form.IdleRunning());
  const std::int64_t paused = CycleOf(form);
  QTest::qWait(30);
  EXPECT_EQ(CycleOf(form), paused);

  for (int k = 0; k < 3; ++k) QTest::keyClick(&form, Qt::Key_Period);
  EXPECT_EQ(CycleOf(form), paused + 3);
  // A held period: the press and its repeats, one step each.
  for (bool repeat : {false, true, true, true}) {
    QTest::simulateEvent(&form, true, Qt::Key_Period, {}, QStringLiteral("."), repeat);
    EXPECT_TRUE(form.TrainingPaused());
  }
  QTest::simulateEvent(&form, false, Qt::Key_Period, {}, QStringLiteral("."), false);
  EXPECT_EQ(CycleOf(form), paused + 7);
  // A held space resumes once; its repeats leave training running.
  for (bool repeat : {false, true, true, true, true}) {
    QTest::simulateEvent(&form, true, Qt::Key_Space, {}, QStringLiteral(" "), repeat);
    EXPECT_FALSE(form.TrainingPaused());
  }
  QTest::simulateEvent(&form, false, Qt::Key_Space, {}, QStringLiteral(" "), false);
  EXPECT_TRUE(form.IdleRunning());
  QTest::qWait(20);
  QTest::keyClick(&form, Qt::Key_Space);
  ASSERT_TRUE(form.TrainingPaused());

  const std::int64_t target = CycleOf(form) + 2 * tTrainer::kTestEvery + 7;
  const struct {
    QString Answer;
    QString Error;  // empty for none
  } answers[] = {
      {QStringLiteral("12x"),
       QStringLiteral("Run to cycle needs a whole number from 0 to 9223372036854775807, not "
                      "\"12x\".")},
      {QStringLiteral("-5"),
       QStringLiteral("Run to cycle needs a whole number from 0 to 9223372036854775807, not "
                      "\"-5\".")},
      {QStringLiteral("3"),
       QStringLiteral("Cycle 3 has passed: the learner is at cycle %1.").arg(CycleOf(form))},
      {QString(), QString()},  // cancelled
  };
  for (const auto& a : answers) {
    form.Answers = {a.Answer};
    form.Errors.clear();
    Choose(form, kRunTo);
    EXPECT_EQ(form.Errors, a.Error.isEmpty() ? QStringList() : QStringList{a.Error});
    EXPECT_TRUE(form.TrainingPaused());
  }
  EXPECT_EQ(form.Asked.back(),
            QStringLiteral("Run to cycle: %1").arg(CycleOf(form) + tTrainer::kTestEvery));
  form.Answers = {QStringLiteral(" %1 ").arg(target)};
  Choose(form, kRunTo);
  EXPECT_FALSE(form.TrainingPaused());
  ASSERT_TRUE(QTest::qWaitFor([&] { return form.TrainingPaused(); }, 20000));
  EXPECT_EQ(CycleOf(form), target);
  EXPECT_FALSE(form.IdleRunning());
  Choose(form, kStep);
  EXPECT_EQ(CycleOf(form), target + 1);

  const tPlainRun plain = PlainRun(kSeed, target + 1);
  EXPECT_EQ(Console.str(), plain.Console);
  EXPECT_TRUE(EncodeLearner(form.Trainer()->Snapshot()) == plain.Learner);
  EXPECT_EQ(OriginEntry(form), QStringLiteral("Seed %1").arg(kSeed));

  // Stepped to a cycle, the learner of that cycle is played, and training stays paused there.
  tPlayGame expected(form.Trainer()->Snapshot());
  expected.Play(4);
  Choose(form, QStringLiteral("Play against the learner"));
  tPlayWindow* play = form.PlayWindow();
  ASSERT_NE(play, nullptr);
  QTest::mouseClick(play->Cells[4], Qt::LeftButton);
  EXPECT_EQ(play->Game().Board(), expected.Board());
  play->close();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(form.TrainingPaused());
  EXPECT_FALSE(form.IdleRunning());
  EXPECT_EQ(CycleOf(form), target + 1);
}

// A restart grows a new learner from the seed typed, paused or running as before; the console from
// the restart on and the learner are those of a plain run from that seed, and the learner can be
// played at once.
TEST_F(MorvelRunControl, RestartWithSeedRunsAsARunStartedWithThatSeed) {
  constexpr std::uint32_t kOther = 77;
  tScriptedForm& form = Open<tScriptedForm>();
  ASSERT_TRUE(ShowStopped());
  RunCycles(form, 150);
  const std::string before = Console.str();
  QTest::keyClick(&form, Qt::Key_Space);
  ASSERT_TRUE(form.TrainingPaused());

  form.Answers = {QStringLiteral("4294967296")};
  Choose(form, kRestart);
  EXPECT_EQ(form.Errors, QStringList{QStringLiteral(
                             "Restart with seed needs a whole number from 0 to 4294967295, not "
                             "\"4294967296\".")});
  EXPECT_EQ(CycleOf(form), 150);
  form.Answers = {QString::number(kOther)};
  Choose(form, kRestart);
  EXPECT_EQ(form.Asked.back(), QStringLiteral("Restart with seed: %1").arg(kSeed));
  EXPECT_EQ(CycleOf(form), 0);
  EXPECT_TRUE(form.TrainingPaused());
  EXPECT_FALSE(form.IdleRunning());
  EXPECT_EQ(form.Lscore->text(), QStringLiteral("0"));
  EXPECT_EQ(OriginEntry(form), QStringLiteral("Seed %1").arg(kOther));

  // The new learner, untrained, is played at once: it takes the first empty cell.
  Choose(form, QStringLiteral("Play against the learner"));
  tPlayWindow* play = form.PlayWindow();
  ASSERT_NE(play, nullptr);
  QTest::mouseClick(play->Cells[4], Qt::LeftButton);
  EXPECT_EQ(play->Cells[0]->text(), QStringLiteral("AI"));
  play->close();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(form.TrainingPaused());

  form.Answers = {QStringLiteral("400")};
  Choose(form, kRunTo);
  ASSERT_TRUE(QTest::qWaitFor([&] { return form.TrainingPaused(); }, 20000));
  ASSERT_EQ(CycleOf(form), 400);
  const tPlainRun plain = PlainRun(kOther, 400);
  EXPECT_EQ(Console.str(), before + plain.Console);
  EXPECT_TRUE(EncodeLearner(form.Trainer()->Snapshot()) == plain.Learner);
}

// The keys meet the play window and an open menu: in the play window they work the training as
// in the main window and leave the game alone; with the menu open they are the menu's.
TEST_F(MorvelRunControl, KeysInThePlayWindowAndWithTheMenuOpen) {
  tScriptedForm& form = Open<tScriptedForm>();
  ASSERT_TRUE(ShowStopped());
  RunCycles(form, 130);
  Choose(form, QStringLiteral("Play against the learner"));
  tPlayWindow* play = form.PlayWindow();
  ASSERT_NE(play, nullptr);
  ASSERT_TRUE(QTest::qWaitForWindowActive(play));
  QTest::mouseClick(play->Cells[4], Qt::LeftButton);
  const QString status = play->Status->text();
  QTest::keyClick(play, Qt::Key_Space);
  EXPECT_TRUE(form.TrainingPaused());
  QTest::keyClick(play, Qt::Key_Period);
  EXPECT_EQ(CycleOf(form), 131);
  EXPECT_EQ(play->Status->text(), status);
  EXPECT_EQ(play->Game().Game(), 1);
  QTest::keyClick(play, Qt::Key_Space);
  EXPECT_FALSE(form.TrainingPaused());
  EXPECT_FALSE(form.IdleRunning());  // the play window still holds training
  play->close();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  form.StopIdle();

  QMenu* menu = RightClick(form, &form);
  ASSERT_NE(menu, nullptr);
  const std::int64_t cycle = CycleOf(form);
  QTest::keyClick(menu, Qt::Key_Period);
  QTest::keyClick(menu, Qt::Key_Space);
  EXPECT_EQ(CycleOf(form), cycle);
  EXPECT_FALSE(form.TrainingPaused());
  if (menu) menu->close();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

  const tPlainRun plain = PlainRun(kSeed, cycle);
  EXPECT_EQ(Console.str(), plain.Console);
  EXPECT_TRUE(EncodeLearner(form.Trainer()->Snapshot()) == plain.Learner);
}

// Runs act on the next modal dialog once it is open, as a user at the keyboard would.
void WhenModal(std::function<void(QWidget*)> act, int triesLeft = 500) {
  QTimer::singleShot(10, [act = std::move(act), triesLeft]() mutable {
    if (QWidget* dialog = QApplication::activeModalWidget())
      act(dialog);
    else if (triesLeft > 0)
      WhenModal(std::move(act), triesLeft - 1);
  });
}

// The keys meet the real number dialog and the error box: typed into the dialog they are its
// text, and in the error box the space presses its default button; training stays as it was.
TEST_F(MorvelRunControl, KeysInTheNumberDialogAndTheErrorBoxAreTheirs) {
  TForm1& form = Open();
  ASSERT_TRUE(ShowStopped());
  RunCycles(form, 50);
  QTest::keyClick(&form, Qt::Key_Space);
  ASSERT_TRUE(form.TrainingPaused());
  QString typed;
  bool boxClosedBySpace = false;
  WhenModal([&](QWidget* dialog) {
    auto* box = dialog->findChild<QLineEdit*>();
    ASSERT_NE(box, nullptr);
    box->selectAll();
    QTest::keyClicks(box, QStringLiteral("1. 2."));
    typed = box->text();
    // The number refused shows an error box, which the space bar closes by its OK button.
    WhenModal([&](QWidget* error) {
      ASSERT_NE(qobject_cast<QMessageBox*>(error), nullptr);
      QTest::keyClick(error->focusWidget() ? error->focusWidget() : error, Qt::Key_Space);
      boxClosedBySpace = !error->isVisible();
      if (error->isVisible()) static_cast<QDialog*>(error)->reject();
    });
    QTest::keyClick(box, Qt::Key_Return);
  });
  Choose(form, kRunTo);
  EXPECT_EQ(typed, QStringLiteral("1. 2."));
  EXPECT_TRUE(boxClosedBySpace);
  EXPECT_TRUE(form.TrainingPaused());
  EXPECT_EQ(CycleOf(form), 50);
  // Back in the window the keys are the run's again.
  QTest::keyClick(&form, Qt::Key_Period);
  EXPECT_EQ(CycleOf(form), 51);
}

// A restart keeps the opponent the run was started with.
TEST_F(MorvelRunControl, RestartKeepsTheOpponent) {
  tScriptedForm& form = Open<tScriptedForm>();
  ASSERT_TRUE(ShowStopped());
  form.SetTieBreak(tTieBreak::RandomBest);
  form.Answers = {QStringLiteral("5")};
  Choose(form, kRestart);
  ASSERT_EQ(CycleOf(form), 0);
  EXPECT_EQ(form.Trainer()->TieBreakOf(), tTieBreak::RandomBest);
}

}  // namespace

// Controls used while a watched test game is on the board, its positions still waiting: the
// period shows the newest at once, and a restart drops them and shows the new learner's board;
// the console and the learner are still those of plain runs.
TEST_F(MorvelRunControl, StepAndRestartWhileAWatchedTestIsShowing) {
  struct tWatchedForm : tScriptedForm {
    using tScriptedForm::tScriptedForm;
    void SetWatchPauseMs(int ms) { WatchPause.setInterval(ms); }
  };
  tWatchedForm& form = Open<tWatchedForm>();
  ASSERT_TRUE(ShowStopped());
  form.SetWatchPauseMs(60000);  // a position stays until a control moves on
  RunCycles(form, tTrainer::kTestEvery);
  Choose(form, QStringLiteral("Watch the tests"));
  form.StartIdle();
  ASSERT_TRUE(QTest::qWaitFor([&] { return form.Trainer()->TestGame() > 0; }, 20000));
  ASSERT_TRUE(form.IdleRunning());  // a test position waits out its pause
  const std::int64_t watched = CycleOf(form);

  QTest::keyClick(&form, Qt::Key_Period);
  EXPECT_TRUE(form.TrainingPaused());
  EXPECT_EQ(CycleOf(form), watched + 1);
  EXPECT_FALSE(form.IdleRunning());
  // The board shows the position the step left.
  QStringList shown, wanted;
  for (int n = 0; n < 9; ++n) {
    shown << form.Cells[n]->text();
    wanted << QString::fromLatin1(MarkText(form.Trainer()->Board()[CellToIndex(n)]));
  }
  EXPECT_EQ(shown, wanted);
  const tPlainRun stepped = PlainRun(kSeed, watched + 1);
  EXPECT_EQ(Console.str(), stepped.Console);

  QTest::keyClick(&form, Qt::Key_Space);
  ASSERT_TRUE(
      QTest::qWaitFor([&] { return form.IdleRunning() && CycleOf(form) > watched + 1; }, 20000));
  const std::string before = Console.str();
  form.Answers = {QStringLiteral("77")};
  Choose(form, kRestart);
  ASSERT_EQ(CycleOf(form), 0);
  for (int n = 0; n < 9; ++n) EXPECT_EQ(form.Cells[n]->text().trimmed(), QString()) << n;
  form.Answers = {QStringLiteral("300")};
  Choose(form, kRunTo);
  form.SetWatchPauseMs(1);
  ASSERT_TRUE(QTest::qWaitFor([&] { return form.TrainingPaused(); }, 60000));
  ASSERT_EQ(CycleOf(form), 300);
  const tPlainRun plain = PlainRun(77, 300);
  EXPECT_EQ(Console.str(), before + plain.Console);
  EXPECT_TRUE(EncodeLearner(form.Trainer()->Snapshot()) == plain.Learner);
}

// An explanation window that explained a cell of the running learner is emptied once that
// learner is replaced by a restart: it would tell of a learner that is gone.
TEST_F(MorvelRunControl, RestartEmptiesTheExplanationOfTheLearnerReplaced) {
  tScriptedForm& form = Open<tScriptedForm>();
  ASSERT_TRUE(ShowStopped());
  RunCycles(form, 2 * tTrainer::kTestEvery - 1);
  Choose(form, QStringLiteral("Watch the tests"));
  QTest::keyClick(&form, Qt::Key_Space);
  int chosen = -1;
  for (int step = 0; step < 40 && chosen < 0; ++step) {
    QTest::keyClick(&form, Qt::Key_Period);
    for (int n = 0; n < 9; ++n)
      if (form.CellScores[n]->text().endsWith(QLatin1Char('*'))) chosen = n;
  }
  ASSERT_GE(chosen, 0);
  QTest::mouseClick(form.windowHandle(), Qt::LeftButton, {},
                    form.CellBevels[chosen]->geometry().center());
  tExplainPanel* panel = form.ExplainWindow();
  ASSERT_NE(panel, nullptr);
  ASSERT_FALSE(panel->Text().isEmpty());

  form.Answers = {QStringLiteral("77")};
  Choose(form, kRestart);
  ASSERT_EQ(CycleOf(form), 0);
  EXPECT_TRUE(panel->Text().isEmpty());
  EXPECT_EQ(panel->Cell(), -1);
  EXPECT_FALSE(panel->CopyButton->isEnabled());
}

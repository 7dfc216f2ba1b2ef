// Why the learner moves as it does, in the windows: the scores on the cells of the play window and
// of watched tests, and the panel that explains a cell.
#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <string>

#include "ExplainPanel.h"
#include "PlayWindow.h"
#include "WindowFixture.h"

namespace {

using MorvelExplain = tMorvelWindowTest;

// A learner of a real network whose every item is fresh (all means 0) but one: in cell 5's table,
// subject 5 (c5=empty), true, has the mean 3 / 4. So on any board where cell 5 is empty that one
// item decides the learner's move.
tLearnerState OneItemLearner() {
  tTrainerView quiet;
  tTrainer trainer(quiet);
  trainer.Start(kSeed);
  tLearnerState learner = trainer.Snapshot();
  for (tTableRec::tColumns& table : learner.Tables) {
    std::fill(table.TrueSum.begin(), table.TrueSum.end(), 0.0);
    std::fill(table.FalseSum.begin(), table.FalseSum.end(), 0.0);
    std::fill(table.TrueWeight.begin(), table.TrueWeight.end(), 1.0);
    std::fill(table.FalseWeight.begin(), table.FalseWeight.end(), 1.0);
  }
  learner.Tables[5].TrueSum[5] = 3;
  learner.Tables[5].TrueWeight[5] = 4;
  return learner;
}

void RightClickCell(QWidget* cell) {
  RightClickOnScreen(cell);
}

// The person opens in cell 0; the learner takes cell 5 by its one item, and the panel says so:
// subject 5, its item's means and weights, what it tests. Every cell that was empty shows its
// score, the learner's cell is framed; a right-click explains another cell, a click on the
// learner's cell brings its explanation back, and "Copy as text" copies what --explain prints.
TEST_F(MorvelExplain, PlayWindowNamesTheSubjectAndItemThatDecidedTheMove) {
  const tLearnerState learner = OneItemLearner();
  tPlayWindow play(learner);
  play.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&play));
  for (const QLabel* score : play.Scores) EXPECT_EQ(score->text(), QString());
  EXPECT_FALSE(play.Panel->CopyButton->isEnabled());

  QTest::mouseClick(play.Cells[0], Qt::LeftButton);
  EXPECT_EQ(play.Cells[5]->text(), QStringLiteral("AI"));
  EXPECT_EQ(play.ChosenCell(), 5);
  for (int cell = 0; cell < 9; ++cell)
    EXPECT_EQ(play.Scores[cell]->text(), cell == 0   ? QString()
                                         : cell == 5 ? QStringLiteral("+0.75")
                                                     : QStringLiteral("+0.00"))
        << cell;
  EXPECT_NE(play.Cells[5]->styleSheet(), play.Cells[4]->styleSheet());

  TBoard faced{};
  faced[CellToIndex(0)] = MarkOpponent;
  const tExplainer explainer(learner);
  EXPECT_EQ(play.Panel->Cell(), 5);
  const std::string text = play.Panel->TextView->toPlainText().toStdString();
  EXPECT_EQ(text, explainer.Text(faced));
  EXPECT_NE(text.find("Cell 5 scores +0.7500 = highest mean +0.7500 + lowest mean +0.0000"),
            std::string::npos)
      << text;
  EXPECT_NE(
      text.find("Most hopeful (1 subject gives the first mean):\n  s5 is true: mean +0.7500  "
                "(true mean +0.7500, weight 4; false mean +0.0000, weight 1)\n    c5=empty\n"),
      std::string::npos)
      << text;

  RightClickCell(play.Cells[2]);
  EXPECT_EQ(play.Panel->Cell(), 2);
  EXPECT_NE(play.Panel->Text().indexOf(QStringLiteral("Cell 2 scores +0.0000")), -1);
  // A taken cell the learner did not choose has no score to explain.
  RightClickCell(play.Cells[0]);
  EXPECT_EQ(play.Panel->Cell(), 2);
  QTest::mouseClick(play.Cells[5], Qt::LeftButton);
  EXPECT_EQ(play.Panel->Cell(), 5);
  EXPECT_EQ(play.Cells[5]->text(), QStringLiteral("AI"));

  QGuiApplication::clipboard()->clear();
  QTest::mouseClick(play.Panel->CopyButton, Qt::LeftButton);
  EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), explainer.Text(faced));

  // The next game the learner opens on the empty board, and its scores are those of that board.
  QTest::mouseClick(play.NewGameButton, Qt::LeftButton);
  EXPECT_EQ(play.ChosenCell(), 5);
  EXPECT_EQ(play.Panel->Text().toStdString(), explainer.Text(TBoard{}));
  EXPECT_EQ(play.Scores[0]->text(), QStringLiteral("+0.00"));
}

// While the tests are watched, a position where the learner is to move shows every empty cell's
// score and stars the cell that its next move then takes; a click on a cell explains it in a
// window of its own. Unwatched, the cells show no scores.
TEST_F(MorvelExplain, WatchedTestsShowTheScoresOfTheNextMove) {
  TForm1& form = Open();
  ASSERT_TRUE(ShowStopped());
  RunCycles(form, 2 * tTrainer::kTestEvery - 1);
  Choose(form, QStringLiteral("Watch the tests"));
  QTest::keyClick(&form, Qt::Key_Space);
  ASSERT_TRUE(form.TrainingPaused());
  auto scored = [&] {
    for (const QLabel* score : form.CellScores)
      if (!score->text().isEmpty()) return true;
    return false;
  };
  int positions = 0;
  for (int step = 0; step < 40 && positions < 3; ++step) {
    QTest::keyClick(&form, Qt::Key_Period);
    if (!scored()) continue;
    ++positions;
    TBoard board{};
    for (int n = 0; n < 9; ++n)
      board[CellToIndex(n)] = form.Cells[n]->text() == "C"    ? MarkOpponent
                              : form.Cells[n]->text() == "AI" ? MarkLearner
                                                              : MarkEmpty;
    const tExplainer explainer(form.Trainer()->Snapshot());
    const auto scores = explainer.Scores(board);
    const int chosen = explainer.Chosen(board);
    for (int n = 0; n < 9; ++n) {
      const auto& score = scores[static_cast<std::size_t>(n)];
      EXPECT_EQ(form.CellScores[n]->text(),
                score ? ScoreText(*score) + (n == chosen ? "*" : "") : QString())
          << n;
    }
    // A click on the starred cell, as on the window, explains it.
    const QPoint at = form.CellBevels[chosen]->geometry().center();
    QTest::mouseClick(form.windowHandle(), Qt::LeftButton, {}, at);
    ASSERT_NE(form.ExplainWindow(), nullptr);
    EXPECT_TRUE(form.ExplainWindow()->isVisible());
    EXPECT_EQ(form.ExplainWindow()->Text().toStdString(), explainer.Text(board, chosen));
    // The learner's next move takes the starred cell.
    QTest::keyClick(&form, Qt::Key_Period);
    EXPECT_EQ(form.Cells[chosen]->text(), QStringLiteral("AI"));
  }
  EXPECT_EQ(positions, 3);
  Choose(form, QStringLiteral("Watch the tests"));
  EXPECT_FALSE(scored());
}

}  // namespace

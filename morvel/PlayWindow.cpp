/*
 * Shows a game between a person and the learner and passes the person's clicks to a tPlayGame,
 * which holds the board, result and tally. The window keeps no game state of its own: after a move
 * or a new game, ShowGame reads everything from Play again and rewrites the cells and both labels.
 * Closing the window runs the Closed callback and then lets Qt delete the window.
 */
#include "PlayWindow.h"

#include <QCloseEvent>
#include <QFont>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QGridLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <utility>

int TitleBarWidth(const QString& title) {
  // The window system adds the program's name after the title, as Qt asks it to.
  const QString name = QGuiApplication::applicationDisplayName();
  // The || is grouped before the ?:, so the name is left off when it is empty or already ends the
  // title.
  const QString shown =
      name.isEmpty() || title.endsWith(name) ? title : title + QStringLiteral(" \u2014 ") + name;
  QFont font = QFontDatabase::systemFont(QFontDatabase::TitleFont);
  font.setBold(true);
  const QFontMetrics metrics(font);
  // Room for the bar's icon and three buttons, each about a line of the title font wide.
  return metrics.horizontalAdvance(shown) + 4 * metrics.height();
}

tPlayWindow::tPlayWindow(const tLearnerState& learner, QWidget* parent)
    : QWidget(parent, Qt::Window), Play(learner) {
  setObjectName(QStringLiteral("PlayWindow"));
  setWindowTitle(QStringLiteral("Play against the learner"));
  // Closing this window alone never ends the program; the main window does.
  setAttribute(Qt::WA_QuitOnClose, false);
  // Qt deletes the window after it closes, so it must be created with new, and pointers to it must
  // not be used after that.
  setAttribute(Qt::WA_DeleteOnClose);
  auto* layout = new QVBoxLayout(this);
  auto* grid = new QGridLayout;
  grid->setSpacing(4);
  QFont cellFont = font();
  cellFont.setPixelSize(32);
  for (int cell = 0; cell < 9; ++cell) {
    Cells[cell] = new QPushButton(this);
    Cells[cell]->setObjectName(QStringLiteral("Cell%1").arg(cell));
    Cells[cell]->setFixedSize(56, 56);
    Cells[cell]->setFont(cellFont);
    Cells[cell]->setFocusPolicy(Qt::NoFocus);
    // The cell number is captured by value, because the loop variable is gone by the time a click
    // comes.
    connect(Cells[cell], &QPushButton::clicked, this, [this, cell] { CellClicked(cell); });
    // Reading order: cell 5 goes to row 1, column 2.
    grid->addWidget(Cells[cell], cell / 3, cell % 3);
  }
  layout->addLayout(grid);
  layout->setAlignment(grid, Qt::AlignHCenter);
  Status = new QLabel(this);
  Status->setObjectName(QStringLiteral("Status"));
  layout->addWidget(Status);
  Tally = new QLabel(this);
  Tally->setObjectName(QStringLiteral("Tally"));
  layout->addWidget(Tally);
  NewGameButton = new QPushButton(QStringLiteral("New game"), this);
  NewGameButton->setObjectName(QStringLiteral("NewGame"));
  connect(NewGameButton, &QPushButton::clicked, this, &tPlayWindow::StartNewGame);
  layout->addWidget(NewGameButton);
  // The status line spans the window, so its least width makes the window wide enough for the
  // title bar to show the whole title.
  const QMargins margins = layout->contentsMargins();
  // The layout adds its margins around the label, so they are taken off to make the window, not
  // the label, as wide as the title bar needs.
  Status->setMinimumWidth(TitleBarWidth(windowTitle()) - margins.left() - margins.right());
  // The window keeps to its layout's size hint, so the user cannot make it narrower than the
  // title.
  layout->setSizeConstraint(QLayout::SetFixedSize);
  ShowGame();
}

void tPlayWindow::CellClicked(int cell) {
  // Cells are never disabled, so a click on any of them gets here at any time; the display changes
  // only when Play reports true.
  if (Play.Play(cell)) ShowGame();
}

void tPlayWindow::StartNewGame() {
  Play.NewGame();
  ShowGame();
}

void tPlayWindow::ShowGame() {
  for (int cell = 0; cell < 9; ++cell) {
    // The board is not indexed by cell number, so CellToIndex must translate it first.
    const std::uint8_t mark = Play.Board()[CellToIndex(cell)];
    Cells[cell]->setText(mark == MarkEmpty ? QString() : QString::fromLatin1(MarkText(mark)));
  }
  QString status;
  switch (Play.Result()) {
    case tPlayGame::Playing:
      status = Play.PersonOpened() ? QStringLiteral("Game %1: you opened; your move")
                                   : QStringLiteral("Game %1: the learner opened; your move");
      status = status.arg(Play.Game());
      break;
    case tPlayGame::LearnerWon:
      status = QStringLiteral("The learner won");
      break;
    case tPlayGame::Draw:
      status = QStringLiteral("Draw");
      break;
    case tPlayGame::LearnerLost:
      // Results are named from the learner's side, the texts from the person's: a lost game for
      // the learner is a win for "you".
      status = QStringLiteral("You won");
      break;
  }
  Status->setText(status);
  Tally->setText(QStringLiteral("Learner wins %1, draws %2, learner losses %3")
                     .arg(Play.LearnerWins())
                     .arg(Play.Draws())
                     .arg(Play.LearnerLosses()));
}

void tPlayWindow::closeEvent(QCloseEvent* event) {
  // Closed is emptied before it is called, so a second close event finds nothing to call. The
  // window still exists while the callback runs.
  if (auto closed = std::exchange(Closed, nullptr)) closed();
  QWidget::closeEvent(event);
}

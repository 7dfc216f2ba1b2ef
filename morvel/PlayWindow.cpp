#include "PlayWindow.h"

#include <QCloseEvent>
#include <QEvent>
#include <QFont>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QGridLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <utility>

#include "ExplainPanel.h"

namespace {

constexpr int kCellSize = 64;
const QString kHint = QStringLiteral(
    "The learner's scores show once it has moved; a right-click on a cell then says why.");

}  // namespace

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
    : QWidget(parent, Qt::Window), Play(learner), Explainer(learner) {
  setObjectName(QStringLiteral("PlayWindow"));
  setWindowTitle(QStringLiteral("Play against the learner"));
  // Closing this window alone never ends the program; the main window does.
  setAttribute(Qt::WA_QuitOnClose, false);
  setAttribute(Qt::WA_DeleteOnClose);
  auto* layout = new QVBoxLayout(this);
  auto* grid = new QGridLayout;
  grid->setSpacing(4);
  QFont cellFont = font();
  cellFont.setPixelSize(28);
  QFont scoreFont = font();
  scoreFont.setPixelSize(11);
  for (int cell = 0; cell < 9; ++cell) {
    Cells[cell] = new QPushButton(this);
    Cells[cell]->setObjectName(QStringLiteral("Cell%1").arg(cell));
    Cells[cell]->setFixedSize(kCellSize, kCellSize);
    Cells[cell]->setFont(cellFont);
    Cells[cell]->setFocusPolicy(Qt::NoFocus);
    Cells[cell]->installEventFilter(this);
    connect(Cells[cell], &QPushButton::clicked, this, [this, cell] { CellClicked(cell); });
    grid->addWidget(Cells[cell], cell / 3, cell % 3);
    // Along the cell's foot, under its mark; clicks go through to the cell.
    Scores[cell] = new QLabel(Cells[cell]);
    Scores[cell]->setObjectName(QStringLiteral("Score%1").arg(cell));
    Scores[cell]->setFont(scoreFont);
    Scores[cell]->setAlignment(Qt::AlignCenter);
    Scores[cell]->setGeometry(0, kCellSize - 17, kCellSize, 14);
    Scores[cell]->setAttribute(Qt::WA_TransparentForMouseEvents);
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
  Panel = new tExplainPanel(this);
  Panel->SetClickHint(QStringLiteral("a right-click on a cell explains it"));
  layout->addWidget(Panel);
  // The status line spans the window, so its least width makes the window wide enough for the
  // title bar to show the whole title.
  const QMargins margins = layout->contentsMargins();
  Status->setMinimumWidth(TitleBarWidth(windowTitle()) - margins.left() - margins.right());
  layout->setSizeConstraint(QLayout::SetFixedSize);
  ShowGame();
}

int tPlayWindow::ChosenCell() const {
  return DecidedBoard ? Explainer.Chosen(*DecidedBoard) : -1;
}

void tPlayWindow::CellClicked(int cell) {
  TBoard faced = Play.Board();
  if (!Play.Play(cell)) {
    if (cell == ChosenCell()) ExplainCell(cell);
    return;
  }
  faced[CellToIndex(cell)] = MarkOpponent;
  // The learner answered unless the person's move ended the game; then its last move stays
  // explained.
  if (Play.Board() != faced) DecidedBoard = faced;
  ShowGame();
}

void tPlayWindow::StartNewGame() {
  Play.NewGame();
  DecidedBoard.reset();
  if (!Play.PersonOpened()) DecidedBoard = TBoard{};
  ShowGame();
}

void tPlayWindow::ExplainCell(int cell) {
  if (!DecidedBoard || (*DecidedBoard)[CellToIndex(cell)] != MarkEmpty) return;
  Panel->Explain(Explainer, *DecidedBoard, cell);
}

bool tPlayWindow::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::ContextMenu)
    for (int cell = 0; cell < 9; ++cell)
      if (watched == Cells[cell]) {
        ExplainCell(cell);
        return true;
      }
  return QWidget::eventFilter(watched, event);
}

void tPlayWindow::ShowGame() {
  std::array<std::optional<double>, 9> scores;
  if (DecidedBoard) scores = Explainer.Scores(*DecidedBoard);
  const int chosen = ChosenCell();
  const auto [lowest, highest] = ScoreRange(scores);
  for (int cell = 0; cell < 9; ++cell) {
    const std::uint8_t mark = Play.Board()[CellToIndex(cell)];
    Cells[cell]->setText(mark == MarkEmpty ? QString() : QString::fromLatin1(MarkText(mark)));
    // A cell the person took since keeps no score.
    const auto& score = scores[static_cast<std::size_t>(cell)];
    const bool shown = score && (mark == MarkEmpty || cell == chosen);
    Scores[cell]->setText(shown ? ScoreText(*score) : QString());
    QString style =
        QStringLiteral("QPushButton { border: %1px solid %2; background: %3; }")
            .arg(cell == chosen ? 3 : 1)
            .arg(cell == chosen ? QStringLiteral("#1f4fbf") : QStringLiteral("#8a8a8a"))
            .arg(shown ? ScoreShade(*score, lowest, highest).name() : QStringLiteral("#f4f4f0"));
    Cells[cell]->setStyleSheet(style);
  }
  if (chosen < 0)
    Panel->ShowHint(kHint);
  else
    Panel->Explain(Explainer, *DecidedBoard, chosen);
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

#include "Unit1.h"

#include <QApplication>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QFileDialog>
#include <QFont>
#include <QFontDatabase>
#include <QFrame>
#include <QIcon>
#include <QInputDialog>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLayout>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPixmap>
#include <exception>
#include <limits>
#include <utility>

#include "ExplainPanel.h"
#include "LearnerFile.h"
#include "LearningCurve.h"
#include "PlayWindow.h"
#include "Strength.h"

namespace {

#include "MorvelIcon.xpm"

// Client-area rectangles of the window's design.
const QRect kRowBevels[3] = {{8, 8, 161, 25}, {8, 40, 161, 25}, {8, 72, 161, 25}};
const QRect kRowLabels[3] = {{16, 16, 41, 13}, {16, 48, 26, 13}, {16, 80, 28, 13}};
const QRect kSubjectsRect{96, 16, 6, 13};
const QRect kCycleRect{96, 48, 6, 13};
const QRect kScoreRect{96, 80, 6, 13};
constexpr int kCellLeft[3] = {8, 64, 120};
constexpr int kCellTop[3] = {104, 160, 216};

QFont DesignFont(int pixels) {
  QFont font(QStringLiteral("MS Sans Serif"));
  // Where the design's face is missing, the system's own sans face stands in.
  font.setFamilies({QStringLiteral("MS Sans Serif"),
                    QFontDatabase::systemFont(QFontDatabase::GeneralFont).family()});
  font.setStyleHint(QFont::SansSerif);
  font.setPixelSize(pixels);
  return font;
}

QFrame* MakeBevel(QWidget* parent, const QString& name, const QRect& rect) {
  auto* bevel = new QFrame(parent);
  bevel->setObjectName(name);
  // A one-pixel lowered box: shadow on the top and left edges, light on the others.
  bevel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  bevel->setLineWidth(1);
  bevel->setGeometry(rect);
  return bevel;
}

}  // namespace

TForm1::TForm1(std::uint32_t seed, std::ostream& console, QWidget* parent,
               std::optional<tLoadedLearner> loaded)
    : QWidget(parent), Seed(seed), StartLearner(std::move(loaded)), Console(console) {
  setObjectName(QStringLiteral("Form1"));
  setWindowTitle(QStringLiteral("Morvel"));
  setWindowIcon(QIcon(QPixmap(MorvelIcon)));
  setFont(DesignFont(11));
  setFixedSize(kClientWidth, kClientHeight);
  setWindowFlag(Qt::MSWindowsFixedSizeDialogHint);

  // Bevels first, so that the labels lie above them.
  Bevel1 = MakeBevel(this, QStringLiteral("Bevel1"), kRowBevels[0]);
  Bevel2 = MakeBevel(this, QStringLiteral("Bevel2"), kRowBevels[1]);
  Bevel3 = MakeBevel(this, QStringLiteral("Bevel3"), kRowBevels[2]);
  for (int n = 0; n < 9; ++n)
    CellBevels[n] = MakeBevel(this, QStringLiteral("Bevel%1").arg(4 + n),
                              QRect(kCellLeft[n % 3], kCellTop[n / 3], 49, 49));

  Label1 = new tAutoSizeLabel(this, kRowLabels[0], QStringLiteral("Subjects"));
  Label1->setObjectName(QStringLiteral("Label1"));
  Label2 = new tAutoSizeLabel(this, kRowLabels[1], QStringLiteral("Cycle"));
  Label2->setObjectName(QStringLiteral("Label2"));
  Label3 = new tAutoSizeLabel(this, kRowLabels[2], QStringLiteral("Score"));
  Label3->setObjectName(QStringLiteral("Label3"));
  Lsubjects = new tAutoSizeLabel(this, kSubjectsRect, QStringLiteral("0"));
  Lsubjects->setObjectName(QStringLiteral("Lsubjects"));
  LCycle = new tAutoSizeLabel(this, kCycleRect, QStringLiteral("0"));
  LCycle->setObjectName(QStringLiteral("LCycle"));
  Lscore = new tAutoSizeLabel(this, kScoreRect, QStringLiteral("0"));
  Lscore->setObjectName(QStringLiteral("Lscore"));

  const QFont cellFont = DesignFont(32);
  for (int n = 0; n < 9; ++n) {
    Cells[n] = new tAutoSizeLabel(this, QRect(kCellLeft[n % 3] + 8, kCellTop[n / 3] + 8, 9, 37),
                                  n == 0 ? QString() : QStringLiteral(" "));
    Cells[n]->setObjectName(QStringLiteral("Label%1").arg(4 + n));
    Cells[n]->setFont(cellFont);
    // Wide enough for either mark from the start: a cell never resizes while a test is shown.
    Cells[n]->ReserveWidth(QStringLiteral("AI"));
  }
  QFont scoreFont = DesignFont(9);
  for (int n = 0; n < 9; ++n) {
    // Along the foot of the cell's bevel, below where a mark stands.
    CellScores[n] = new QLabel(CellBevels[n]);
    CellScores[n]->setObjectName(QStringLiteral("Score%1").arg(n));
    CellScores[n]->setFont(scoreFont);
    CellScores[n]->setAlignment(Qt::AlignCenter);
    CellScores[n]->setGeometry(1, 35, 47, 12);
  }

  Idle.setInterval(0);
  connect(&Idle, &QTimer::timeout, this, &TForm1::IdleTick);
  CycleFrame.setSingleShot(true);
  CycleFrame.setInterval(kCycleFrameMs);
  connect(&CycleFrame, &QTimer::timeout, this, &TForm1::CycleFrameEnd);
  // Precise, so that a watched move is never shown sooner than its pause allows.
  WatchPause.setSingleShot(true);
  WatchPause.setTimerType(Qt::PreciseTimer);
  WatchPause.setInterval(kWatchMoveMs);
  connect(&WatchPause, &QTimer::timeout, this, &TForm1::WatchPauseEnd);

  // The run's keys work in each of the program's windows, the play window too; not in a dialog
  // or an open menu, whose keys they are there.
  qApp->installEventFilter(this);

  FormCreate();
}

TForm1::~TForm1() {
  FormDestroy();
}

void TForm1::FormCreate() {
  Training = std::make_unique<tTrainer>(*this);
  if (StartLearner) {
    TakeLearner(*StartLearner);
    StartLearner.reset();
  } else {
    Training->Start(Seed);
    GrownFrom = Seed;
  }
  StartIdle();
}

void TForm1::TakeLearner(const tLoadedLearner& loaded) {
  Watched.Clear();
  HideScores();
  ForgetExplanation();
  PauseAtCycle.reset();
  GrownFrom.reset();
  LoadedName = loaded.Name;
  WriteConsole("Loading " + loaded.Name + "...");
  Training->Restore(loaded.State);
  WriteConsole("Done!\n");
  const std::vector<int>& losses = Training->TestLosses();
  Lscore->SetCaption(losses.empty() ? QStringLiteral("0")
                                    : QStringLiteral("0/%1").arg(losses.back()));
  Strengths.clear();
  if (Curve) Curve->SetLosses(losses), Curve->SetStrengths({});
  ShowCycle(Training->Cycle());
  for (int label = 0; label < 9; ++label) ShowCell(label, " ");
  Training->ShowBoard();
}

void TForm1::FormDestroy() {
  qApp->removeEventFilter(this);
  if (tPlayWindow* play = std::exchange(Playing, nullptr)) {
    play->Closed = nullptr;
    delete play;
  }
  StopIdle();
  CycleFrame.stop();
  // The trainer frees the tables first, then the subjects from the last made to the first.
  Training.reset();
}

void TForm1::StartIdle() {
  // Watched positions still waiting are shown first, each after its pause.
  if (Watched.Resume()) {
    WatchPause.start();
    return;
  }
  WatchPause.stop();
  Idle.start();
}

void TForm1::StopIdle() {
  Idle.stop();
  WatchPause.stop();
  Watched.Hold();
}

void TForm1::SetWatchTests(bool on) {
  Watching = on;
  if (!on) HideScores();
  if (on || (!Watched.Waiting() && !Watched.Pausing())) return;
  // The watching ends at once: the newest position is shown and the cycles go on.
  const bool running = IdleRunning();
  if (const auto newest = Watched.Flush()) ShowBoardLabels(*newest);
  if (running) StartIdle();
}

void TForm1::SetTrainingPaused(bool paused) {
  // A pause of the user's ends a run to a cycle.
  if (paused) PauseAtCycle.reset();
  if (paused == Paused) return;
  Paused = paused;
  // While the play window is open no cycle runs either way; its close starts them if due.
  if (Playing) return;
  if (paused)
    StopIdle();
  else if (Training)
    StartIdle();
}

void TForm1::WatchPauseEnd() {
  const auto next = Watched.ShowNext();
  if (!next) {
    Idle.start();
    return;
  }
  ShowBoardLabels(*next);
  WatchPause.start();
}

void TForm1::ShowBoardLabels(const tWatchQueue::tPosition& position) {
  ShowWatchedScores(position);
  for (int label = 0; label < 9; ++label) {
    tAutoSizeLabel* cell = Cells[label];
    const std::string& text = position[label];
    if (cell->SetCaption(QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()))))
      cell->repaint();
  }
}

void TForm1::ShowWatchedScores(const tWatchQueue::tPosition& position) {
  // The positions shown are those of the last cycle, so the trainer is still in their game, and
  // the tables are those the learner's next move reads: they change only once a game has ended.
  TBoard board{};
  int opponent = 0, learner = 0;
  for (int n = 0; n < 9; ++n) {
    std::uint8_t& mark = board[CellToIndex(n)];
    if (position[n] == MarkText(MarkOpponent)) mark = MarkOpponent, ++opponent;
    if (position[n] == MarkText(MarkLearner)) mark = MarkLearner, ++learner;
  }
  // The opponent opens the odd test games.
  const bool learnerToMove = Watching && Training && Training->UsePolicy() &&
                             CheckBoard(board) == GameOn &&
                             opponent == learner + (Training->TestGame() % 2 == 1 ? 1 : 0);
  if (!learnerToMove) {
    HideScores();
    return;
  }
  ScoredBy.emplace(Training->Snapshot());
  ScoredBoard = board;
  const auto scores = ScoredBy->Scores(board);
  const int chosen = ScoredBy->Chosen(board);
  const auto [lowest, highest] = ScoreRange(scores);
  for (int n = 0; n < 9; ++n) {
    const auto& score = scores[static_cast<std::size_t>(n)];
    QFrame* bevel = CellBevels[n];
    bevel->setAutoFillBackground(score.has_value());
    if (score) {
      QPalette palette = bevel->palette();
      palette.setColor(QPalette::Window, ScoreShade(*score, lowest, highest));
      bevel->setPalette(palette);
    }
    QFont font = CellScores[n]->font();
    font.setBold(n == chosen);
    CellScores[n]->setFont(font);
    CellScores[n]->setText(
        score ? ScoreText(*score) + (n == chosen ? QStringLiteral("*") : QString()) : QString());
    bevel->repaint();
  }
  if (Explaining && Explaining->isVisible() && chosen >= 0)
    Explaining->Explain(*ScoredBy, ScoredBoard, chosen);
}

void TForm1::HideScores() {
  if (!ScoredBy) return;
  ScoredBy.reset();
  for (int n = 0; n < 9; ++n) {
    CellScores[n]->clear();
    CellBevels[n]->setAutoFillBackground(false);
    CellBevels[n]->repaint();
  }
}

void TForm1::ForgetExplanation() {
  // The explanation was of the learner that is replaced; the new one's cells are not yet asked.
  if (Explaining)
    Explaining->ShowHint(QStringLiteral("No cell explained: a click on a scored cell explains it"));
}

bool TForm1::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::KeyPress || !watched->isWidgetType()) return false;
  const auto* key = static_cast<QKeyEvent*>(event);
  if (key->modifiers() & ~Qt::KeypadModifier) return false;
  if (key->key() != Qt::Key_Space && key->key() != Qt::Key_Period) return false;
  const QWidget* window = static_cast<QWidget*>(watched)->window();
  if (window != this && window != Curve && window != Playing && window != Explaining) return false;
  // A held space toggles the pause once; a held period steps once per repeat.
  if (key->key() == Qt::Key_Space && !key->isAutoRepeat()) SetTrainingPaused(!Paused);
  if (key->key() == Qt::Key_Period) StepCycle();
  return true;
}

void TForm1::mousePressEvent(QMouseEvent* event) {
  QWidget::mousePressEvent(event);
  if (event->button() != Qt::LeftButton || !ScoredBy) return;
  for (int n = 0; n < 9; ++n) {
    if (!CellBevels[n]->geometry().contains(event->position().toPoint()) ||
        ScoredBoard[CellToIndex(n)] != MarkEmpty)
      continue;
    if (!Explaining) {
      Explaining = new tExplainPanel(this, Qt::Window);
      Explaining->setAttribute(Qt::WA_QuitOnClose, false);
      Explaining->SetClickHint(QStringLiteral("a click on a cell explains it"));
      Explaining->layout()->setContentsMargins(9, 9, 9, 9);
    }
    Explaining->Explain(*ScoredBy, ScoredBoard, n);
    Explaining->show();
    Explaining->raise();
    return;
  }
}

tWatchQueue::tPosition TForm1::BoardLabels() const {
  tWatchQueue::tPosition position;
  for (int label = 0; label < 9; ++label)
    position[label] = Cells[label]->text().toLatin1().toStdString();
  return position;
}

void TForm1::EndAfterCycle(std::int64_t cycle) {
  LastCycle = cycle;
}

bool TForm1::CycleLimitReached() const {
  return LastCycle && Training && Training->Cycle() >= *LastCycle;
}

bool TForm1::PauseCycleReached() {
  if (!PauseAtCycle || !Training || Training->Cycle() < *PauseAtCycle) return false;
  SetTrainingPaused(true);
  ShowWatchedNow();
  return true;
}

void TForm1::ShowWatchedNow() {
  if (const auto newest = Watched.Flush()) ShowBoardLabels(*newest);
}

void TForm1::StepCycle() {
  if (!Training || InCycle) return;
  SetTrainingPaused(true);
  bool done = true;
  try {
    if (!CycleLimitReached()) OnIdle(done);
  } catch (const std::exception& error) {
    QMessageBox::critical(this, windowTitle(), QString::fromLocal8Bit(error.what()));
  }
  ShowWatchedNow();
  if (CycleLimitReached()) close();
}

void TForm1::RunToCycle(std::int64_t cycle) {
  if (!Training) return;
  if (cycle <= Training->Cycle()) {
    ShowLearnerError(QStringLiteral("Cycle %1 has passed: the learner is at cycle %2.")
                         .arg(cycle)
                         .arg(Training->Cycle()));
    return;
  }
  SetTrainingPaused(false);
  PauseAtCycle = cycle;
}

void TForm1::RunToCycleAsked() {
  if (!Training) return;
  const bool running = IdleRunning();
  StopIdle();
  const auto cycle = AskWholeNumber(
      QStringLiteral("Run to cycle"), QStringLiteral("Run the training to cycle:"),
      Training->Cycle() + tTrainer::kTestEvery, std::numeric_limits<std::int64_t>::max());
  if (running) StartIdle();
  if (cycle) RunToCycle(*cycle);
}

void TForm1::Restart(std::uint32_t seed) {
  if (!Training || InCycle) return;
  const bool running = IdleRunning();
  StopIdle();
  Watched.Clear();
  HideScores();
  ForgetExplanation();
  PauseAtCycle.reset();
  const tTieBreak tieBreak = Training->TieBreakOf();  // the opponent chosen at start stays
  Training = std::make_unique<tTrainer>(*this);
  Training->SetTieBreak(tieBreak);
  Seed = seed;
  GrownFrom = seed;
  LoadedName.clear();
  Lscore->SetCaption(QStringLiteral("0"));
  Strengths.clear();
  if (Curve) Curve->SetLosses({}), Curve->SetStrengths({});
  for (int label = 0; label < 9; ++label) ShowCell(label, label == 0 ? "" : " ");
  Training->Start(seed);
  ShowCycle(0);
  if (running) StartIdle();
}

void TForm1::RestartAsked() {
  if (!Training) return;
  const bool running = IdleRunning();
  StopIdle();
  const auto seed = AskWholeNumber(
      QStringLiteral("Restart with seed"), QStringLiteral("Grow a new learner from seed:"),
      GrownFrom.value_or(0), std::numeric_limits<std::uint32_t>::max());
  if (running) StartIdle();
  if (seed) Restart(static_cast<std::uint32_t>(*seed));
}

std::optional<std::int64_t> TForm1::AskWholeNumber(const QString& title, const QString& label,
                                                   std::int64_t initial, std::int64_t most) {
  const QString text = AskNumber(title, label, QString::number(initial));
  if (text.isNull()) return std::nullopt;
  bool good = false;
  const qlonglong value = text.trimmed().toLongLong(&good);
  if (!good || value < 0 || value > most) {
    ShowLearnerError(QStringLiteral("%1 needs a whole number from 0 to %2, not \"%3\".")
                         .arg(title)
                         .arg(most)
                         .arg(text));
    return std::nullopt;
  }
  return value;
}

QString TForm1::AskNumber(const QString& title, const QString& label, const QString& initial) {
  bool accepted = false;
  const QString text =
      QInputDialog::getText(this, title, label, QLineEdit::Normal, initial, &accepted);
  return accepted ? text : QString();
}

void TForm1::IdleTick() {
  // A turn of the event loop costs more than a cycle, so a turn runs cycles for a short slice
  // of time: input and timers still wait no longer than the slice, and every position of a test
  // game is painted as it is played.
  QElapsedTimer slice;
  slice.start();
  bool done = true;
  try {
    do {
      // Checked before the cycle too, so that a limit of 0 runs none.
      if (PauseCycleReached()) return;
      if (!CycleLimitReached()) OnIdle(done);
      if (CycleLimitReached()) {
        StopIdle();
        close();
        return;
      }
      if (PauseCycleReached()) return;
    } while (!done && !Watched.Waiting() && slice.nsecsElapsed() < kIdleSliceNs);
  } catch (const std::exception& error) {
    // The message box runs an event loop of its own; no cycle runs until it is closed.
    StopIdle();
    QMessageBox::critical(this, windowTitle(), QString::fromLocal8Bit(error.what()));
    StartIdle();
    return;
  }
  if (done) {
    StopIdle();
  } else if (Watched.Waiting()) {
    // The cycle's first position is shown now, the others one per pause, and the next cycle
    // waits until the last has had its pause.
    Idle.stop();
    WatchPauseEnd();
  }
}

void TForm1::OnIdle(bool& Done) {
  Done = false;
  InCycle = true;
  try {
    Training->RunCycle();
  } catch (...) {
    InCycle = false;
    throw;
  }
  InCycle = false;
}

void TForm1::ShowBoard() {
  Training->ShowBoard();
}

void TForm1::ShowCell(int label, const char* text) {
  if (Watching && InCycle) {
    // Watched, each position the trainer shows waits its turn.
    if (Watched.SetLabel(label, text)) Watched.AddCollected(BoardLabels());
    return;
  }
  // A label whose text stays is already on screen as it should be; only a changed one is
  // painted, at once, before the next label is set.
  tAutoSizeLabel* cell = Cells[label];
  if (cell->SetCaption(QString::fromLatin1(text))) cell->repaint();
}

void TForm1::ShowSubjects(int count) {
  Lsubjects->SetCaption(QString::number(count));
}

void TForm1::ShowCycle(std::int64_t cycle) {
  // Cycles come far faster than a screen shows frames: the first count after a quiet frame is
  // shown at once, later ones when the frame ends.
  PendingCycle = cycle;
  if (CycleFrame.isActive()) return;
  ShownCycle = cycle;
  LCycle->SetCaption(QString::number(cycle));
  CycleFrame.start();
}

void TForm1::CycleFrameEnd() {
  if (PendingCycle == ShownCycle) return;
  ShownCycle = PendingCycle;
  LCycle->SetCaption(QString::number(ShownCycle));
  CycleFrame.start();
}

void TForm1::ShowScore(const std::string& text) {
  Lscore->SetCaption(QString::fromStdString(text));
  if (!Curve) return;
  Curve->AddLosses(Training->TestLosses().back());
  if (Curve->isVisible()) MeasureStrengthForCurve();
}

void TForm1::MeasureStrengthForCurve() {
  if (!Training || Training->TestLosses().empty()) return;
  const auto test = static_cast<double>(Training->TestLosses().size());
  if (!Strengths.isEmpty() && Strengths.back().x() == test) return;
  const tStrength strength = Strength(*Training);
  const double lost = strength.PerfectLines == 0
                          ? 0
                          : 100.0 * static_cast<double>(strength.PerfectLost) /
                                static_cast<double>(strength.PerfectLines);
  Strengths.append(QPointF(test, lost));
  if (Curve) Curve->AddStrength(Strengths.back());
}

void TForm1::ShowLearningCurve() {
  if (!Curve) {
    Curve = new tLearningCurve(this);
    if (Training) Curve->SetLosses(Training->TestLosses());
    Curve->SetStrengths(Strengths);
  }
  Curve->show();
  MeasureStrengthForCurve();
  Curve->raise();
  Curve->activateWindow();
}

void TForm1::ShowPlayWindow() {
  if (!Playing && Training) {
    ResumeAfterPlay = IdleRunning() || Paused;
    StopIdle();
    Playing = new tPlayWindow(Training->Snapshot(), this);
    Playing->Closed = [this] {
      Playing = nullptr;
      if (ResumeAfterPlay && !Paused) StartIdle();
    };
  }
  if (!Playing) return;
  Playing->show();
  Playing->raise();
  Playing->activateWindow();
}

void TForm1::contextMenuEvent(QContextMenuEvent* event) {
  auto* menu = new QMenu(this);
  menu->setObjectName(QStringLiteral("ContextMenu"));
  menu->setAttribute(Qt::WA_DeleteOnClose);
  QAction* curve = menu->addAction(QStringLiteral("Learning curve"));
  connect(curve, &QAction::triggered, this, &TForm1::ShowLearningCurve);
  QAction* save = menu->addAction(QStringLiteral("Save learner\u2026"));
  connect(save, &QAction::triggered, this, &TForm1::SaveLearnerAsked);
  QAction* load = menu->addAction(QStringLiteral("Load learner\u2026"));
  connect(load, &QAction::triggered, this, &TForm1::LoadLearnerAsked);
  QAction* play = menu->addAction(QStringLiteral("Play against the learner"));
  connect(play, &QAction::triggered, this, &TForm1::ShowPlayWindow);
  QAction* watch = menu->addAction(QStringLiteral("Watch the tests"));
  watch->setCheckable(true);
  watch->setChecked(Watching);
  connect(watch, &QAction::triggered, this, &TForm1::SetWatchTests);
  menu->addSeparator();
  // The keys stand after a tab, where a menu shows an entry's key; they are the window's own
  // shortcuts, so that they work with the menu closed.
  QAction* pause = menu->addAction(QStringLiteral("Pause training\tSpace"));
  pause->setCheckable(true);
  pause->setChecked(Paused);
  connect(pause, &QAction::triggered, this, &TForm1::SetTrainingPaused);
  QAction* step = menu->addAction(QStringLiteral("Step one cycle\t."));
  connect(step, &QAction::triggered, this, &TForm1::StepCycle);
  QAction* runTo = menu->addAction(QStringLiteral("Run to cycle\u2026"));
  connect(runTo, &QAction::triggered, this, &TForm1::RunToCycleAsked);
  QAction* restart = menu->addAction(QStringLiteral("Restart with seed\u2026"));
  connect(restart, &QAction::triggered, this, &TForm1::RestartAsked);
  menu->addSeparator();
  // Where the learner came from, so that a run seeded from the clock can be run again.
  QAction* origin = menu->addAction(
      GrownFrom ? QStringLiteral("Seed %1").arg(*GrownFrom)
                : QStringLiteral("Loaded from %1").arg(QString::fromLocal8Bit(LoadedName)));
  origin->setObjectName(QStringLiteral("Origin"));
  origin->setEnabled(false);
  // Not modal: training goes on while the menu is open.
  menu->popup(event->globalPos());
  event->accept();
}

QString TForm1::AskLearnerFile(bool forSave) {
  const QString title = forSave ? QStringLiteral("Save learner") : QStringLiteral("Load learner");
  QFileDialog dialog(this, title, QString(),
                     QStringLiteral("Learner files (*.mvl);;All files (*)"));
  dialog.setAcceptMode(forSave ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  dialog.setFileMode(forSave ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
  // A name typed without a suffix gets the one that the load dialog lists.
  if (forSave) dialog.setDefaultSuffix(QStringLiteral("mvl"));
  return dialog.exec() == QDialog::Accepted ? dialog.selectedFiles().value(0) : QString();
}

void TForm1::ShowLearnerError(const QString& text) {
  QMessageBox::critical(this, windowTitle(), text);
}

void TForm1::SaveLearnerAsked() {
  const bool running = IdleRunning();
  StopIdle();
  if (const QString path = AskLearnerFile(true); !path.isEmpty() && Training) {
    try {
      SaveLearner(*Training, path.toLocal8Bit().toStdString());
    } catch (const tLearnerFileError& error) {
      ShowLearnerError(QString::fromLocal8Bit(error.what()));
    }
  }
  if (running) StartIdle();
}

void TForm1::LoadLearnerAsked() {
  const bool running = IdleRunning();
  StopIdle();
  if (const QString path = AskLearnerFile(false); !path.isEmpty() && Training) {
    // The file is read and checked whole before the running learner is touched.
    try {
      const std::string name = path.toLocal8Bit().toStdString();
      TakeLearner({name, LoadLearner(name)});
    } catch (const tLearnerFileError& error) {
      ShowLearnerError(QString::fromLocal8Bit(error.what()));
    }
  }
  if (running) StartIdle();
}

void TForm1::closeEvent(QCloseEvent* event) {
  // No cycle runs after the close, nor a watched move's pause ends in one.
  StopIdle();
  // The curve is a window of its own; it goes with the main window, as the explanation does.
  if (Curve) Curve->close();
  if (Explaining) Explaining->close();
  // So is the play window, and no cycle runs after its close.
  if (tPlayWindow* play = std::exchange(Playing, nullptr)) {
    play->Closed = nullptr;
    play->close();
  }
  QWidget::closeEvent(event);
}

void TForm1::WriteConsole(const std::string& text) {
  Console << text << std::flush;
  if (ShowStrength && Training) Console << AfterConsoleText(*Training, text) << std::flush;
}

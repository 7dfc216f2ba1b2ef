#include "Unit1.h"

#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QFileDialog>
#include <QFont>
#include <QFontDatabase>
#include <QFrame>
#include <QIcon>
#include <QMenu>
#include <QMessageBox>
#include <QPixmap>
#include <exception>
#include <utility>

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
  }
  StartIdle();
}

void TForm1::TakeLearner(const tLoadedLearner& loaded) {
  Watched.Clear();
  WriteConsole("Loading " + loaded.Name + "...");
  Training->Restore(loaded.State);
  WriteConsole("Done!\n");
  const std::vector<int>& losses = Training->TestLosses();
  Lscore->SetCaption(losses.empty() ? QStringLiteral("0")
                                    : QStringLiteral("0/%1").arg(losses.back()));
  if (Curve) Curve->SetLosses(losses);
  ShowCycle(Training->Cycle());
  for (int label = 0; label < 9; ++label) ShowCell(label, " ");
  Training->ShowBoard();
}

void TForm1::FormDestroy() {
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
  if (on || (!Watched.Waiting() && !Watched.Pausing())) return;
  // The watching ends at once: the newest position is shown and the cycles go on.
  const bool running = IdleRunning();
  if (const auto newest = Watched.Flush()) ShowBoardLabels(*newest);
  if (running) StartIdle();
}

void TForm1::SetTrainingPaused(bool paused) {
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
  for (int label = 0; label < 9; ++label) {
    tAutoSizeLabel* cell = Cells[label];
    const std::string& text = position[label];
    if (cell->SetCaption(QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()))))
      cell->repaint();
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
      if (!CycleLimitReached()) OnIdle(done);
      if (CycleLimitReached()) {
        StopIdle();
        close();
        return;
      }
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
  if (Curve) Curve->AddLosses(Training->TestLosses().back());
}

void TForm1::ShowLearningCurve() {
  if (!Curve) {
    Curve = new tLearningCurve(this);
    if (Training) Curve->SetLosses(Training->TestLosses());
  }
  Curve->show();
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
  QAction* pause = menu->addAction(QStringLiteral("Pause training"));
  pause->setCheckable(true);
  pause->setChecked(Paused);
  connect(pause, &QAction::triggered, this, &TForm1::SetTrainingPaused);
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
  // The curve is a window of its own; it goes with the main window.
  if (Curve) Curve->close();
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

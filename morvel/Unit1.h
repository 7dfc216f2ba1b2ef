#pragma once

#include <QElapsedTimer>
#include <QList>
#include <QPointF>
#include <QTimer>
#include <QWidget>
#include <cstdint>
#include <iostream>
#include <memory>
#include <optional>
#include <string>

#include "AutoSizeLabel.h"
#include "Explain.h"
#include "Trainer.h"
#include "WatchQueue.h"

class QFrame;
class QLabel;
class tExplainPanel;
class tLearningCurve;
class tPlayWindow;

// A learner read from a learner file, with the file's name for the console.
struct tLoadedLearner {
  std::string Name;
  tLearnerState State;
};

// Morvel's window: the trainer's counters, the last test score and the board of the running
// test game. The trainer runs one cycle per pass of the event loop once the form is created.
class TForm1 : public QWidget, public tTrainerView {
 public:
  static constexpr int kClientWidth = 178;
  static constexpr int kClientHeight = 275;
  // Shortest time between two repaints of the cycle count: about one frame of a screen.
  static constexpr int kCycleFrameMs = 16;
  // While the tests are watched, each move of a test game stays in view this long before the
  // next is shown, so that a person can follow them.
  static constexpr int kWatchMoveMs = 400;
  // Longest run of cycles in one turn of the event loop.
  static constexpr qint64 kIdleSliceNs = 2000000;

  // The network is grown from seed, unless the form starts from a loaded learner; the console
  // lines go to console.
  explicit TForm1(std::uint32_t seed, std::ostream& console = std::cout, QWidget* parent = nullptr,
                  std::optional<tLoadedLearner> loaded = std::nullopt);
  ~TForm1() override;

  void FormCreate();
  void FormDestroy();
  // One training cycle. Done stays false, so the next cycle follows once pending events are
  // handled.
  void OnIdle(bool& Done);
  void ShowBoard();

  // Idle cycles run while the event loop turns; stopping them leaves the window responsive.
  // A pause after a watched test move counts as running; started again, the positions that
  // wait are shown first.
  void StartIdle();
  void StopIdle();
  bool IdleRunning() const { return Idle.isActive() || Watched.Pausing(); }
  // The menu's "Watch the tests": the positions of test games are shown one per kWatchMoveMs,
  // and the next cycle waits for the last of them; training games run at full speed.
  void SetWatchTests(bool on);
  bool WatchingTests() const { return Watching; }
  // The menu's "Pause training": no cycle runs while it is set, and cleared, training goes on
  // from the same cycle as if it had never stopped. It is apart from the play window's own
  // pause, so that training runs again only once neither holds it.
  void SetTrainingPaused(bool paused);
  bool TrainingPaused() const { return Paused; }
  // The menu's "Step one cycle" (the period key): training pauses, if it ran, and one cycle
  // runs; the board shows the position the cycle left.
  void StepCycle();
  // The menu's "Run to cycle…": training runs until the cycle asked for and pauses there.
  void RunToCycleAsked();
  void RunToCycle(std::int64_t cycle);
  // The menu's "Restart with seed…": a new learner grown from the seed asked for, in place of
  // the running one, as a run started with that seed; paused or not as before.
  void RestartAsked();
  void Restart(std::uint32_t seed);
  // The seed the running learner was grown from; none for a loaded learner.
  std::optional<std::uint32_t> RunSeed() const { return GrownFrom; }

  // The trainer that the idle cycles run; nullptr once the form is destroyed.
  const tTrainer* Trainer() const { return Training.get(); }

  // Replaces the running learner and everything shown of it, the learning curve's points too.
  void TakeLearner(const tLoadedLearner& loaded);
  // The menu's "Save learner…" and "Load learner…": a file asked for, then saved or loaded;
  // an error is shown and changes nothing. No cycle runs meanwhile.
  void SaveLearnerAsked();
  void LoadLearnerAsked();

  // Ends the run after the given cycle: the window closes as by its close box.
  void EndAfterCycle(std::int64_t cycle);
  // Opens the learning-curve window (made on first use) and brings it to the front. While it is
  // shown, the learner's strength is measured at each test's end, and once when it opens, for
  // the curve's strength line.
  void ShowLearningCurve();
  // The learning-curve window, or nullptr before it was first opened.
  tLearningCurve* LearningCurve() const { return Curve; }
  // The menu's "Play against the learner": a window of games against a copy of the learner,
  // opened or brought to the front. Training pauses while it is open and goes on from the same
  // cycle once it is closed.
  void ShowPlayWindow();
  // The open play window, or nullptr.
  tPlayWindow* PlayWindow() const { return Playing; }
  // The window that explains a cell of a watched test, or nullptr before a first click on one.
  tExplainPanel* ExplainWindow() const { return Explaining; }

  void ShowCell(int label, const char* text) override;
  void ShowSubjects(int count) override;
  void ShowCycle(std::int64_t cycle) override;
  void ShowScore(const std::string& text) override;
  void WriteConsole(const std::string& text) override;
  // With --strength: each score line on the console is followed by the learner's strength.
  void SetShowStrength(bool on) { ShowStrength = on; }
  // With --opponent: how the opponent picks among its equally best moves.
  void SetTieBreak(tTieBreak tieBreak) { Training->SetTieBreak(tieBreak); }

 protected:
  // A right-click anywhere in the window: a menu with "Learning curve", "Save learner…",
  // "Load learner…", "Play against the learner", "Watch the tests", "Pause training", "Step one
  // cycle", "Run to cycle…", "Restart with seed…" and, greyed, where the learner came from.
  void contextMenuEvent(QContextMenuEvent* event) override;
  // The learner file to save to or load from, by a file dialog; empty when cancelled.
  virtual QString AskLearnerFile(bool forSave);
  // A learner file's error, or a number the menu refused, in a message box.
  virtual void ShowLearnerError(const QString& text);
  // A whole number typed into a dialog, as its text; a null string when cancelled.
  virtual QString AskNumber(const QString& title, const QString& label, const QString& initial);
  void closeEvent(QCloseEvent* event) override;
  // A click on a cell that shows a score explains it in a window of its own.
  void mousePressEvent(QMouseEvent* event) override;
  // The space bar and the period in any of the program's windows: "Pause training" and "Step one
  // cycle".
  bool eventFilter(QObject* watched, QEvent* event) override;

  // The pause after a watched test move; kWatchMoveMs unless a test shortens it.
  QTimer WatchPause;

 public:
  QFrame* Bevel1;
  QFrame* Bevel2;
  QFrame* Bevel3;
  tAutoSizeLabel* Label1;
  tAutoSizeLabel* Label2;
  tAutoSizeLabel* Label3;
  tAutoSizeLabel* Lsubjects;
  tAutoSizeLabel* LCycle;
  tAutoSizeLabel* Lscore;
  QFrame* CellBevels[9];     // Bevel4 to Bevel12
  tAutoSizeLabel* Cells[9];  // Label4 to Label12: cell number n on Cells[n]
  // While the tests are watched and the learner is to move, each empty cell's score, the cell it
  // takes marked with a star; empty otherwise.
  QLabel* CellScores[9];

 private:
  void IdleTick();
  // Shows the next watched position and starts its pause, or runs cycles again when none waits.
  void WatchPauseEnd();
  void ShowBoardLabels(const tWatchQueue::tPosition& position);
  tWatchQueue::tPosition BoardLabels() const;
  void CycleFrameEnd();
  bool CycleLimitReached() const;

  // Whether the cycle asked for by "Run to cycle…" has been reached; then training pauses.
  bool PauseCycleReached();
  // The number typed for title, from 0 to most; an error is shown and nothing is returned.
  std::optional<std::int64_t> AskWholeNumber(const QString& title, const QString& label,
                                             std::int64_t initial, std::int64_t most);
  // Measures the learner's strength at its last test for the curve, unless it was.
  void MeasureStrengthForCurve();
  // Shows the newest position that watched cycles left waiting, at once.
  void ShowWatchedNow();
  // The scores of the learner on a watched position where it is to move in a test game; none
  // on any other.
  void ShowWatchedScores(const tWatchQueue::tPosition& position);
  void HideScores();
  // The explanation window, if open, no longer explains a cell.
  void ForgetExplanation();

  std::uint32_t Seed;
  std::optional<std::uint32_t> GrownFrom;
  std::string LoadedName;  // the file of a loaded learner
  std::optional<std::int64_t> PauseAtCycle;
  std::optional<tLoadedLearner> StartLearner;  // until the form is created
  std::ostream& Console;
  bool ShowStrength = false;
  std::unique_ptr<tTrainer> Training;
  QTimer Idle;
  // The cycle count is set on LCycle at most once per frame; the newest count waits here.
  QTimer CycleFrame;
  std::int64_t PendingCycle = 0;
  std::int64_t ShownCycle = 0;
  std::optional<std::int64_t> LastCycle;
  tLearningCurve* Curve = nullptr;  // owned as a child window
  // The strengths measured: the test's number and the per cent of perfect lines lost.
  QList<QPointF> Strengths;
  tPlayWindow* Playing = nullptr;  // a child window that deletes itself once closed
  // The idle cycles ran, or only the user's pause held them, when the play window opened.
  bool ResumeAfterPlay = false;
  bool Paused = false;  // by the user
  bool Watching = false;
  bool InCycle = false;  // a cycle of the trainer runs
  // Positions shown by watched cycles, waiting for their turn on the board labels.
  tWatchQueue Watched;
  // The learner and the board whose scores the cells show.
  std::optional<tExplainer> ScoredBy;
  TBoard ScoredBoard{};
  tExplainPanel* Explaining = nullptr;  // owned as a child window
};

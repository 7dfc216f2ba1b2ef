#pragma once

#include <QColor>
#include <QString>
#include <QWidget>
#include <array>
#include <optional>

#include "Explain.h"

class QLabel;
class QPlainTextEdit;
class QPushButton;

// A cell's score as the board shows it: two decimals with a sign.
QString ScoreText(double score);
// The shade behind a cell of that score among the board's scores from lowest to highest: red for
// the lowest, green for the highest, white between, so that the ranking reads at a glance.
QColor ScoreShade(double score, double lowest, double highest);
// The lowest and the highest of the scores given; both 0 when none is.
std::pair<double, double> ScoreRange(const std::array<std::optional<double>, 9>& scores);

// Why the learner scores a cell as it does: the text that --explain prints for a board and a cell,
// with "Copy as text" to put it on the clipboard.
class tExplainPanel : public QWidget {
 public:
  explicit tExplainPanel(QWidget* parent = nullptr, Qt::WindowFlags flags = {});

  void Explain(const tExplainer& explainer, const TBoard& board, int cell);
  // No cell is explained; the hint says how to get one.
  void ShowHint(const QString& hint);
  // The explanation shown, as "Copy as text" copies it; empty while a hint is shown.
  const QString& Text() const { return Explanation; }
  // The cell explained, or -1.
  int Cell() const { return ExplainedCell; }
  // How the window around the panel has another cell explained, shown beside the title.
  void SetClickHint(const QString& hint) { ClickHint = hint; }

  QLabel* Title;
  QPlainTextEdit* TextView;
  QPushButton* CopyButton;

 private:
  void Copy();

  QString Explanation;
  QString ClickHint;
  int ExplainedCell = -1;
};

#include "ExplainPanel.h"

#include <QClipboard>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

namespace {

// Room for a subject's line with its items; longer lines, the formulas, wrap.
constexpr int kTextColumns = 100;
constexpr int kTextRows = 26;

}  // namespace

QString ScoreText(double score) {
  return QString::asprintf("%+.2f", score);
}

QColor ScoreShade(double score, double lowest, double highest) {
  const QColor low(0xf2, 0xa8, 0xa0), middle(0xfa, 0xfa, 0xf4), high(0x9c, 0xd8, 0x98);
  if (highest <= lowest) return middle;
  const double t = std::clamp((score - lowest) / (highest - lowest), 0.0, 1.0);
  const QColor& from = t < 0.5 ? low : middle;
  const QColor& to = t < 0.5 ? middle : high;
  const double u = t < 0.5 ? 2 * t : 2 * t - 1;
  auto mix = [u](int a, int b) { return static_cast<int>(a + (b - a) * u + 0.5); };
  return QColor(mix(from.red(), to.red()), mix(from.green(), to.green()),
                mix(from.blue(), to.blue()));
}

std::pair<double, double> ScoreRange(const std::array<std::optional<double>, 9>& scores) {
  std::optional<double> lowest, highest;
  for (const auto& score : scores) {
    if (!score) continue;
    lowest = std::min(lowest.value_or(*score), *score);
    highest = std::max(highest.value_or(*score), *score);
  }
  return {lowest.value_or(0), highest.value_or(0)};
}

tExplainPanel::tExplainPanel(QWidget* parent, Qt::WindowFlags flags) : QWidget(parent, flags) {
  setObjectName(QStringLiteral("ExplainPanel"));
  setWindowTitle(QStringLiteral("Why this move"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  auto* top = new QHBoxLayout;
  Title = new QLabel(this);
  Title->setObjectName(QStringLiteral("ExplainTitle"));
  top->addWidget(Title, 1);
  CopyButton = new QPushButton(QStringLiteral("Copy as text"), this);
  CopyButton->setObjectName(QStringLiteral("CopyAsText"));
  // A click copies; the key focus stays where it was, so the run's keys keep working.
  CopyButton->setFocusPolicy(Qt::NoFocus);
  connect(CopyButton, &QPushButton::clicked, this, &tExplainPanel::Copy);
  top->addWidget(CopyButton);
  layout->addLayout(top);
  TextView = new QPlainTextEdit(this);
  TextView->setObjectName(QStringLiteral("ExplainText"));
  TextView->setReadOnly(true);
  TextView->setLineWrapMode(QPlainTextEdit::WidgetWidth);
  TextView->setFocusPolicy(Qt::NoFocus);
  const QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
  TextView->setFont(fixed);
  const QFontMetrics metrics(fixed);
  TextView->setMinimumSize(metrics.horizontalAdvance(QLatin1Char('0')) * kTextColumns + 24,
                           metrics.lineSpacing() * kTextRows + 12);
  layout->addWidget(TextView);
  ShowHint(QString());
}

void tExplainPanel::Explain(const tExplainer& explainer, const TBoard& board, int cell) {
  ExplainedCell = cell;
  Explanation = QString::fromStdString(explainer.Text(board, cell));
  const auto score = explainer.Scores(board)[static_cast<std::size_t>(cell)];
  Title->setText((cell == explainer.Chosen(board)
                      ? QStringLiteral("Cell %1, the learner's move, scores %2")
                      : QStringLiteral("Cell %1 scores %2"))
                     .arg(cell)
                     .arg(ScoreText(score.value_or(0))) +
                 (ClickHint.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(ClickHint)));
  TextView->setPlainText(Explanation);
  CopyButton->setEnabled(true);
}

void tExplainPanel::ShowHint(const QString& hint) {
  ExplainedCell = -1;
  Explanation.clear();
  Title->setText(hint);
  TextView->clear();
  CopyButton->setEnabled(false);
}

void tExplainPanel::Copy() {
  if (!Explanation.isEmpty()) QGuiApplication::clipboard()->setText(Explanation);
}

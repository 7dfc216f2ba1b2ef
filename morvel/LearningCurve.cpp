#include "LearningCurve.h"

#include <QBuffer>
#include <QChart>
#include <QChartView>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QEvent>
#include <QFile>
#include <QFileDialog>
#include <QLineSeries>
#include <QList>
#include <QLogValueAxis>
#include <QMenu>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPixmap>
#include <QPointF>
#include <QVBoxLayout>
#include <QValueAxis>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>

#include "CurveCsv.h"
#include "SafeFile.h"

tLearningCurve::tLearningCurve(QWidget* parent) : QWidget(parent, Qt::Window) {
  setObjectName(QStringLiteral("LearningCurve"));
  setWindowTitle(QStringLiteral("Learning curve"));
  // Closing this window alone never ends the program; the main window does.
  setAttribute(Qt::WA_QuitOnClose, false);
  // Tall enough for the eleven loss labels above the legend; at 320 pixels they are cut to "…".
  resize(560, 380);

  LossLine = new QLineSeries;
  LossLine->setName(QStringLiteral("Games lost of 10"));
  MeanLine = new QLineSeries;
  MeanLine->setName(QStringLiteral("Mean of the last %1 tests").arg(kMeanTests));
  StrengthLine = new QLineSeries;
  StrengthLine->setName(QStringLiteral("Perfect lines lost (%)"));
  // Points only at the tests where the strength was measured, so each is marked.
  StrengthLine->setPointsVisible(true);
  Chart = new QChart;
  Chart->addSeries(LossLine);
  Chart->addSeries(MeanLine);
  Chart->addSeries(StrengthLine);
  Chart->legend()->setAlignment(Qt::AlignBottom);
  Chart->setTitle(QStringLiteral("Games lost in each test of 10 games"));

  LinearTestAxis = new QValueAxis;
  LinearTestAxis->setTitleText(QStringLiteral("Test"));
  LinearTestAxis->setLabelFormat(QStringLiteral("%d"));
  LinearTestAxis->setTickType(QValueAxis::TicksDynamic);
  LinearTestAxis->setTickAnchor(0);
  LossValueAxis = new QValueAxis;
  LossValueAxis->setTitleText(QStringLiteral("Losses"));
  LossValueAxis->setLabelFormat(QStringLiteral("%d"));
  LossValueAxis->setRange(0, 10);
  LossValueAxis->setTickCount(11);
  // Eleven ticks, as on the loss axis, so that both share their grid lines.
  StrengthValueAxis = new QValueAxis;
  StrengthValueAxis->setTitleText(QStringLiteral("Perfect lines lost (%)"));
  StrengthValueAxis->setLabelFormat(QStringLiteral("%d"));
  StrengthValueAxis->setRange(0, 100);
  StrengthValueAxis->setTickCount(11);
  StrengthValueAxis->setGridLineVisible(false);
  Chart->addAxis(LinearTestAxis, Qt::AlignBottom);
  Chart->addAxis(LossValueAxis, Qt::AlignLeft);
  Chart->addAxis(StrengthValueAxis, Qt::AlignRight);
  LossLine->attachAxis(LinearTestAxis);
  LossLine->attachAxis(LossValueAxis);
  MeanLine->attachAxis(LinearTestAxis);
  MeanLine->attachAxis(LossValueAxis);
  StrengthLine->attachAxis(LinearTestAxis);
  StrengthLine->attachAxis(StrengthValueAxis);
  // Kept by this window while the chart shows the linear axis.
  LogAxis = new QLogValueAxis(this);
  LogAxis->setTitleText(LinearTestAxis->titleText());
  LogAxis->setLabelFormat(QStringLiteral("%d"));
  LogAxis->setBase(10);
  FitTestAxis();

  // The view takes the chart over.
  ChartView = new QChartView(Chart, this);
  ChartView->setRenderHint(QPainter::Antialiasing);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(ChartView);

  AskFile = [this](const QString& title, const QString& filter, const QString& suffix) {
    QFileDialog dialog(this, title, QString(), filter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(suffix);
    return dialog.exec() == QDialog::Accepted ? dialog.selectedFiles().value(0) : QString();
  };
  ShowError = [this](const QString& text) { QMessageBox::critical(this, windowTitle(), text); };

  DrawTimer.setSingleShot(true);
  connect(&DrawTimer, &QTimer::timeout, this, &tLearningCurve::DrawPending);
  ChartView->viewport()->installEventFilter(this);
}

void tLearningCurve::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  DrawPending();
}

void tLearningCurve::SetLosses(const std::vector<int>& losses) {
  Losses = losses;
  QList<QPointF> points;
  QList<QPointF> means;
  points.reserve(static_cast<qsizetype>(losses.size()));
  means.reserve(static_cast<qsizetype>(losses.size()));
  for (std::size_t n = 0; n < losses.size(); ++n) {
    points.append(QPointF(static_cast<double>(n + 1), losses[n]));
    means.append(MeanPoint(n));
  }
  // Points still waiting belong to the losses being replaced.
  Pending.clear();
  PendingMeans.clear();
  LossLine->replace(points);
  MeanLine->replace(means);
  // A zoomed view of the tests replaced means nothing for the new ones.
  Zoomed = false;
  FitTestAxis();
}

void tLearningCurve::SetStrengths(const QList<QPointF>& points) {
  PendingStrengths.clear();
  StrengthLine->replace(points);
}

void tLearningCurve::AddStrength(const QPointF& point) {
  PendingStrengths.append(point);
  ScheduleDraw();
}

void tLearningCurve::AddLosses(int losses) {
  Losses.push_back(losses);
  Pending.append(QPointF(static_cast<double>(Losses.size()), losses));
  PendingMeans.append(MeanPoint(Losses.size() - 1));
  ScheduleDraw();
}

QPointF tLearningCurve::MeanPoint(std::size_t n) const {
  const std::size_t first = n + 1 > std::size_t{kMeanTests} ? n + 1 - kMeanTests : 0;
  double sum = 0;
  for (std::size_t k = first; k <= n; ++k) sum += Losses[k];
  return QPointF(static_cast<double>(n + 1), sum / static_cast<double>(n + 1 - first));
}

void tLearningCurve::ScheduleDraw() {
  // A hidden chart gathers its points until it is shown again.
  if (DrawTimer.isActive() || !isVisible()) return;
  DrawTimer.start(static_cast<int>(
      std::clamp<qint64>(kWorkShare * WorkNs / 1000000, kFirstDrawMs, kLastDrawMs)));
}

void tLearningCurve::DrawPending() {
  DrawTimer.stop();
  if (Pending.isEmpty() && PendingStrengths.isEmpty()) return;
  QElapsedTimer clock;
  clock.start();
  // Each line is replaced whole: the chart lays out and strokes the whole line again for every
  // point appended, so a batch appended point by point costs its size times the line's length.
  for (auto [line, added] : {std::pair{LossLine, &Pending}, std::pair{MeanLine, &PendingMeans},
                             std::pair{StrengthLine, &PendingStrengths}}) {
    if (added->isEmpty()) continue;
    QList<QPointF> points = line->points();
    points.append(*added);
    line->replace(points);
    added->clear();
  }
  FitTestAxis();
  // The chart's new layout and the view's paint are done here rather than later from the event
  // loop, so that their time is counted.
  QCoreApplication::sendPostedEvents(Chart, QEvent::LayoutRequest);
  ChartView->viewport()->repaint();
  WorkNs = clock.nsecsElapsed();
}

void tLearningCurve::FitTestAxis() {
  // The view the user zoomed or moved to stays put while new points come.
  if (!Zoomed) ShowWholeTestAxis();
  if (!AxisSettled && LossLine->count() > kLogAfterTests) {
    AxisSettled = true;
    SetLogTestAxis(true);
  }
}

void tLearningCurve::ShowWholeTestAxis() {
  const tTestSpan whole = WholeSpan();
  LinearTestAxis->setRange(whole.Min, whole.Max);
  LinearTestAxis->setTickInterval(TickStep(whole.Max - whole.Min));
  LogAxis->setRange(whole.Min, whole.Max);
  LogAxis->setTitleText(LinearTestAxis->titleText());
}

tTestSpan tLearningCurve::WholeSpan() const {
  return AllTestsSpan(static_cast<int>(LossLine->count()));
}

tTestSpan tLearningCurve::ShownSpan() const {
  return LogOn ? tTestSpan{LogAxis->min(), LogAxis->max()}
               : tTestSpan{LinearTestAxis->min(), LinearTestAxis->max()};
}

void tLearningCurve::ShowSpan(const tTestSpan& span) {
  // Fully zoomed out is the fitted view, which follows new points again.
  Zoomed = !(span == WholeSpan());
  if (LogOn) {
    LogAxis->setRange(span.Min, span.Max);
    // This axis labels the powers of ten alone, none of which a zoomed span may hold; its title
    // names the tests at its ends instead.
    LogAxis->setTitleText(Zoomed ? QStringLiteral("Test (%1 to %2)")
                                       .arg(std::lround(span.Min))
                                       .arg(std::lround(span.Max))
                                 : LinearTestAxis->titleText());
  } else {
    LinearTestAxis->setRange(span.Min, span.Max);
    LinearTestAxis->setTickInterval(TickStep(span.Max - span.Min));
  }
}

void tLearningCurve::ShowAllTests() {
  Zoomed = false;
  FitTestAxis();
}

double tLearningCurve::PlotFraction(const QPointF& pos) const {
  const QRectF plot = Chart->plotArea();
  const QPointF onChart = Chart->mapFromScene(ChartView->mapToScene(pos.toPoint()));
  return plot.width() > 0 ? (onChart.x() - plot.left()) / plot.width() : 0.5;
}

bool tLearningCurve::eventFilter(QObject* watched, QEvent* event) {
  if (watched != ChartView->viewport()) return QWidget::eventFilter(watched, event);
  switch (event->type()) {
    case QEvent::Wheel: {
      const auto* wheel = static_cast<QWheelEvent*>(event);
      const double steps = wheel->angleDelta().y() / 120.0;
      if (steps == 0) return false;
      // About the test under the pointer; beside the plot, about its nearer end.
      const double at = std::clamp(PlotFraction(wheel->position()), 0.0, 1.0);
      ShowSpan(
          ZoomSpan(ShownSpan(), at, std::pow(kWheelZoom, -steps), LogOn, WholeSpan(), kZoomTests));
      return true;
    }
    case QEvent::MouseButtonPress:
    case QEvent::MouseMove:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick: {
      const auto* mouse = static_cast<QMouseEvent*>(event);
      const bool left = mouse->button() == Qt::LeftButton;
      if (event->type() == QEvent::MouseButtonDblClick && left) {
        Dragging = false;
        ShowAllTests();
      } else if (event->type() == QEvent::MouseButtonPress && left) {
        Dragging = true;
        DragX = mouse->position().x();
        DragSpan = ShownSpan();
      } else if (event->type() == QEvent::MouseMove && Dragging &&
                 (mouse->buttons() & Qt::LeftButton)) {
        // Measured from where the drag began, so that rounding does not add up along it.
        const double width = Chart->plotArea().width();
        if (width > 0)
          ShowSpan(PanSpan(DragSpan, (mouse->position().x() - DragX) / width, LogOn, WholeSpan()));
      } else if (event->type() == QEvent::MouseButtonRelease && left) {
        Dragging = false;
      } else {
        return false;
      }
      return true;
    }
    default:
      return false;
  }
}

QAbstractAxis* tLearningCurve::ShownTestAxis() const {
  return LogOn ? static_cast<QAbstractAxis*>(LogAxis) : LinearTestAxis;
}

void tLearningCurve::SetLogTestAxis(bool on) {
  if (on == LogOn) return;
  // A zoomed view on one axis means nothing on the other; the switch shows every test.
  Zoomed = false;
  ShowWholeTestAxis();
  QAbstractAxis* shown = ShownTestAxis();
  QAbstractAxis* next = on ? static_cast<QAbstractAxis*>(LogAxis) : LinearTestAxis;
  for (QLineSeries* line : {LossLine, MeanLine, StrengthLine}) line->detachAxis(shown);
  Chart->removeAxis(shown);
  // The chart hands a removed axis back; this window keeps it for the next switch.
  shown->setParent(this);
  Chart->addAxis(next, Qt::AlignBottom);
  for (QLineSeries* line : {LossLine, MeanLine, StrengthLine}) line->attachAxis(next);
  LogOn = on;
}

void tLearningCurve::contextMenuEvent(QContextMenuEvent* event) {
  auto* menu = new QMenu(this);
  menu->setObjectName(QStringLiteral("CurveMenu"));
  menu->setAttribute(Qt::WA_DeleteOnClose);
  connect(menu->addAction(QStringLiteral("Save as CSV\u2026")), &QAction::triggered, this, [this] {
    SaveAsked(QStringLiteral("Save as CSV"), QStringLiteral("CSV files (*.csv)"),
              QStringLiteral("csv"), &tLearningCurve::SaveCsv);
  });
  connect(menu->addAction(QStringLiteral("Save as PNG\u2026")), &QAction::triggered, this, [this] {
    SaveAsked(QStringLiteral("Save as PNG"), QStringLiteral("PNG pictures (*.png)"),
              QStringLiteral("png"), &tLearningCurve::SavePng);
  });
  QAction* log = menu->addAction(QStringLiteral("Logarithmic test axis"));
  log->setCheckable(true);
  log->setChecked(LogOn);
  connect(log, &QAction::triggered, this, [this](bool checked) {
    AxisSettled = true;
    SetLogTestAxis(checked);
  });
  connect(menu->addAction(QStringLiteral("Show all tests")), &QAction::triggered, this,
          &tLearningCurve::ShowAllTests);
  menu->popup(event->globalPos());
  event->accept();
}

void tLearningCurve::SaveAsked(const QString& title, const QString& filter, const QString& suffix,
                               void (tLearningCurve::*save)(const QString&)) {
  const QString file = AskFile(title, filter, suffix);
  if (file.isEmpty()) return;
  try {
    (this->*save)(file);
  } catch (const std::system_error& error) {
    ShowError(QString::fromLocal8Bit(error.what()));
  }
}

void tLearningCurve::SaveCsv(const QString& file) {
  SaveFile(QFile::encodeName(file).toStdString(), CurveCsv(Losses));
}

void tLearningCurve::SavePng(const QString& file) {
  DrawPending();
  // The chart lays itself out from the event loop; the picture waits for no such turn.
  QCoreApplication::sendPostedEvents(Chart, QEvent::LayoutRequest);
  const std::string path = QFile::encodeName(file).toStdString();
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  if (!ChartView->grab().save(&buffer, "PNG"))
    throw std::system_error(std::make_error_code(std::errc::io_error),
                            "Cannot make the picture for \"" + path + '"');
  SaveFile(path, std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
}

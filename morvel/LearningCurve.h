#pragma once

#include <QElapsedTimer>
#include <QList>
#include <QPointF>
#include <QString>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <vector>

#include "CurveAxis.h"

class QChart;
class QChartView;
class QAbstractAxis;
class QLineSeries;
class QLogValueAxis;
class QValueAxis;

// A window with the losses of every test so far as a line: x the test's number from 1, y the
// games lost of ten; a second line gives the mean of the last kMeanTests tests' losses (of the
// tests so far while there are fewer). One point is added to each line per test. A third line,
// on an axis of its own at the right, gives the share of perfect lines that the learner lost at
// the tests where its strength was measured. Tests can end a
// hundred times a second, and a redraw costs more the more points there are, so new points wait and
// are drawn together: after at least kFirstDrawMs, and otherwise 50 times the time the last drawing
// took, which keeps the chart's share of the time near 2 %; but never later than kLastDrawMs, so
// that the newest test is on the chart within a second however long the line grows. The wheel zooms
// the test axis and a drag with the left button moves it; the loss axis stays.
class tLearningCurve : public QWidget {
 public:
  static constexpr int kFirstDrawMs = 250;
  static constexpr int kLastDrawMs = 500;
  static constexpr int kWorkShare = 50;
  static constexpr int kMeanTests = 10;
  // Past this many tests the test axis turns logarithmic, unless the user chose an axis.
  static constexpr int kLogAfterTests = 100;
  // The wheel zooms the test axis by this factor per step of 120 (one notch of most wheels), and
  // never in past this many tests.
  static constexpr double kWheelZoom = 1.25;
  static constexpr double kZoomTests = 5;

  explicit tLearningCurve(QWidget* parent = nullptr);

  // The losses of the tests so far, replacing what the chart shows.
  void SetLosses(const std::vector<int>& losses);
  // The losses of the next test; drawn with the next batch.
  void AddLosses(int losses);
  // The strength measured at some tests: x the test's number, y the per cent of perfect lines
  // lost; replacing what the chart shows, or the next one, drawn with the next batch.
  void SetStrengths(const QList<QPointF>& points);
  void AddStrength(const QPointF& point);
  // Draws the points that wait at once.
  void DrawPending();
  int PendingPoints() const { return static_cast<int>(Pending.size()); }

  QLineSeries* Series() const { return LossLine; }
  QLineSeries* MeanSeries() const { return MeanLine; }
  QLineSeries* StrengthSeries() const { return StrengthLine; }
  QValueAxis* StrengthAxis() const { return StrengthValueAxis; }
  QChartView* View() const { return ChartView; }

  // Writes the losses of every test so far as CSV (CurveCsv). Both saves write the file whole
  // or leave the old one; a failure throws std::system_error.
  void SaveCsv(const QString& file);
  // Writes the chart view as it is shown, every point drawn.
  void SavePng(const QString& file);

  // The file name to save to, empty when cancelled; a save dialog unless tests replace it. A
  // name typed without a suffix gets suffix.
  std::function<QString(const QString& title, const QString& filter, const QString& suffix)>
      AskFile;
  // Shows why a save failed; a message box unless tests replace it.
  std::function<void(const QString& text)> ShowError;
  // The linear and the logarithmic test axis; the chart shows one of them.
  QValueAxis* TestAxis() const { return LinearTestAxis; }
  QLogValueAxis* LogTestAxis() const { return LogAxis; }
  QAbstractAxis* ShownTestAxis() const;
  bool LogTestAxisOn() const { return LogOn; }
  void SetLogTestAxis(bool on);
  QValueAxis* LossAxis() const { return LossValueAxis; }
  // The menu's "Show all tests", or a double-click on the chart: the test axis fits every test
  // again, and follows new ones.
  void ShowAllTests();
  // Whether the user zoomed or moved the test axis away from every test.
  bool TestAxisZoomed() const { return Zoomed; }

 private:
  // Fits the test axis to every test, unless the user zoomed it.
  void FitTestAxis();
  void ShowWholeTestAxis();
  // From test 1 to the last, at least kFewestShownTests wide.
  tTestSpan WholeSpan() const;
  tTestSpan ShownSpan() const;
  void ShowSpan(const tTestSpan& span);
  // Where pos of the view's viewport lies across the plot area, 0 at its left end and 1 at its
  // right, inside or not.
  double PlotFraction(const QPointF& pos) const;
  // The point of the mean line for the test at index n of Losses.
  QPointF MeanPoint(std::size_t n) const;
  void ScheduleDraw();
  void SaveAsked(const QString& title, const QString& filter, const QString& suffix,
                 void (tLearningCurve::*save)(const QString&));

 protected:
  void showEvent(QShowEvent* event) override;
  // A right-click: a menu with "Save as CSV…", "Save as PNG…", "Logarithmic test axis" and
  // "Show all tests".
  void contextMenuEvent(QContextMenuEvent* event) override;
  // The chart's wheel, drag and double-click on the test axis.
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QChart* Chart;
  QChartView* ChartView;
  QLineSeries* LossLine;
  QValueAxis* LinearTestAxis;
  QValueAxis* LossValueAxis;
  QLineSeries* MeanLine;
  QLineSeries* StrengthLine;
  QValueAxis* StrengthValueAxis;
  QLogValueAxis* LogAxis;
  bool LogOn = false;
  // Set once the user picked an axis or it turned logarithmic by itself; then it stays as it is.
  bool AxisSettled = false;
  // Set by a wheel or a drag that left the test axis short of every test; new points then leave
  // it as it is.
  bool Zoomed = false;
  // A drag of the left button: where it began on the viewport and the span shown then.
  bool Dragging = false;
  double DragX = 0;
  tTestSpan DragSpan{1, 10};
  // Every test's losses, drawn or waiting; the last PendingPoints() of them wait.
  std::vector<int> Losses;
  QList<QPointF> Pending;
  QList<QPointF> PendingMeans;
  QList<QPointF> PendingStrengths;
  QTimer DrawTimer;
  // Time the last batch took to append, lay out and paint.
  qint64 WorkNs = 0;
};

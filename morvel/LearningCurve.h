#pragma once

#include <QElapsedTimer>
#include <QList>
#include <QPointF>
#include <QString>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <vector>

class QChart;
class QChartView;
class QAbstractAxis;
class QLineSeries;
class QLogValueAxis;
class QValueAxis;

// A window with the losses of every test so far as a line: x the test's number from 1, y the
// games lost of ten; a second line gives the mean of the last MeanTests tests' losses (of the
// tests so far while there are fewer). One point is added to each line per test. Tests can end a
// hundred times a second, and a redraw costs more the more points there are, so new points wait and
// are drawn together: after at least FirstDrawMs, and never sooner than 50 times the time the last
// drawing took, which keeps the chart's share of the time near 2 % however long the line grows.
class tLearningCurve : public QWidget {
 public:
  static constexpr int FirstDrawMs = 250;
  static constexpr int WorkShare = 50;
  static constexpr int MeanTests = 10;
  // Past this many tests the test axis turns logarithmic, unless the user chose an axis.
  static constexpr int LogAfterTests = 100;

  explicit tLearningCurve(QWidget* parent = nullptr);

  // The losses of the tests so far, replacing what the chart shows.
  void SetLosses(const std::vector<int>& losses);
  // The losses of the next test; drawn with the next batch.
  void AddLosses(int losses);
  // Draws the points that wait at once.
  void DrawPending();
  int PendingPoints() const { return static_cast<int>(Pending.size()); }

  QLineSeries* Series() const { return FSeries; }
  QLineSeries* MeanSeries() const { return MeanLine; }
  QChartView* View() const { return FView; }

  // Writes "test,losses" and then "n,losses" for every test so far, LF line ends.
  bool SaveCsv(const QString& file);
  // Writes the chart view as it is shown, every point drawn.
  bool SavePng(const QString& file);

  // The file name to save to, empty when cancelled; a save dialog unless tests replace it.
  std::function<QString(const QString& title, const QString& filter)> AskFile;
  // Shows why a save failed; a message box unless tests replace it.
  std::function<void(const QString& text)> ShowError;
  // The linear and the logarithmic test axis; the chart shows one of them.
  QValueAxis* TestAxis() const { return FTestAxis; }
  QLogValueAxis* LogTestAxis() const { return LogAxis; }
  QAbstractAxis* ShownTestAxis() const;
  bool LogTestAxisOn() const { return LogOn; }
  void SetLogTestAxis(bool on);
  QValueAxis* LossAxis() const { return FLossAxis; }

 private:
  void FitTestAxis();
  // The point of the mean line for the test at index n of Losses.
  QPointF MeanPoint(std::size_t n) const;
  void ScheduleDraw();
  void SaveAsked(const QString& title, const QString& filter,
                 bool (tLearningCurve::*save)(const QString&));

 protected:
  void showEvent(QShowEvent* event) override;
  // A right-click: a menu with "Save as CSV…", "Save as PNG…" and "Logarithmic test axis".
  void contextMenuEvent(QContextMenuEvent* event) override;

 private:
  QChart* FChart;
  QChartView* FView;
  QLineSeries* FSeries;
  QValueAxis* FTestAxis;
  QValueAxis* FLossAxis;
  QLineSeries* MeanLine;
  QLogValueAxis* LogAxis;
  bool LogOn = false;
  // Set once the user picked an axis or it turned logarithmic by itself; then it stays as it is.
  bool AxisSettled = false;
  // Every test's losses, drawn or waiting.
  std::vector<int> Losses;
  QList<QPointF> Pending;
  QList<QPointF> PendingMeans;
  QTimer DrawTimer;
  // Time the last batch took to append, lay out and paint.
  qint64 WorkNs = 0;
};

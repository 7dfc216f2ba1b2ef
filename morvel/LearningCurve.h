#pragma once

#include <QWidget>
#include <vector>

class QChart;
class QChartView;
class QLineSeries;
class QValueAxis;

// A window with the losses of every test so far as a line: x the test's number from 1, y the
// games lost of ten. One point is added per test; nothing is drawn between tests.
class TLearningCurve : public QWidget {
 public:
  explicit TLearningCurve(QWidget* parent = nullptr);

  // The losses of the tests so far, replacing what the chart shows.
  void SetLosses(const std::vector<int>& losses);
  // The losses of the next test.
  void AddLosses(int losses);

  QLineSeries* Series() const { return FSeries; }
  QValueAxis* TestAxis() const { return FTestAxis; }
  QValueAxis* LossAxis() const { return FLossAxis; }

 private:
  void FitTestAxis();

  QChart* FChart;
  QChartView* FView;
  QLineSeries* FSeries;
  QValueAxis* FTestAxis;
  QValueAxis* FLossAxis;
};

// The learning curve's test axis under the wheel and the mouse, the window driven as a user
// drives it.
#include <QLineSeries>
#include <QLogValueAxis>
#include <QValueAxis>
#include <QWheelEvent>
#include <cmath>
#include <functional>
#include <ostream>
#include <vector>

#include "WindowFixture.h"

// Spans in failure messages.
void PrintTo(const tTestSpan& span, std::ostream* out) {
  *out << "{" << span.Min << ", " << span.Max << "}";
}

namespace {

using MorvelCurveZoom = tMorvelWindowTest;

void ExpectSpan(const tTestSpan& got, const tTestSpan& want) {
  EXPECT_NEAR(got.Min, want.Min, 1e-9 * want.Max);
  EXPECT_NEAR(got.Max, want.Max, 1e-9 * want.Max);
}

tTestSpan Shown(const tLearningCurve& curve) {
  if (curve.LogTestAxisOn()) return {curve.LogTestAxis()->min(), curve.LogTestAxis()->max()};
  return {curve.TestAxis()->min(), curve.TestAxis()->max()};
}

// The span's width as it is drawn: in tests, or in powers of ten on a logarithmic axis.
double DrawnWidth(const tLearningCurve& curve) {
  const tTestSpan span = Shown(curve);
  return curve.LogTestAxisOn() ? std::log10(span.Max / span.Min) : span.Max - span.Min;
}

// The chart laid out as it will be painted.
void Settle(tLearningCurve& curve) {
  QCoreApplication::sendPostedEvents(curve.View()->chart(), QEvent::LayoutRequest);
  QCoreApplication::processEvents();
}

// The point of the viewport at this fraction of the plot area's width, halfway down it.
QPoint PlotPoint(tLearningCurve& curve, double fraction) {
  Settle(curve);
  const QRectF plot = curve.View()->chart()->plotArea();
  const QPointF onChart(plot.left() + fraction * plot.width(), plot.center().y());
  return curve.View()->mapFromScene(curve.View()->chart()->mapToScene(onChart));
}

// The test that the chart draws at this point of the viewport.
double TestAt(tLearningCurve& curve, const QPoint& pos) {
  Settle(curve);
  QChart* chart = curve.View()->chart();
  return chart->mapToValue(chart->mapFromScene(curve.View()->mapToScene(pos)), curve.Series()).x();
}

void Wheel(tLearningCurve& curve, const QPoint& pos, int angle) {
  QWidget* viewport = curve.View()->viewport();
  QWheelEvent event(pos, viewport->mapToGlobal(pos), QPoint(), QPoint(0, angle), Qt::NoButton,
                    Qt::NoModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(viewport, &event);
}

void Drag(tLearningCurve& curve, const QPoint& from, const QPoint& to) {
  QWidget* viewport = curve.View()->viewport();
  QTest::mousePress(viewport, Qt::LeftButton, {}, from);
  QTest::mouseMove(viewport, (from + to) / 2);
  QTest::mouseMove(viewport, to);
  QTest::mouseRelease(viewport, Qt::LeftButton, {}, to);
}

// A curve of sixty tests on screen, with the chosen test axis.
class tZoomCurve {
 public:
  explicit tZoomCurve(bool log) {
    Curve.show();
    Ready = QTest::qWaitForWindowExposed(&Curve);
    Curve.SetLosses(std::vector<int>(60, 4));
    if (log) ChooseOnCurve(Curve, QStringLiteral("Logarithmic test axis"));
  }
  void AddTest() {
    Curve.AddLosses(3);
    Curve.DrawPending();
  }
  tLearningCurve Curve;
  bool Ready;
};

// The wheel zooms about the test under the pointer, no nearer than five tests and no further
// than every test; a drag moves the tests with the pointer; new points leave a zoomed axis as
// it is and the loss axis never moves.
TEST_F(MorvelCurveZoom, WheelZoomsAndDragMovesTheTestAxisAlone) {
  for (bool log : {false, true}) {
    SCOPED_TRACE(log ? "logarithmic" : "linear");
    tZoomCurve zoom(log);
    tLearningCurve& curve = zoom.Curve;
    ASSERT_TRUE(zoom.Ready);
    ASSERT_EQ(curve.LogTestAxisOn(), log);
    ExpectSpan(Shown(curve), {1, 60});

    const QPoint right = PlotPoint(curve, 0.75);
    const double width = DrawnWidth(curve);
    const double test = TestAt(curve, right);
    Wheel(curve, right, 120);
    EXPECT_NEAR(DrawnWidth(curve), width / 1.25, 1e-9);
    EXPECT_NEAR(TestAt(curve, right), test, 0.01 * test);
    EXPECT_TRUE(curve.TestAxisZoomed());
    Wheel(curve, right, 240);
    EXPECT_NEAR(DrawnWidth(curve), width / 1.25 / 1.25 / 1.25, 1e-9);
    EXPECT_NEAR(TestAt(curve, right), test, 0.01 * test);

    const tTestSpan zoomed = Shown(curve);
    // A logarithmic axis labels powers of ten alone; its title names the zoomed span's ends.
    EXPECT_EQ(curve.ShownTestAxis()->titleText(), log ? QStringLiteral("Test (%1 to %2)")
                                                            .arg(std::lround(zoomed.Min))
                                                            .arg(std::lround(zoomed.Max))
                                                      : QStringLiteral("Test"));
    zoom.AddTest();
    EXPECT_EQ(curve.Series()->count(), 61);
    EXPECT_EQ(Shown(curve), zoomed);

    const QPoint quarter = PlotPoint(curve, 0.25);
    const double dragged = TestAt(curve, quarter);
    const double drawnWidth = DrawnWidth(curve);
    Drag(curve, quarter, right);
    EXPECT_NEAR(TestAt(curve, right), dragged, 0.01 * dragged);
    EXPECT_NEAR(DrawnWidth(curve), drawnWidth, 1e-9);
    EXPECT_LT(Shown(curve).Min, zoomed.Min);
    // Dragged on past the first test, the axis stops there.
    Drag(curve, quarter, right);
    EXPECT_EQ(Shown(curve).Min, 1);
    EXPECT_NEAR(DrawnWidth(curve), drawnWidth, 1e-9);

    for (int step = 0; step < 30; ++step) Wheel(curve, PlotPoint(curve, 0.6), 120);
    const double narrowest = Shown(curve).Max - Shown(curve).Min;
    EXPECT_GE(narrowest, tLearningCurve::kZoomTests - 1e-9);
    EXPECT_LE(narrowest, tLearningCurve::kZoomTests * tLearningCurve::kWheelZoom);
    if (!log) {
      EXPECT_NEAR(narrowest, tLearningCurve::kZoomTests, 1e-9);
    }

    // Zoomed out fully, the axis shows every test and follows new ones again.
    for (int step = 0; step < 30; ++step) Wheel(curve, PlotPoint(curve, 0.1), -120);
    EXPECT_EQ(Shown(curve), tTestSpan({1, 61}));
    EXPECT_FALSE(curve.TestAxisZoomed());
    EXPECT_EQ(curve.ShownTestAxis()->titleText(), "Test");
    zoom.AddTest();
    EXPECT_EQ(Shown(curve), tTestSpan({1, 62}));

    EXPECT_EQ(curve.LossAxis()->min(), 0);
    EXPECT_EQ(curve.LossAxis()->max(), 10);
  }
}

// "Show all tests", a double-click and a switch of the axis each bring back every test, and the
// axis then follows new points.
TEST_F(MorvelCurveZoom, ShowAllTestsDoubleClickAndAxisSwitchShowEveryTestAgain) {
  const QString showAll = QStringLiteral("Show all tests");
  const QString logAxis = QStringLiteral("Logarithmic test axis");
  for (bool log : {false, true}) {
    SCOPED_TRACE(log ? "logarithmic" : "linear");
    tZoomCurve zoom(log);
    tLearningCurve& curve = zoom.Curve;
    ASSERT_TRUE(zoom.Ready);
    int tests = 60;
    const std::function<void()> ways[] = {
        [&] { ChooseOnCurve(curve, showAll); },
        [&] {
          QWidget* viewport = curve.View()->viewport();
          QTest::mouseDClick(viewport, Qt::LeftButton, {}, PlotPoint(curve, 0.5));
          QTest::mouseRelease(viewport, Qt::LeftButton, {}, PlotPoint(curve, 0.5));
        },
        [&] {
          ChooseOnCurve(curve, logAxis);
          ChooseOnCurve(curve, logAxis);
        },
    };
    for (const auto& showEveryTest : ways) {
      Wheel(curve, PlotPoint(curve, 0.5), 360);
      Drag(curve, PlotPoint(curve, 0.5), PlotPoint(curve, 0.4));
      zoom.AddTest();
      ++tests;
      ASSERT_TRUE(curve.TestAxisZoomed());
      ASSERT_NE(Shown(curve), tTestSpan({1, static_cast<double>(tests)}));
      showEveryTest();
      EXPECT_FALSE(curve.TestAxisZoomed());
      EXPECT_EQ(curve.LogTestAxisOn(), log);
      EXPECT_EQ(Shown(curve), tTestSpan({1, static_cast<double>(tests)}));
      zoom.AddTest();
      ++tests;
      EXPECT_EQ(Shown(curve), tTestSpan({1, static_cast<double>(tests)}));
    }
  }
}

}  // namespace

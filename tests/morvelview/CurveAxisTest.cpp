// The learning curve's test axis worked out without a chart: the span of every test, the spans
// that the wheel zooms and a drag moves it to, and its tick step.
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>

#include "CurveAxis.h"

// Spans in failure messages.
void PrintTo(const tTestSpan& span, std::ostream* out) {
  *out << "{" << span.Min << ", " << span.Max << "}";
}

namespace {

constexpr tTestSpan kWhole{1, 100};

void ExpectSpan(const tTestSpan& got, const tTestSpan& want) {
  EXPECT_NEAR(got.Min, want.Min, 1e-9 * want.Max);
  EXPECT_NEAR(got.Max, want.Max, 1e-9 * want.Max);
}

TEST(MorvelTestSpan, EveryTestIsShownFromTheFirstAndAtLeastTenWide) {
  const struct {
    int Tests;
    tTestSpan Want;
  } cases[] = {{0, {1, 10}}, {1, {1, 10}}, {10, {1, 10}}, {11, {1, 11}}, {250, {1, 250}}};
  for (const auto& c : cases) EXPECT_EQ(AllTestsSpan(c.Tests), c.Want) << c.Tests << " tests";
}

TEST(MorvelTestSpan, ZoomKeepsTheTestUnderThePointerWithinTheLimits) {
  const double root10 = std::sqrt(10.0);
  const struct {
    const char* Name;
    tTestSpan Span;
    double Fraction;
    double Factor;
    bool Log;
    tTestSpan Want;
  } cases[] = {
      {"in about the middle", kWhole, 0.5, 0.8, false, {10.9, 90.1}},
      {"in about the left end", kWhole, 0, 0.8, false, {1, 80.2}},
      {"out about a quarter", {21, 41}, 0.25, 2, false, {16, 56}},
      {"in cut short at five tests", {10, 16}, 0.5, 0.5, false, {10.5, 15.5}},
      {"in at five tests stays", {10, 15}, 0.2, 0.8, false, {10, 15}},
      {"out past every test", {10, 90}, 1.5, 1.25, false, kWhole},
      // Widened about test 11 to {-9, 31}, then moved inside.
      {"out beside an end moves inside", {1, 21}, 0.5, 2, false, {1, 41}},
      {"log in about the middle", kWhole, 0.5, 0.5, true, {root10, 10 * root10}},
      {"log out about the right end", {10, 100}, 1, 2, true, kWhole},
      {"log in past five tests stays", {1000, 1006}, 0.5, 0.8, true, {1000, 1006}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    const tTestSpan whole = c.Span.Max > kWhole.Max ? tTestSpan{1, 10000} : kWhole;
    ExpectSpan(ZoomSpan(c.Span, c.Fraction, c.Factor, c.Log, whole, 5), c.Want);
  }
}

TEST(MorvelTestSpan, DragMovesTheTestsWithThePointerAndStopsAtTheEnds) {
  const double root10 = std::sqrt(10.0);
  const struct {
    const char* Name;
    tTestSpan Span;
    double Fraction;  // of the axis's width, to the right
    bool Log;
    tTestSpan Want;
  } cases[] = {
      {"right shows earlier tests", {11, 20}, 0.5, false, {6.5, 15.5}},
      {"left shows later tests", {11, 20}, -1, false, {20, 29}},
      {"stops at the first test", {3, 12}, 0.5, false, {1, 10}},
      {"stops at the last test", {91, 100}, -0.5, false, {91, 100}},
      {"every test shown stays", kWhole, 0.3, false, kWhole},
      {"log moves in log space", {10, 100}, 0.5, true, {root10, 10 * root10}},
      {"log stops at the first test", {2, 20}, 1, true, {1, 10}},
      {"log stops at the last test", {20, 50}, -3, true, {40, 100}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    ExpectSpan(PanSpan(c.Span, c.Fraction, c.Log, kWhole), c.Want);
  }
}

TEST(MorvelTestAxis, TickStepIsOneTwoOrFiveTimesAPowerOfTenForAtMostTenTicks) {
  const struct {
    double Width;
    double Want;
  } cases[] = {
      // Narrower than ten tests, a tick per test.
      {4, 1},
      {10, 1},
      // Just past a bound the next step up.
      {10.5, 2},
      {20, 2},
      {21, 5},
      {50, 5},
      {59, 10},
      {100, 10},
      {101, 20},
      {499, 50},
      {1001, 200},
  };
  for (const auto& c : cases) EXPECT_EQ(TickStep(c.Width), c.Want) << "width " << c.Width;
}

}  // namespace

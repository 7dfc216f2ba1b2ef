#pragma once

// The learning curve's test axis: the stretch of tests it shows, and its ticks.

// A stretch of the test axis from test Min to test Max; fractional once the user zoomed.
struct tTestSpan {
  double Min;
  double Max;
  bool operator==(const tTestSpan&) const = default;
};

// Every test shows at least this many tests wide, so that the first points do not fill the
// whole width.
inline constexpr int kFewestShownTests = 10;

// From test 1 to test tests, at least kFewestShownTests wide.
tTestSpan AllTestsSpan(int tests);
// The span zoomed by factor (below 1 in, above 1 out) about the point at fraction of the axis's
// width from its left end, which shows the same test before and after; on a logarithmic axis in
// log space. Never narrower than narrowest tests, nor reaching beyond whole.
tTestSpan ZoomSpan(tTestSpan span, double fraction, double factor, bool log, tTestSpan whole,
                   double narrowest);
// The span after a drag of fraction of the axis's width to the right: the tests move with the
// pointer, on a logarithmic axis in log space. It stops at whole's ends, keeping its width.
tTestSpan PanSpan(tTestSpan span, double fraction, bool log, tTestSpan whole);
// A step of 1, 2 or 5 times a power of ten that puts at most ten ticks on a span this wide.
double TickStep(double width);

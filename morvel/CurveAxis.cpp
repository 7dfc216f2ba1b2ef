#include "CurveAxis.h"

#include <algorithm>
#include <cmath>

namespace {

// A test's place along the axis, where equal distances are equal widths on screen.
double ToAxis(double test, bool log) {
  return log ? std::log10(test) : test;
}

double FromAxis(double place, bool log) {
  return log ? std::pow(10.0, place) : place;
}

}  // namespace

tTestSpan AllTestsSpan(int tests) {
  return {1, static_cast<double>(std::max(kFewestShownTests, tests))};
}

tTestSpan ZoomSpan(tTestSpan span, double fraction, double factor, bool log, tTestSpan whole,
                   double narrowest) {
  // On a linear axis the step is cut short at the narrowest span.
  if (!log) factor = std::max(factor, narrowest / (span.Max - span.Min));
  const double from = ToAxis(span.Min, log);
  const double to = ToAxis(span.Max, log);
  const double at = from + fraction * (to - from);
  const tTestSpan zoomed{FromAxis(at - (at - from) * factor, log),
                         FromAxis(at + (to - at) * factor, log)};
  const double width = zoomed.Max - zoomed.Min;
  if (width >= whole.Max - whole.Min) return whole;
  // On a logarithmic one widths in tests do not scale with the factor; a step past it is not
  // taken.
  if (log && width < narrowest) return span;
  // Moved back inside whole, keeping its width in tests.
  const double shift =
      std::max(0.0, whole.Min - zoomed.Min) - std::max(0.0, zoomed.Max - whole.Max);
  return {zoomed.Min + shift, zoomed.Max + shift};
}

tTestSpan PanSpan(tTestSpan span, double fraction, bool log, tTestSpan whole) {
  const double from = ToAxis(span.Min, log);
  const double to = ToAxis(span.Max, log);
  // The tests move with the pointer, so the span moves the other way.
  const double shift = std::clamp(-fraction * (to - from), ToAxis(whole.Min, log) - from,
                                  ToAxis(whole.Max, log) - to);
  tTestSpan panned{FromAxis(from + shift, log), FromAxis(to + shift, log)};
  // At an end exactly, though a logarithm taken and raised again may miss it by a rounding.
  if (from + shift <= ToAxis(whole.Min, log)) panned.Min = whole.Min;
  if (to + shift >= ToAxis(whole.Max, log)) panned.Max = whole.Max;
  return panned;
}

double TickStep(double width) {
  for (double scale = 1;; scale *= 10)
    for (double step : {1.0, 2.0, 5.0})
      if (width / (step * scale) <= 10) return step * scale;
}

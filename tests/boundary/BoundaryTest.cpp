#include <gtest/gtest.h>

#include <random>

#include "Boundary.h"
#include "PatternText.h"
#include "PlainBoundary.h"

namespace {

struct TTraceCase {
  const char* Name;
  const char* In;
  int32_t Limit;  // 0: the export's limit, columns + 1
  const char* Out;
  int32_t LastRow;
  int32_t LastColumn;
  int32_t Components;  // counted after FindBoundary, as the export does
  int32_t Pixels;
};

const TTraceCase kTraceCases[] = {
    {"no ink is left untouched", "0 0 0 / 0 0 0", 0, "0 0 0 / 0 0 0", 0, 0, 0, 0},
    {"one ink cell", "1", 0, "1", 0, 0, 1, 1},
    {"cell values move unchanged", "0 0 / 0 7", 0, "7 0 / 0 0", 0, 0, 1, 1},
    {"dots in one column merge",
     "0 0 0 0 0 0 / 0 1 0 0 0 0 / 0 0 0 0 0 0 / 0 1 0 0 0 0 / 0 0 0 0 0 0 / 0 1 0 0 0 0", 0,
     "1 0 0 0 0 0 / 0 0 0 0 0 0 / 1 0 0 0 0 0 / 0 0 0 0 0 0 / 1 0 0 0 0 0 / 0 0 0 0 0 0", 4, 0, 3,
     3},
    {"dot of an i merges with its stem",
     "0 0 0 0 0 / 0 0 1 0 0 / 0 0 0 0 0 / 0 0 1 0 0 / 0 0 1 0 0 / 0 0 1 0 0 / 0 0 0 0 0", 0,
     "1 0 0 0 0 / 0 0 0 0 0 / 1 0 0 0 0 / 1 0 0 0 0 / 1 0 0 0 0 / 0 0 0 0 0 / 0 0 0 0 0", 4, 0, 2,
     4},
    {"right-hand shape is erased", "0 0 0 0 1 1 / 0 1 0 0 0 1 / 0 1 0 0 0 0 / 0 1 0 0 0 0", 0,
     "1 0 0 0 0 0 / 1 0 0 0 0 0 / 1 0 0 0 0 0 / 0 0 0 0 0 0", 2, 0, 1, 3},
    {"dot inside a ring is no piece of its own",
     "1 1 1 1 1 / 1 0 0 0 1 / 1 0 1 0 1 / 1 0 0 0 1 / 1 1 1 1 1", 0,
     "1 1 1 1 1 / 1 0 0 0 1 / 1 0 1 0 1 / 1 0 0 0 1 / 1 1 1 1 1", 4, 4, 1, 17},
    {"cell on the last column of an open C stays a piece",
     "1 1 1 1 1 / 1 0 0 0 0 / 1 0 0 0 1 / 1 0 0 0 0 / 1 1 1 1 1", 0,
     "1 1 1 1 1 / 1 0 0 0 0 / 1 0 0 0 1 / 1 0 0 0 0 / 1 1 1 1 1", 4, 4, 2, 14},
    {"cell inside an open C is dropped",
     "1 1 1 1 1 / 1 0 0 0 0 / 1 0 0 1 0 / 1 0 0 0 0 / 1 1 1 1 1", 0,
     "1 1 1 1 1 / 1 0 0 0 0 / 1 0 0 1 0 / 1 0 0 0 0 / 1 1 1 1 1", 4, 4, 1, 14},
    {"shape in the corner stays, the right is cleared", "1 1 0 0 1 / 1 0 0 0 1 / 0 0 0 0 0", 0,
     "1 1 0 0 0 / 1 0 0 0 0 / 0 0 0 0 0", 1, 1, 1, 3},
    {"piece reaching past the shape keeps its left part",
     "0 0 0 0 0 0 / 0 0 1 1 0 0 / 0 0 1 1 0 0 / 0 0 0 0 0 0 / 0 0 0 1 1 1", 0,
     "1 1 0 0 0 0 / 1 1 0 0 0 0 / 0 0 0 0 0 0 / 0 0 0 0 0 0 / 0 0 0 1 0 0", 1, 1, 2, 5},
    {"shape beginning at the limit is erased whole",
     "0 0 0 0 0 0 / 0 0 1 1 0 0 / 0 0 1 1 0 0 / 0 0 0 0 0 0 / 0 0 0 1 1 1", 2,
     "0 0 0 0 0 0 / 0 0 0 0 0 0 / 0 0 0 0 0 0 / 0 0 0 0 0 0 / 0 0 0 0 0 0", 1, -1, 0, 0},
    {"more than eleven pieces", "1 0 1 0 1 0 1 0 1 0 1 0 1 0 1 0 1 0 1 0 1 0 1 0 1", 0,
     "1 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0", 0, 0, 1, 1},
    {"leftmost of twelve separate pieces is moved up",
     "0 0 1 0 1 0 1 0 1 0 1 0 1 0 1 0 1 0 1 0 1 0 1 / 1 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 "
     "0",
     0,
     "1 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 / 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 "
     "0",
     0, 0, 1, 1},
};

TEST(TBoundaryTest, TracesShapesAsDescribed) {
  for (const TTraceCase& Case : kTraceCases) {
    SCOPED_TRACE(Case.Name);
    const TArea In = Pattern(Case.In);
    const int32_t Limit = Case.Limit > 0 ? Case.Limit : In.Width() + 1;

    TArea Caller = In.Clone();
    TBoundary Tracer(Caller, Limit);
    Tracer.FindBoundary();
    EXPECT_EQ(PatternText(Caller), Case.Out);
    EXPECT_EQ(Tracer.CountComponents(), Case.Components);
    EXPECT_EQ(Tracer.CountPixels(), Case.Pixels);
    EXPECT_EQ(Tracer.LastRow(), Case.LastRow);
    EXPECT_EQ(Tracer.LastColumn(), Case.LastColumn);

    // The plain version must agree with these hand-made answers too, or the random
    // comparison below proves nothing.
    TArea PlainCaller = In.Clone();
    TPlainBoundary Plain(PlainCaller, Limit);
    Plain.FindBoundary();
    EXPECT_EQ(PatternText(PlainCaller), Case.Out);
    EXPECT_EQ(Plain.CountComponents(), Case.Components);
    EXPECT_EQ(Plain.CountPixels(), Case.Pixels);
    EXPECT_EQ(Plain.LastRow, Case.LastRow);
    EXPECT_EQ(Plain.LastColumn, Case.LastColumn);
  }
}

TEST(TBoundaryTest, CountsBeforeFindBoundaryDescribeThePatternAsGiven) {
  TArea Caller = Pattern("0 0 0 / 0 1 0 / 0 0 1 / 1 0 0");
  TBoundary Tracer(Caller, 4);
  EXPECT_EQ(Tracer.CountComponents(), 2);
  EXPECT_EQ(Tracer.CountPixels(), 3);
  EXPECT_EQ((std::vector<TRect>{{1, 1, 2, 2}, {0, 3, 0, 3}}), Tracer.Rects());
  EXPECT_EQ(Tracer.LastRow(), 0);
  EXPECT_EQ(Tracer.LastColumn(), 0);
  EXPECT_EQ(PatternText(Caller), "0 0 0 / 0 1 0 / 0 0 1 / 1 0 0");
}

TEST(TBoundaryTest, WritesIntoEveryHolderOfTheCallersArray) {
  TArea Caller = Pattern("0 0 / 0 1");
  TArea OtherHolder = Caller;
  {
    TBoundary Tracer(Caller, 3);
    Caller = TArea();  // the tracer keeps the array alive
    Tracer.FindBoundary();
  }
  EXPECT_EQ(PatternText(OtherHolder), "1 0 / 0 0");
}

class TDropStrayPixels : public TBoundary {
 public:
  using TBoundary::TBoundary;
  std::vector<TPoint> Asked;

 protected:
  bool IsStrayPixel(TPoint P) override {
    Asked.push_back(P);
    return true;
  }
};

TEST(TBoundaryTest, StrayPixelsAreAskedOnceAndDroppedBeforeTheMerge) {
  // The lone cell at column 0 would be the shape; dropped, the bar is moved instead.
  TArea Caller = Pattern("0 0 0 0 / 1 0 1 0 / 0 0 1 0 / 0 0 0 1");
  TDropStrayPixels Tracer(Caller, 5);
  Tracer.FindBoundary();
  EXPECT_EQ(Tracer.Asked, (std::vector<TPoint>{{0, 1}}));
  EXPECT_EQ(PatternText(Caller), "1 0 0 0 / 1 0 0 0 / 0 1 0 0 / 0 0 0 0");
  EXPECT_EQ(Tracer.LastRow(), 2);
  EXPECT_EQ(Tracer.LastColumn(), 1);

  // Only stray pixels: the list empties and nothing is written back.
  TArea Dots = Pattern("0 0 0 / 0 1 0 / 0 0 0");
  TDropStrayPixels DotTracer(Dots, 4);
  DotTracer.FindBoundary();
  EXPECT_EQ(PatternText(Dots), "0 0 0 / 0 1 0 / 0 0 0");
  EXPECT_EQ(DotTracer.LastRow(), 0);
  EXPECT_EQ(DotTracer.LastColumn(), 0);
}

TEST(TBoundaryTest, PatternWithoutColumnsIsTreatedAsEmpty) {
  for (TArea Area : {TArea(), TArea(3, 0)}) {
    TBoundary Tracer(Area, 1);
    Tracer.FindBoundary();
    EXPECT_EQ(Tracer.CountComponents(), 0);
    EXPECT_EQ(Tracer.CountPixels(), 0);
    EXPECT_EQ(Tracer.LastColumn(), 0);
  }
}

TEST(TBoundaryTest, LongWindingPieceNeedsNoDeepRecursion) {
  // A serpentine path through a 1000 x 1000 pattern: one piece of about 750,000 cells,
  // which a recursive search would follow a million calls deep.
  const int32_t N = 1000;
  TArea Caller(N, N);
  int32_t Ink = 0;
  for (int32_t r = 0; r < N; ++r)
    for (int32_t c = 0; c < N; ++c) {
      const bool On = r % 2 == 0 || (r % 4 == 1 ? c == N - 1 : c == 0);
      Caller[r][c] = On;
      Ink += On;
    }
  TBoundary Tracer(Caller, N + 1);
  Tracer.FindBoundary();
  EXPECT_EQ(Tracer.CountComponents(), 1);
  EXPECT_EQ(Tracer.CountPixels(), Ink);
  EXPECT_EQ(Tracer.LastRow(), N - 1);
  EXPECT_EQ(Tracer.LastColumn(), N - 1);
}

// Thousands of seeded random patterns, sparse to dense, with random cell values, limits and
// stray-pixel answers: the fast tracer and the plain one must leave the same array, the same
// rectangles and the same results.
TEST(TBoundaryTest, AgreesWithThePlainAlgorithmOnRandomPatterns) {
  std::mt19937 Random(20240601);
  const double Densities[] = {0.03, 0.1, 0.25, 0.45, 0.6, 0.8, 0.95};
  for (int Round = 0; Round < 4000; ++Round) {
    const int32_t Rows = std::uniform_int_distribution<int32_t>(1, 40)(Random);
    const int32_t Cols = std::uniform_int_distribution<int32_t>(1, 40)(Random);
    std::bernoulli_distribution IsInk(Densities[Round % std::size(Densities)]);
    const bool AnyValues = Round % 5 == 0;
    TArea In(Rows, Cols);
    for (int32_t r = 0; r < Rows; ++r)
      for (int32_t c = 0; c < Cols; ++c)
        if (IsInk(Random))
          In[r][c] = AnyValues ? std::uniform_int_distribution<int32_t>(-9, 9)(Random) : 1;
    const int32_t Limit =
        Round % 4 == 0 ? std::uniform_int_distribution<int32_t>(1, Cols + 1)(Random) : Cols + 1;
    const bool DropStray = Round % 7 == 0;
    SCOPED_TRACE(::testing::Message() << "round " << Round << " limit " << Limit << " stray "
                                      << DropStray << ": " << PatternText(In));

    TArea Caller = In.Clone();
    std::unique_ptr<TBoundary> Tracer = DropStray
                                            ? std::make_unique<TDropStrayPixels>(Caller, Limit)
                                            : std::make_unique<TBoundary>(Caller, Limit);
    TArea PlainCaller = In.Clone();
    TPlainBoundary Plain(PlainCaller, Limit, [DropStray](TPoint) { return DropStray; });

    ASSERT_EQ(Tracer->CountComponents(), Plain.CountComponents());
    ASSERT_EQ(Tracer->Rects(), Plain.FRects);
    Tracer->FindBoundary();
    Plain.FindBoundary();
    ASSERT_TRUE(Caller.SameCells(PlainCaller)) << PatternText(Caller);
    ASSERT_EQ(Tracer->LastRow(), Plain.LastRow);
    ASSERT_EQ(Tracer->LastColumn(), Plain.LastColumn);
    ASSERT_EQ(Tracer->CountComponents(), Plain.CountComponents());
    ASSERT_EQ(Tracer->Rects(), Plain.FRects);
    ASSERT_EQ(Tracer->CountPixels(), Plain.CountPixels());
  }
}

}  // namespace

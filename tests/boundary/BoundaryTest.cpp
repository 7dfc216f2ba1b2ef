#include <gtest/gtest.h>

#include <climits>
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
    {"values beyond a byte move unchanged, 256 too", "0 0 0 / 0 256 -129 / 0 0 -2147483648", 0,
     "256 -129 0 / 0 -2147483648 0 / 0 0 0", 1, 1, 1, 3},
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

// A cell the caller writes to its array after the tracer has taken its copy.
struct TCallerWrite {
  TPoint Cell;
  int32_t Value;
};

// Runs the fast tracer and the plain one on copies of In: both must leave the same array,
// the same rectangles and the same results, before and after FindBoundary. Writes go to both
// callers' arrays between the copy and FindBoundary.
void ExpectSameAsPlain(const TArea& In, int32_t Limit, bool DropStray,
                       const std::vector<TCallerWrite>& Writes = {}) {
  SCOPED_TRACE(::testing::Message() << "limit " << Limit << " stray " << DropStray << " writes "
                                    << Writes.size() << ": " << PatternText(In));
  TArea Caller = In.Clone();
  std::unique_ptr<TBoundary> Tracer = DropStray ? std::make_unique<TDropStrayPixels>(Caller, Limit)
                                                : std::make_unique<TBoundary>(Caller, Limit);
  TArea PlainCaller = In.Clone();
  TPlainBoundary Plain(PlainCaller, Limit, [DropStray](TPoint) { return DropStray; });
  for (const TCallerWrite& Write : Writes) {
    Caller[Write.Cell.Y][Write.Cell.X] = Write.Value;
    PlainCaller[Write.Cell.Y][Write.Cell.X] = Write.Value;
  }

  ASSERT_EQ(Tracer->CountComponents(), Plain.CountComponents());
  ASSERT_EQ(Tracer->Rects(), Plain.FRects);
  Tracer->FindBoundary();
  Plain.FindBoundary();
  ASSERT_TRUE(Caller.SameCells(PlainCaller)) << PatternText(Caller);
  ASSERT_EQ(Tracer->LastRow(), Plain.LastRow);
  ASSERT_EQ(Tracer->LastColumn(), Plain.LastColumn);
  ASSERT_EQ(Tracer->CountPixels(), Plain.CountPixels());  // the shape was moved, not searched
  ASSERT_EQ(Tracer->CountComponents(), Plain.CountComponents());
  ASSERT_EQ(Tracer->Rects(), Plain.FRects);
  ASSERT_EQ(Tracer->CountPixels(), Plain.CountPixels());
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
    SCOPED_TRACE(::testing::Message() << "round " << Round);
    ExpectSameAsPlain(In, Limit, DropStray);
    if (::testing::Test::HasFatalFailure()) return;
  }
}

// Patterns up to the export's 64 x 64 and thin ones up to 200 long, at densities around the
// point where scattered ink starts to join into one large piece.
TEST(TBoundaryTest, AgreesWithThePlainAlgorithmOnLargerRandomPatterns) {
  std::mt19937 Random(7);
  const double Densities[] = {0.02, 0.3, 0.4, 0.5, 0.7, 1.0};
  for (int Round = 0; Round < 300; ++Round) {
    const bool Thin = Round % 10 == 0;
    const int32_t Long = std::uniform_int_distribution<int32_t>(1, Thin ? 200 : 64)(Random);
    const int32_t Short = std::uniform_int_distribution<int32_t>(1, Thin ? 3 : 64)(Random);
    const int32_t Rows = Round % 2 ? Long : Short;
    const int32_t Cols = Round % 2 ? Short : Long;
    std::bernoulli_distribution IsInk(Densities[Round % std::size(Densities)]);
    TArea In(Rows, Cols);
    for (int32_t& Cell : In.Cells()) Cell = IsInk(Random);
    const int32_t Limit = std::uniform_int_distribution<int32_t>(1, Cols + 1)(Random);
    SCOPED_TRACE(::testing::Message() << "round " << Round);
    ExpectSameAsPlain(In, Limit, Round % 3 == 0);
    if (::testing::Test::HasFatalFailure()) return;
  }
}

// Values that do not fit in a byte, from one cell anywhere to every ink cell, next to values
// at a byte's ends; and callers that write to their arrays after the copy was taken, inside
// the shape, to its right or where nothing changes. The tracer must leave every caller's
// array as the plain one does.
TEST(TBoundaryTest, AgreesWithThePlainAlgorithmOnWideValuesAndCallerWrites) {
  std::mt19937 Random(31);
  auto Uniform = [&Random](int32_t Lo, int32_t Hi) {
    return std::uniform_int_distribution<int32_t>(Lo, Hi)(Random);
  };
  const int32_t Values[] = {1, 127, -128, 128, -129, 255, 256, -256, 1 << 24, INT32_MAX, INT32_MIN};
  const double Densities[] = {0.0, 0.1, 0.45, 0.8};
  for (int Round = 0; Round < 1500; ++Round) {
    const int32_t Rows = Uniform(1, 24);
    const int32_t Cols = Uniform(1, 24);
    std::bernoulli_distribution IsInk(Densities[Round % std::size(Densities)]);
    const bool AllWide = Round % 7 == 0;
    TArea In(Rows, Cols);
    for (int32_t& Cell : In.Cells())
      if (IsInk(Random)) Cell = AllWide ? Values[Uniform(3, 10)] : 1;
    for (int Wide = Uniform(0, 2); Wide > 0; --Wide)
      In[Uniform(0, Rows - 1)][Uniform(0, Cols - 1)] = Values[Uniform(0, 10)];
    if (Round % 5 == 0) In[Rows - 1][Cols - 1] = Values[Uniform(3, 10)];
    std::vector<TCallerWrite> Writes;
    for (int Write = Uniform(0, 3); Write > 0; --Write)
      Writes.push_back(
          {{Uniform(0, Cols - 1), Uniform(0, Rows - 1)}, Values[Uniform(0, 10)] * Uniform(0, 1)});
    const int32_t Limit = Round % 3 == 0 ? Uniform(1, Cols + 1) : Cols + 1;
    SCOPED_TRACE(::testing::Message() << "round " << Round);
    ExpectSameAsPlain(In, Limit, Round % 4 == 0, Writes);
    if (::testing::Test::HasFatalFailure()) return;
  }
}

// Pieces whose cells an earlier piece's rectangle drops: such a piece shrinks, splits or
// vanishes, and what is left must be searched again in the right order.
TEST(TBoundaryTest, PiecesCutByAnEarlierRectangleAreSearchedAgain) {
  struct TCutCase {
    const char* Name;
    const char* In;
    std::vector<TRect> Rects;
  };
  const TCutCase Cases[] = {
      {"bar through a corner's interior splits in two",
       "1 1 1 1 1 1 1 0 0 / 1 0 0 0 0 0 0 0 0 / 1 0 0 0 0 0 0 0 0 / 1 0 1 1 1 1 1 1 1 / "
       "1 0 1 0 0 0 0 0 0 / 1 0 1 0 0 0 0 0 0 / 1 0 1 0 0 0 0 0 0 / 0 0 1 0 0 0 0 0 0 / "
       "0 0 1 0 0 0 0 0 0",
       {{0, 0, 6, 6}, {6, 3, 8, 3}, {2, 6, 2, 8}}},
      {"piece that starts outside and dips in keeps its outside part",
       "1 1 1 1 1 0 1 / 1 0 0 0 0 0 1 / 1 0 0 1 1 1 1 / 1 0 0 0 0 0 0 / 1 0 0 0 0 0 0",
       {{0, 0, 4, 4}, {4, 0, 6, 2}}},
      {"what is left of a cut piece comes after a piece that begins higher",
       "1 1 1 1 1 1 1 0 0 / 1 0 0 0 0 0 0 0 0 / 1 0 0 1 0 0 0 0 0 / 1 0 0 1 0 0 0 0 0 / "
       "1 0 0 1 0 0 0 0 1 / 1 0 0 1 0 0 0 0 0 / 1 0 0 1 1 1 0 0 0",
       {{0, 0, 6, 6}, {8, 4, 8, 4}, {3, 6, 5, 6}}},
      {"nested ring vanishes, its content too",
       "1 1 1 1 1 1 1 / 1 0 0 0 0 0 1 / 1 0 1 1 1 0 1 / 1 0 1 1 1 0 1 / 1 0 0 0 0 0 1 / "
       "1 1 1 1 1 1 1",
       {{0, 0, 6, 5}}},
  };
  for (const TCutCase& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    const TArea In = Pattern(Case.In);
    TArea Caller = In.Clone();
    TBoundary Tracer(Caller, In.Width() + 1);
    Tracer.CountComponents();
    EXPECT_EQ(Tracer.Rects(), Case.Rects);
    TArea PlainCaller = In.Clone();
    TPlainBoundary Plain(PlainCaller, In.Width() + 1);
    Plain.CountComponents();
    EXPECT_EQ(Plain.FRects, Case.Rects);
  }
}

// Draws the shapes that strain a labelling by runs: U shapes and combs whose arms join only
// at the bottom, spirals, diagonal chains held together by corners alone, rings with content
// and one-cell dots, placed at random so that they overlap and sit in each other's
// rectangles.
class TShapeCanvas {
 public:
  TShapeCanvas(int32_t Rows, int32_t Cols) : FArea(Rows, Cols) {}
  const TArea& Area() const { return FArea; }

  void Dot(int32_t Row, int32_t Col) {
    if (Row >= 0 && Row < FArea.Height() && Col >= 0 && Col < FArea.Width()) FArea[Row][Col] = 1;
  }
  // Teeth arms of Height joined by a bottom bar; two teeth make a U.
  void Comb(int32_t Row, int32_t Col, int32_t Height, int32_t Width, int32_t Teeth) {
    for (int32_t c = 0; c < Width; ++c) Dot(Row + Height - 1, Col + c);
    for (int32_t t = 0; t < Teeth; ++t)
      for (int32_t r = 0; r < Height; ++r)
        Dot(Row + r, Col + t * (Width - 1) / std::max(Teeth - 1, 1));
  }
  void Ring(int32_t Row, int32_t Col, int32_t Height, int32_t Width) {
    for (int32_t c = 0; c < Width; ++c) Dot(Row, Col + c), Dot(Row + Height - 1, Col + c);
    for (int32_t r = 0; r < Height; ++r) Dot(Row + r, Col), Dot(Row + r, Col + Width - 1);
  }
  // Square spiral walking inwards with a gap of one between its turns.
  void Spiral(int32_t Row, int32_t Col, int32_t Size) {
    int32_t Top = Row, Left = Col, Bottom = Row + Size - 1, Right = Col + Size - 1;
    while (Top <= Bottom && Left <= Right) {
      for (int32_t c = Left; c <= Right; ++c) Dot(Top, c);
      for (int32_t r = Top; r <= Bottom; ++r) Dot(r, Right);
      for (int32_t c = Right; c >= Left && Bottom > Top + 1; --c) Dot(Bottom, c);
      for (int32_t r = Bottom; r >= Top + 2 && Right > Left + 1; --r) Dot(r, Left);
      Top += 2, Left += 2, Bottom -= 2, Right -= 2;
      if (Top <= Bottom) Dot(Top, Left - 1);
    }
  }
  // Cells that touch only at corners; Step -1 runs down to the left.
  void Diagonal(int32_t Row, int32_t Col, int32_t Length, int32_t Step) {
    for (int32_t i = 0; i < Length; ++i) Dot(Row + i, Col + i * Step);
  }

 private:
  TArea FArea;
};

TEST(TBoundaryTest, AgreesWithThePlainAlgorithmOnOverlappingShapes) {
  std::mt19937 Random(11);
  auto Uniform = [&Random](int32_t Lo, int32_t Hi) {
    return std::uniform_int_distribution<int32_t>(Lo, Hi)(Random);
  };
  for (int Round = 0; Round < 1500; ++Round) {
    const int32_t Rows = Uniform(1, 48);
    const int32_t Cols = Uniform(1, 48);
    TShapeCanvas Canvas(Rows, Cols);
    for (int Shapes = Uniform(1, 8); Shapes > 0; --Shapes) {
      const int32_t Row = Uniform(-2, Rows - 1), Col = Uniform(-2, Cols - 1);
      const int32_t Height = Uniform(1, 24), Width = Uniform(1, 24);
      switch (Uniform(0, 5)) {
        case 0:
          Canvas.Comb(Row, Col, Height, Width, Uniform(2, 5));
          break;
        case 1:
          Canvas.Ring(Row, Col, Height, Width);
          break;
        case 2:
          Canvas.Spiral(Row, Col, Height);
          break;
        case 3:
          Canvas.Diagonal(Row, Col, Height, Uniform(0, 1) ? 1 : -1);
          break;
        case 4:
          Canvas.Dot(Row, Col);
          break;
        default:
          for (int Dots = Uniform(1, 20); Dots > 0; --Dots)
            Canvas.Dot(Uniform(0, Rows - 1), Uniform(0, Cols - 1));
      }
    }
    const int32_t Limit = Round % 3 == 0 ? Uniform(1, Cols + 1) : Cols + 1;
    SCOPED_TRACE(::testing::Message() << "round " << Round);
    ExpectSameAsPlain(Canvas.Area(), Limit, Round % 5 == 0);
    if (::testing::Test::HasFatalFailure()) return;
  }
}

}  // namespace

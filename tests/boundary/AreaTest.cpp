/*
 * Checks how area handles share storage, what a move leaves behind, and how sizes behave when an
 * area is resized or has no rows.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <utility>

#include "Area.h"
#include "PatternText.h"

namespace {

TEST(TAreaTest, HoldersShareCellsAndSizes) {
  TArea A(2, 3);
  TArea B = A;
  B[1][2] = 5;
  EXPECT_EQ(A[1][2], 5);
  // Resizing through one handle must show through the other, so the size belongs to the shared
  // storage and not to the handle.
  B.SetLength(4, 1);
  EXPECT_EQ(A.Height(), 4);
  EXPECT_EQ(A.Width(), 1);
  EXPECT_TRUE(A.SharesWith(B));

  TArea C = A.Clone();
  C[0][0] = 9;
  EXPECT_EQ(A[0][0], 0);
  EXPECT_FALSE(C.SharesWith(A));
}

TEST(TAreaTest, AMovedFromHandleIsEmptyAndUsable) {
  TArea A = Pattern("1 2 / 3 4");
  // Holder keeps a share of the cells, so the test can tell that two moves handed on the same
  // storage rather than a copy.
  const TArea Holder = A;
  TArea B = std::move(A);
  TArea C;
  C = std::move(B);
  EXPECT_TRUE(C.SharesWith(Holder));
  for (TArea* Moved : {&A, &B}) {
    EXPECT_EQ(Moved->Height(), 0);
    EXPECT_EQ(Moved->Width(), 0);
    EXPECT_TRUE(Moved->Cells().empty());
    // The emptied handle gets cells of its own, and the 7 written there must not reach C.
    Moved->SetLength(1, 1);
    (*Moved)[0][0] = 7;
    EXPECT_FALSE(Moved->SharesWith(C));
  }
  EXPECT_EQ(PatternText(C), "1 2 / 3 4");
}

TEST(TAreaTest, ResizingKeepsOverlappingCellsAndZeroesNewOnes) {
  struct {
    const char* From;
    int32_t Rows, Cols;
    const char* To;
  } const Cases[] = {
      {"1 2 3 / 4 5 6", 3, 2, "1 2 / 4 5 / 0 0"},
      {"1 2 / 3 4", 2, 4, "1 2 0 0 / 3 4 0 0"},
      {"1 2 / 3 4", 1, 1, "1"},
      {"7", 1, 1, "7"},
  };
  // In the first case the third column is dropped and a row of zeros is added.
  for (const auto& Case : Cases) {
    TArea A = Pattern(Case.From);
    A.SetLength(Case.Rows, Case.Cols);
    EXPECT_EQ(PatternText(A), Case.To) << Case.From;
  }
}

TEST(TAreaTest, WidthIsTheLengthOfRowZero) {
  EXPECT_EQ(TArea().Width(), 0);
  // With no rows there is no row zero to measure, so the five columns asked for are not reported.
  EXPECT_EQ(TArea(0, 5).Width(), 0);
  EXPECT_EQ(TArea(5, 0).Height(), 5);
  EXPECT_THROW(TArea(-1, 2), std::length_error);
  EXPECT_THROW(TArea(2, -1), std::length_error);
}

}  // namespace

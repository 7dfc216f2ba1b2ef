/*
 * Checks rectangle helpers with tables of named cases: MoveInside fits a selection into a grid,
 * BlockInside judges a typed size laid at a selection's corner, and IsSingleCell compares the two
 * corners.
 */
#include <gtest/gtest.h>

#include "Selection.h"

namespace {

TEST(SelectionsInsideThePicture, ASelectionMovesInsideASmallerGridShrinkingIfItMust) {
  struct {
    const char* Name;
    // Both corners are inclusive, x before y, and the size is kept while it fits: columns 30 to 35
    // are six wide, so in 10 columns they become 4 to 9.
    TRect Sel;
    int32_t Cols, Rows;
    TRect Inside;
  } const Cases[] = {
      {"inside stays", {1, 0, 2, 1}, 10, 8, {1, 0, 2, 1}},
      {"whole grid stays", {0, 0, 9, 7}, 10, 8, {0, 0, 9, 7}},
      {"past both edges moves back", {30, 20, 35, 24}, 10, 8, {4, 3, 9, 7}},
      {"larger than the grid shrinks", {0, 0, 9, 7}, 3, 2, {0, 0, 2, 1}},
      {"larger and past the edge", {5, 5, 20, 20}, 4, 3, {0, 0, 3, 2}},
      {"one cell past the edge", {12, 9, 12, 9}, 10, 8, {9, 7, 9, 7}},
      {"one-cell grid", {3, 4, 7, 10}, 1, 1, {0, 0, 0, 0}},
      {"only the columns past", {8, 2, 11, 3}, 10, 8, {6, 2, 9, 3}},
  };
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    EXPECT_EQ(MoveInside(Case.Sel, Case.Cols, Case.Rows), Case.Inside);
  }
}

TEST(SelectionsInsideThePicture, ABlockFromTheSelectionsCornerMustLieInsideThePicture) {
  struct {
    const char* Name;
    TRect Sel;
    // Sel gives just the start: from 1, 1 a 4 by 3 block ends at 4, 3, the last cell of the 5 by 4
    // picture.
    int32_t Width, Height;
    bool Inside;
  } const Cases[] = {
      {"whole picture", {0, 0, 4, 3}, 5, 4, true},
      {"typed size larger than the selection, still inside", {1, 1, 1, 1}, 4, 3, true},
      {"one column past the right edge", {1, 0, 4, 3}, 5, 4, false},
      {"one row past the bottom edge", {0, 1, 4, 3}, 5, 4, false},
      {"negative corner", {-1, 0, 3, 3}, 2, 2, false},
      // The sum overflows 32 bits; the block is still past the edge.
      {"huge typed width", {3, 0, 3, 0}, INT32_MAX, 1, false},
  };
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    EXPECT_EQ(BlockInside(Case.Sel, Case.Width, Case.Height, 5, 4), Case.Inside);
  }
  EXPECT_TRUE(IsSingleCell({2, 3, 2, 3}));
  // A difference on either axis alone must already count as more than one cell.
  EXPECT_FALSE(IsSingleCell({2, 3, 3, 3}));
  EXPECT_FALSE(IsSingleCell({2, 3, 2, 4}));
}

}  // namespace

/*
 * Handles share one block holding both the size and the cells, so a resize changes that block's
 * contents and never swaps the pointer. Each constructor and move leaves FData non-null, which the
 * accessors rely on.
 */
#include "Area.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

TArea::TArea() : FData(std::make_shared<TData>()) {}

TArea::TArea(int32_t Rows, int32_t Cols) : TArea() {
  SetLength(Rows, Cols);
}

TArea::TArea(TArea&& Other) : FData(std::exchange(Other.FData, std::make_shared<TData>())) {}

TArea& TArea::operator=(TArea&& Other) {
  FData = std::exchange(Other.FData, std::make_shared<TData>());
  return *this;
}

void TArea::SetLength(int32_t Rows, int32_t Cols) {
  if (Rows < 0 || Cols < 0) throw std::length_error("negative pattern size");
  if (Rows == FData->Rows && Cols == FData->Cols) return;
  // Filled before the shared block is touched, so a failed allocation leaves the old array intact.
  // Going from 3 to 4 columns moves row 1 from offset 3 to 4, hence the copy by rows.
  std::vector<int32_t> Cells(static_cast<size_t>(Rows) * static_cast<size_t>(Cols), 0);
  const int32_t KeepRows = std::min(Rows, FData->Rows);
  const int32_t KeepCols = std::min(Cols, FData->Cols);
  for (int32_t r = 0; r < KeepRows; ++r) {
    const int32_t* From = FData->Cells.data() + static_cast<size_t>(r) * FData->Cols;
    std::copy(From, From + KeepCols, Cells.data() + static_cast<size_t>(r) * Cols);
  }
  FData->Cells = std::move(Cells);
  FData->Rows = Rows;
  FData->Cols = Cols;
}

TArea TArea::Clone() const {
  TArea Copy;
  *Copy.FData = *FData;
  return Copy;
}

// Arrays without rows are equal whatever their stored column counts, since Width() is then 0.
bool TArea::SameCells(const TArea& Other) const {
  return Height() == Other.Height() && Width() == Other.Width() &&
         FData->Cells == Other.FData->Cells;
}

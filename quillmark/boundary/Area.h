#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

// A cell or a pixel: X is the column, Y the row.
struct TPoint {
  int32_t X = 0;
  int32_t Y = 0;
  friend bool operator==(const TPoint&, const TPoint&) = default;
};

// Both ends inclusive: a one-cell rectangle has Left == Right and Top == Bottom.
struct TRect {
  int32_t Left = 0;
  int32_t Top = 0;
  int32_t Right = 0;
  int32_t Bottom = 0;
  friend bool operator==(const TRect&, const TRect&) = default;
};

using TPointArray = std::vector<TPoint>;

// A rectangular array of 32-bit cells addressed Area[row][column], shared by reference:
// copies of a TArea are handles to the same cells, so every holder sees every write and
// every resize. Clone() makes an independent copy. A non-zero cell is ink. A const TArea
// gives read-only cells, but a copy of it is a writable handle to the same cells.
class TArea {
 public:
  TArea();
  TArea(int32_t Rows, int32_t Cols);
  TArea(const TArea&) = default;
  TArea& operator=(const TArea&) = default;
  // The moved-from handle is left holding a new empty array of its own.
  TArea(TArea&& Other);
  TArea& operator=(TArea&& Other);

  // Resizes in place for all holders. Cells inside both the old and the new size keep
  // their values, new cells are 0. A negative size throws std::length_error.
  void SetLength(int32_t Rows, int32_t Cols);

  int32_t Height() const { return FData->Rows; }
  // The length of row 0; 0 when there are no rows.
  int32_t Width() const { return FData->Rows > 0 ? FData->Cols : 0; }

  std::span<int32_t> operator[](int32_t Row) {
    return {FData->Cells.data() + static_cast<size_t>(Row) * FData->Cols,
            static_cast<size_t>(FData->Cols)};
  }
  std::span<const int32_t> operator[](int32_t Row) const {
    return {FData->Cells.data() + static_cast<size_t>(Row) * FData->Cols,
            static_cast<size_t>(FData->Cols)};
  }
  // All cells, row by row.
  std::span<int32_t> Cells() { return FData->Cells; }
  std::span<const int32_t> Cells() const { return FData->Cells; }

  TArea Clone() const;
  bool SharesWith(const TArea& Other) const { return FData == Other.FData; }
  bool SameCells(const TArea& Other) const;

 private:
  struct TData {
    int32_t Rows = 0;
    int32_t Cols = 0;
    std::vector<int32_t> Cells;
  };
  std::shared_ptr<TData> FData;
};

#pragma once
// The pixel grid: one square cell per pixel of the working raster, 20 x 20 unless zoomed, with a
// one-pixel grid line between cells. The model stores only its size, the delegate paints ink cells
// from the raster, and the view owns the cell size and reports the mouse.

#include <QAbstractTableModel>
#include <QImage>
#include <QStyledItemDelegate>
#include <QTableView>
#include <functional>

#include "Area.h"

class TCharGridModel : public QAbstractTableModel {
 public:
  using QAbstractTableModel::QAbstractTableModel;
  // Every index becomes invalid: the view loses its selection.
  void SetSize(int Rows, int Cols);
  int rowCount(const QModelIndex& Parent = {}) const override;
  int columnCount(const QModelIndex& Parent = {}) const override;
  QVariant data(const QModelIndex& Index, int Role) const override;
  Qt::ItemFlags flags(const QModelIndex& Index) const override;

 private:
  int FRows = 0;
  int FCols = 0;
};

// Paints a cell's selection highlight, then pure red over it when the raster's pixel at
// (column, row) is not white. It reads the raster only while the holder holds a graphic.
class TCharGridDelegate : public QStyledItemDelegate {
 public:
  TCharGridDelegate(const QImage& Raster, const bool& PicturePresent, QObject* Parent)
      : QStyledItemDelegate(Parent), FRaster(Raster), FPicturePresent(PicturePresent) {}
  void paint(QPainter* Painter, const QStyleOptionViewItem& Option,
             const QModelIndex& Index) const override;

 private:
  const QImage& FRaster;  // Format_RGB888
  const bool& FPicturePresent;
};

class TCharGridView : public QTableView {
 public:
  explicit TCharGridView(QWidget* Parent = nullptr);

  // The selected cells as inclusive Left, Top, Right, Bottom; the current cell when nothing
  // is selected.
  TRect Selection() const;
  // Selects Rect, which must lie inside the grid, with its top-left cell current.
  void SetSelection(const TRect& Rect);
  // The cell under the viewport point Pos as (column, row); (-1, -1) off the cells.
  TPoint MouseCoord(QPoint Pos) const;

  // Cell side in screen pixels, 2 to 40. Cells of 4 pixels and more are followed by a one-pixel
  // grid line; smaller ones have none, since the line would cover a third of them or more.
  static constexpr int kMinCellSize = 2;
  static constexpr int kMaxCellSize = 40;
  static constexpr int kDefaultCellSize = 20;
  int CellSize() const { return FCellSize; }
  // Sets the cell size, clamped to its range. The cell under the viewport point Anchor stays
  // under it, as far as the scroll range allows.
  void SetCellSize(int Size, QPoint Anchor);
  // The same with the current cell as the anchor: it stays where it is when it is in view, and
  // comes into view when it is not.
  void SetCellSizeAroundCurrent(int Size);
  // The zoom size Steps steps above Size (below it for Steps < 0), kept within the range.
  static int ZoomStep(int Size, int Steps);

  std::function<void(QPoint Pos)> OnMouseMove;  // after the grid's own handling
  std::function<void()> OnMouseUp;

 protected:
  void mouseMoveEvent(QMouseEvent* Event) override;
  void mouseReleaseEvent(QMouseEvent* Event) override;
  // Ctrl + wheel zooms around the pointer; the wheel alone scrolls.
  void wheelEvent(QWheelEvent* Event) override;

 private:
  int FCellSize = kDefaultCellSize;
  int FWheelAngle = 0;  // eighths of a degree not yet turned into zoom steps
};

#pragma once
// The pixel grid: one 20 x 20 cell per pixel of the working raster, with a one-pixel grid line
// between cells. The model stores only its size, the delegate paints ink cells from the raster, and
// the view reports the mouse.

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

  std::function<void(QPoint Pos)> OnMouseMove;  // after the grid's own handling
  std::function<void()> OnMouseUp;

 protected:
  void mouseMoveEvent(QMouseEvent* Event) override;
  void mouseReleaseEvent(QMouseEvent* Event) override;
};

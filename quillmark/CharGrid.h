#pragma once
// The pixel grid: one square cell per pixel of the working raster, 20 x 20 unless zoomed, with a
// one-pixel grid line between cells. The model holds the raster and tells which cells are ink,
// the delegate paints them, and the view owns the cell size and reports the mouse.

#include <QAbstractTableModel>
#include <QImage>
#include <QString>
#include <QStyledItemDelegate>
#include <QTableView>
#include <functional>
#include <vector>

#include "Area.h"
#include "BoxFile.h"
#include "GlyphWidths.h"
#include "Raster.h"

// Cell (column, row) stands for the raster's pixel (x, y). The grid's size is set apart from
// the raster, so cells beyond the raster's edge are never ink.
class TCharGridModel : public QAbstractTableModel {
 public:
  // data() for kInkRole: true when the cell's pixel is not white.
  static constexpr int kInkRole = Qt::UserRole;

  using QAbstractTableModel::QAbstractTableModel;
  // Every index becomes invalid: the view loses its selection.
  void SetSize(int Rows, int Cols);
  // Raster is null or a working raster (see ToWorkRaster); the model keeps a shared copy, so the
  // pixels are not copied.
  void SetRaster(const QImage& Raster);
  int rowCount(const QModelIndex& Parent = {}) const override;
  int columnCount(const QModelIndex& Parent = {}) const override;
  QVariant data(const QModelIndex& Index, int Role) const override;
  Qt::ItemFlags flags(const QModelIndex& Index) const override;

 private:
  bool IsInk(int Row, int Col) const;

  int FRows = 0;
  int FCols = 0;
  QImage FRaster;
  TRasterView FPixels;  // of FRaster
};

// Paints a cell's selection highlight, then pure red over it when the model calls the cell
// ink, then the focus frame of the current cell.
class TCharGridDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  void paint(QPainter* Painter, const QStyleOptionViewItem& Option,
             const QModelIndex& Index) const override;
};

// What the preview of a transcript line shows on one glyph.
struct TGridMark {
  enum class TKind {
    Character,  // Text goes to the glyph
    Skipped,    // "_": the glyph keeps no label
    LeftOver,   // on the line after the last character typed, not reached
  };
  TRect Box;
  TKind Kind = TKind::Character;
  QString Text;  // for Character; several characters for a joined glyph
  TWidthCheck Width = TWidthCheck::Ok;
  friend bool operator==(const TGridMark&, const TGridMark&) = default;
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
  // A double-click with the left button on Cell, Ctrl held when Add; Before is the selection
  // as it stood before the clicks of the double-click. Returns whether it took the double-click;
  // when not, the double-click is two single clicks.
  std::function<bool(TPoint Cell, bool Add, const TRect& Before)> OnDoubleClick;
  // Ctrl + Right (Forward) or Ctrl + Left, in place of the view's own move of the current cell.
  std::function<void(bool Forward)> OnCtrlArrow;
  // The Delete key, nothing else held.
  std::function<void()> OnDeleteKey;

  // The labels of the page shown: each framed on the grid, its text small in the top-left
  // corner, in colours that stand out from white and from red ink alike.
  void SetLabels(std::vector<TLabel> Labels);
  const std::vector<TLabel>& Labels() const { return FLabels; }
  // Where a label with Box is framed, and where its Text stands for a frame, in viewport
  // coordinates.
  QRect LabelFrame(const TRect& Box) const;
  QRect LabelPlate(const QRect& Frame, const QString& Text) const;
  // The frame's colours: a dark line with a light one around it, and the text light on dark.
  static constexpr QRgb kLabelDark = 0xFF000080;
  static constexpr QRgb kLabelLight = 0xFFFFFFFF;

  // Marks drawn over the cells until replaced: each character over its glyph, a skipped or a
  // left-over glyph framed, a glyph of unusual width framed apart and tagged.
  void SetMarks(std::vector<TGridMark> Marks);
  const std::vector<TGridMark>& Marks() const { return FMarks; }
  // The marks' colours: characters and their frames (green, apart from the labels' blue),
  // glyphs left over or skipped, and glyphs whose width suggests two characters or a part of
  // one.
  static constexpr QRgb kMarkText = 0xFF006400;
  static constexpr QRgb kMarkIdle = 0xFF707070;
  static constexpr QRgb kMarkWidth = 0xFFFF8C00;

 protected:
  void mousePressEvent(QMouseEvent* Event) override;
  void mouseMoveEvent(QMouseEvent* Event) override;
  void mouseReleaseEvent(QMouseEvent* Event) override;
  void mouseDoubleClickEvent(QMouseEvent* Event) override;
  void keyPressEvent(QKeyEvent* Event) override;
  void paintEvent(QPaintEvent* Event) override;
  // Ctrl + wheel zooms around the pointer; the wheel alone scrolls.
  void wheelEvent(QWheelEvent* Event) override;

 private:
  QFont LabelFont() const;
  void PaintLabels(QPainter& Painter) const;
  void PaintMarks(QPainter& Painter) const;

  int FCellSize = kDefaultCellSize;
  int FWheelAngle = 0;  // eighths of a degree not yet turned into zoom steps
  // The platform sends a double-click after the second press of its two clicks, or in place of
  // it; the button being down tells which. The selection before each of the last two presses
  // gives the one before the double-click's first.
  bool FButtonDown = false;
  TRect FBeforePresses[2];
  bool FDoubleClickTaken = false;  // until the button's release
  std::vector<TLabel> FLabels;
  std::vector<TGridMark> FMarks;
};

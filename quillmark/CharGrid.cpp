#include "CharGrid.h"

#include <QApplication>
#include <QHeaderView>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>
#include <climits>

#include "Encoding.h"

void TCharGridModel::SetSize(int Rows, int Cols) {
  beginResetModel();
  FRows = Rows;
  FCols = Cols;
  endResetModel();
}

int TCharGridModel::rowCount(const QModelIndex& Parent) const {
  return Parent.isValid() ? 0 : FRows;
}

int TCharGridModel::columnCount(const QModelIndex& Parent) const {
  return Parent.isValid() ? 0 : FCols;
}

QVariant TCharGridModel::data(const QModelIndex&, int) const {
  return {};
}

Qt::ItemFlags TCharGridModel::flags(const QModelIndex& Index) const {
  return Index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}

void TCharGridDelegate::paint(QPainter* Painter, const QStyleOptionViewItem& Option,
                              const QModelIndex& Index) const {
  if (Option.state & QStyle::State_Selected) {
    const QPalette::ColorGroup Group =
        Option.state & QStyle::State_Active ? QPalette::Active : QPalette::Inactive;
    Painter->fillRect(Option.rect, Option.palette.brush(Group, QPalette::Highlight));
  }
  const int Col = Index.column();
  const int Row = Index.row();
  if (FPicturePresent && Row < FRaster.height() && Col < FRaster.width() &&
      !IsWhite(FRaster.constScanLine(Row) + Col * 3)) {
    Painter->fillRect(Option.rect, QColor(255, 0, 0));
  }
  if (Option.state & QStyle::State_HasFocus) {
    QStyleOptionFocusRect Focus;
    Focus.QStyleOption::operator=(Option);
    Focus.rect = Option.rect;
    Focus.state |= QStyle::State_KeyboardFocusChange;
    Focus.backgroundColor = Option.palette.color(QPalette::Base);
    const QWidget* Widget = Option.widget;
    (Widget ? Widget->style() : QApplication::style())
        ->drawPrimitive(QStyle::PE_FrameFocusRect, &Focus, Painter, Widget);
  }
}

namespace {

// A cell is 20 x 20 pixels; the view draws the grid line after it inside its section.
constexpr int kCellSize = 20;
constexpr int kGridLine = 1;

}  // namespace

TCharGridView::TCharGridView(QWidget* Parent) : QTableView(Parent) {
  for (QHeaderView* Header : {horizontalHeader(), verticalHeader()}) {
    Header->hide();
    Header->setMinimumSectionSize(1);
    Header->setDefaultSectionSize(kCellSize + kGridLine);
    Header->setSectionResizeMode(QHeaderView::Fixed);
  }
  setSelectionMode(QAbstractItemView::ContiguousSelection);
  setSelectionBehavior(QAbstractItemView::SelectItems);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setShowGrid(true);
  setWordWrap(false);
  setMouseTracking(true);
  viewport()->setMouseTracking(true);
}

TRect TCharGridView::Selection() const {
  TRect Rect{INT_MAX, INT_MAX, INT_MIN, INT_MIN};
  bool Any = false;
  if (selectionModel()) {
    for (const QItemSelectionRange& Range : selectionModel()->selection()) {
      Rect.Left = std::min(Rect.Left, Range.left());
      Rect.Top = std::min(Rect.Top, Range.top());
      Rect.Right = std::max(Rect.Right, Range.right());
      Rect.Bottom = std::max(Rect.Bottom, Range.bottom());
      Any = true;
    }
  }
  if (Any) return Rect;
  const QModelIndex Current = currentIndex();
  const int Col = Current.isValid() ? Current.column() : 0;
  const int Row = Current.isValid() ? Current.row() : 0;
  return {Col, Row, Col, Row};
}

void TCharGridView::SetSelection(const TRect& Rect) {
  QAbstractItemModel* Model = model();
  const QModelIndex TopLeft = Model->index(Rect.Top, Rect.Left);
  const QModelIndex BottomRight = Model->index(Rect.Bottom, Rect.Right);
  if (!TopLeft.isValid() || !BottomRight.isValid()) return;
  selectionModel()->setCurrentIndex(TopLeft, QItemSelectionModel::NoUpdate);
  selectionModel()->select(QItemSelection(TopLeft, BottomRight),
                           QItemSelectionModel::ClearAndSelect);
}

TPoint TCharGridView::MouseCoord(QPoint Pos) const {
  const QModelIndex Index = indexAt(Pos);
  if (!Index.isValid()) return {-1, -1};
  return {Index.column(), Index.row()};
}

void TCharGridView::mouseMoveEvent(QMouseEvent* Event) {
  QTableView::mouseMoveEvent(Event);
  if (OnMouseMove) OnMouseMove(Event->position().toPoint());
}

void TCharGridView::mouseReleaseEvent(QMouseEvent* Event) {
  QTableView::mouseReleaseEvent(Event);
  if (OnMouseUp) OnMouseUp();
}

#include "CharGrid.h"

#include <QApplication>
#include <QHeaderView>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QShortcut>
#include <QWheelEvent>
#include <algorithm>
#include <climits>
#include <iterator>
#include <utility>

#include "Controls.h"
#include "Picture.h"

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

void TCharGridModel::SetRaster(const QImage& Raster) {
  FRaster = Raster;
  FPixels = RasterView(FRaster);
  if (FRows > 0 && FCols > 0)
    emit dataChanged(index(0, 0), index(FRows - 1, FCols - 1), {kInkRole});
}

bool TCharGridModel::IsInk(int Row, int Col) const {
  return Row < FPixels.Height && Col < FPixels.Width && !IsWhiteAt(FPixels, Col, Row);
}

QVariant TCharGridModel::data(const QModelIndex& Index, int Role) const {
  if (Role != kInkRole || !Index.isValid()) return {};
  return IsInk(Index.row(), Index.column());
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
  if (Index.data(TCharGridModel::kInkRole).toBool())
    Painter->fillRect(Option.rect, QColor(255, 0, 0));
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

// The sizes that zooming steps through, 20 among them.
constexpr int kZoomSizes[] = {2, 3, 4, 5, 6, 8, 10, 12, 14, 16, 20, 24, 28, 32, 36, 40};
constexpr int kLinedFrom = 4;  // smallest cell size drawn with a grid line
constexpr int kWheelNotch = 120;

int SectionSize(int CellSize) {
  return CellSize + (CellSize >= kLinedFrom ? 1 : 0);
}

// Scrolls Bar so that the cell at Index, unless -1, covers the viewport coordinate Pos. Per item,
// the bar counts whole sections; per pixel, it counts pixels and the cell's middle goes to Pos. The
// view moves its header only when the bar's value changes, so a value that stays the same over new
// section sizes would leave the old pixel offset: the header is set here as well.
void Place(QScrollBar* Bar, QHeaderView* Header, bool PerPixel, int Index, int Pos, int Section) {
  if (Index >= 0)
    Bar->setValue(PerPixel ? Index * Section + Section / 2 - Pos : Index - Pos / Section);
  if (PerPixel)
    Header->setOffset(Bar->value());
  else
    Header->setOffsetToSectionPosition(Bar->value());
}

}  // namespace

TCharGridView::TCharGridView(QWidget* Parent) : QTableView(Parent) {
  for (QHeaderView* Header : {horizontalHeader(), verticalHeader()}) {
    Header->hide();
    Header->setMinimumSectionSize(1);
    Header->setDefaultSectionSize(SectionSize(kDefaultCellSize));
    Header->setSectionResizeMode(QHeaderView::Fixed);
  }
  setSelectionMode(QAbstractItemView::ContiguousSelection);
  setSelectionBehavior(QAbstractItemView::SelectItems);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  // Tab and Shift+Tab move the focus to the window's next control instead of from cell to
  // cell, which would also replace the selection with one cell.
  setTabKeyNavigation(false);
  setShowGrid(true);
  setWordWrap(false);
  setMouseTracking(true);
  viewport()->setMouseTracking(true);

  // Zoom keys answer wherever the focus is in the window; "=" is "+" without Shift.
  const struct {
    QList<QKeySequence> Keys;
    int Steps;  // 0: back to the default size
  } ZoomKeys[] = {
      {{QKeySequence(Qt::CTRL | Qt::Key_Plus), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Plus),
        QKeySequence(Qt::CTRL | Qt::Key_Equal)},
       1},
      {{QKeySequence(Qt::CTRL | Qt::Key_Minus)}, -1},
      {{QKeySequence(Qt::CTRL | Qt::Key_0)}, 0},
  };
  for (const auto& Zoom : ZoomKeys) {
    auto* Shortcut = new QShortcut(this);
    Shortcut->setKeys(Zoom.Keys);
    Shortcut->setContext(Qt::WindowShortcut);
    const int Steps = Zoom.Steps;
    connect(Shortcut, &QShortcut::activated, this, [this, Steps] {
      SetCellSizeAroundCurrent(Steps != 0 ? ZoomStep(FCellSize, Steps) : kDefaultCellSize);
    });
  }
}

int TCharGridView::ZoomStep(int Size, int Steps) {
  const int* First = std::begin(kZoomSizes);
  const int* Last = std::end(kZoomSizes);
  // The first zoom size at or above Size; when it is above, it is already one step up.
  std::ptrdiff_t At = std::lower_bound(First, Last, Size) - First;
  if (Steps > 0 && At < Last - First && kZoomSizes[At] > Size) --At;
  At = std::clamp<std::ptrdiff_t>(At + Steps, 0, (Last - First) - 1);
  return kZoomSizes[At];
}

void TCharGridView::SetCellSize(int Size, QPoint Anchor) {
  Size = std::clamp(Size, kMinCellSize, kMaxCellSize);
  const int Col = columnAt(Anchor.x());
  const int Row = rowAt(Anchor.y());
  FCellSize = Size;
  const int Section = SectionSize(Size);
  setShowGrid(Size >= kLinedFrom);
  horizontalHeader()->setDefaultSectionSize(Section);
  verticalHeader()->setDefaultSectionSize(Section);
  // The scroll ranges follow the new sections before the anchor cell is placed.
  updateGeometries();
  Place(horizontalScrollBar(), horizontalHeader(), horizontalScrollMode() == ScrollPerPixel, Col,
        Anchor.x(), Section);
  Place(verticalScrollBar(), verticalHeader(), verticalScrollMode() == ScrollPerPixel, Row,
        Anchor.y(), Section);
  viewport()->update();
}

void TCharGridView::SetCellSizeAroundCurrent(int Size) {
  const QModelIndex Current = currentIndex();
  if (!Current.isValid()) return SetCellSize(Size, {0, 0});
  const QRect Port = viewport()->rect();
  const QRect Cell = visualRect(Current);
  const QPoint Middle = Cell.center();
  SetCellSize(Size, {std::clamp(Middle.x(), Port.left(), Port.right()),
                     std::clamp(Middle.y(), Port.top(), Port.bottom())});
  // A cell in view stays in view by its anchoring; one out of view is brought in.
  if (!Port.intersects(Cell)) scrollTo(Current);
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

void TCharGridView::mousePressEvent(QMouseEvent* Event) {
  FBeforePresses[0] = FBeforePresses[1];
  FBeforePresses[1] = Selection();
  FButtonDown = true;
  FDoubleClickTaken = false;
  QTableView::mousePressEvent(Event);
}

void TCharGridView::mouseDoubleClickEvent(QMouseEvent* Event) {
  const TPoint Cell = MouseCoord(Event->position().toPoint());
  // With the button down the second press came before the double-click; without, the
  // double-click stands in its place.
  const bool PressedHere = FButtonDown;
  const TRect Before = FBeforePresses[PressedHere ? 0 : 1];
  if (Event->button() == Qt::LeftButton && Cell.X >= 0 && OnDoubleClick &&
      OnDoubleClick(Cell, Event->modifiers() & Qt::ControlModifier, Before)) {
    // The button is still down: no drag may start from the cell pressed, and its release, which
    // would select that cell, ends the double-click.
    setState(NoState);
    FDoubleClickTaken = true;
    Event->accept();
    return;
  }
  // Two single clicks: the second one's press, unless the platform sent it already. The view's
  // own double-click handling (activation, editing) is not wanted.
  if (PressedHere) return Event->accept();
  QMouseEvent Press(QEvent::MouseButtonPress, Event->position(), Event->scenePosition(),
                    Event->globalPosition(), Event->button(), Event->buttons(), Event->modifiers(),
                    Event->pointingDevice());
  Press.setTimestamp(Event->timestamp());
  mousePressEvent(&Press);
}

void TCharGridView::keyPressEvent(QKeyEvent* Event) {
  bool Forward = false;
  if (IsCtrlArrow(Event, Forward) && OnCtrlArrow) {
    Event->accept();
    return OnCtrlArrow(Forward);
  }
  if (Event->key() == Qt::Key_Delete && (Event->modifiers() & ~Qt::KeypadModifier) == 0 &&
      OnDeleteKey) {
    Event->accept();
    return OnDeleteKey();
  }
  QTableView::keyPressEvent(Event);
}

void TCharGridView::SetLabels(std::vector<TLabel> Labels) {
  FLabels = std::move(Labels);
  viewport()->update();
}

namespace {

// Fills the band Width pixels wide just inside the edges of Outer.
void Ring(QPainter& Painter, const QRect& Outer, int Width, const QColor& Colour) {
  const int W = std::min({Width, Outer.width(), Outer.height()});
  Painter.fillRect(QRect(Outer.left(), Outer.top(), Outer.width(), W), Colour);
  Painter.fillRect(QRect(Outer.left(), Outer.bottom() - W + 1, Outer.width(), W), Colour);
  Painter.fillRect(QRect(Outer.left(), Outer.top(), W, Outer.height()), Colour);
  Painter.fillRect(QRect(Outer.right() - W + 1, Outer.top(), W, Outer.height()), Colour);
}

}  // namespace

QFont TCharGridView::LabelFont() const {
  // The text keeps one size at every zoom, so it reads the same on small cells and large.
  QFont Small = font();
  Small.setPixelSize(10);
  return Small;
}

QRect TCharGridView::LabelFrame(const TRect& Box) const {
  const int Left = columnViewportPosition(Box.Left);
  const int Top = rowViewportPosition(Box.Top);
  return {Left, Top, columnViewportPosition(Box.Right) + FCellSize - Left,
          rowViewportPosition(Box.Bottom) + FCellSize - Top};
}

QRect TCharGridView::LabelPlate(const QRect& Frame, const QString& Text) const {
  const QFontMetrics Metrics(LabelFont());
  const QSize Size(Metrics.horizontalAdvance(Text) + 2, Metrics.height());
  // Inside the frame's top-left corner while that leaves most of the glyph in sight; on
  // small cells just above the corner instead, or below the frame at the top of the view.
  if (Frame.height() >= 2 * Size.height() && Frame.width() >= Size.width())
    return {Frame.topLeft(), Size};
  const QPoint Above = Frame.topLeft() - QPoint(0, Size.height() + 1);
  if (Above.y() >= 0) return {Above, Size};
  return {Frame.bottomLeft() + QPoint(0, 2), Size};
}

void TCharGridView::paintEvent(QPaintEvent* Event) {
  QTableView::paintEvent(Event);
  if (!model() || (FLabels.empty() && FMarks.empty())) return;
  QPainter Painter(viewport());
  PaintLabels(Painter);
  // A transcript's marks lie over the labels, which they are about to replace.
  PaintMarks(Painter);
}

void TCharGridView::PaintLabels(QPainter& Painter) const {
  Painter.setFont(LabelFont());
  const QRect Port = viewport()->rect();
  const int Rows = model()->rowCount();
  const int Cols = model()->columnCount();
  const int Line = FCellSize >= 8 ? 2 : 1;
  // A plate lies inside the frame or just above or below it, from its left edge on.
  const int Reach = QFontMetrics(LabelFont()).height() + 3;
  for (const TLabel& Label : FLabels) {
    const TRect& Box = Label.Box;
    if (Box.Left < 0 || Box.Top < 0 || Box.Right >= Cols || Box.Bottom >= Rows) continue;
    const QRect Frame = LabelFrame(Box);
    // Labels out of sight are passed over before their texts are measured: a page may hold
    // thousands of them.
    if (Frame.bottom() + Reach < Port.top() || Frame.top() - Reach > Port.bottom() ||
        Frame.left() - 1 > Port.right())
      continue;
    const QString Text = QString::fromUtf8(Label.Text.c_str());
    const QRect Plate = LabelPlate(Frame, Text);
    if (!Frame.united(Plate).adjusted(-1, -1, 1, 1).intersects(Port)) continue;
    // A dark line along the glyph's edge cells with a light one outside it: one of the two
    // stands out from white, from red ink and from the selection alike.
    Ring(Painter, Frame.adjusted(-1, -1, 1, 1), 1, QColor(kLabelLight));
    Ring(Painter, Frame, Line, QColor(kLabelDark));
    Painter.fillRect(Plate, QColor(kLabelDark));
    Painter.setPen(QColor(kLabelLight));
    Painter.drawText(Plate, Qt::AlignCenter, Text);
  }
}

void TCharGridView::mouseMoveEvent(QMouseEvent* Event) {
  QTableView::mouseMoveEvent(Event);
  if (OnMouseMove) OnMouseMove(Event->position().toPoint());
}

void TCharGridView::mouseReleaseEvent(QMouseEvent* Event) {
  FButtonDown = Event->buttons() != Qt::NoButton;
  if (!std::exchange(FDoubleClickTaken, false)) QTableView::mouseReleaseEvent(Event);
  if (OnMouseUp) OnMouseUp();
}

void TCharGridView::wheelEvent(QWheelEvent* Event) {
  if (!(Event->modifiers() & Qt::ControlModifier)) {
    FWheelAngle = 0;
    return QTableView::wheelEvent(Event);
  }
  Event->accept();
  // Fine-grained wheels send parts of a notch; a step is taken per whole notch.
  FWheelAngle += Event->angleDelta().y();
  const int Steps = FWheelAngle / kWheelNotch;
  FWheelAngle -= Steps * kWheelNotch;
  if (Steps == 0) return;
  const QPoint Pos = Event->position().toPoint();
  SetCellSize(ZoomStep(FCellSize, Steps), Pos);
  // Another cell may now lie under the pointer; the status bar shows it at once.
  if (OnMouseMove) OnMouseMove(Pos);
}

void TCharGridView::SetMarks(std::vector<TGridMark> Marks) {
  if (Marks == FMarks) return;
  FMarks = std::move(Marks);
  viewport()->update();
}

void TCharGridView::PaintMarks(QPainter& Painter) const {
  const QRect Port = viewport()->rect();
  for (const TGridMark& Mark : FMarks) {
    const QModelIndex TopLeft = model()->index(Mark.Box.Top, Mark.Box.Left);
    const QModelIndex BottomRight = model()->index(Mark.Box.Bottom, Mark.Box.Right);
    if (!TopLeft.isValid() || !BottomRight.isValid()) continue;
    const QRect Box = visualRect(TopLeft).united(visualRect(BottomRight));
    if (!Box.intersects(Port)) continue;
    const bool Odd = Mark.Width != TWidthCheck::Ok;
    const bool Idle = Mark.Kind != TGridMark::TKind::Character;
    QPen Frame(QColor::fromRgba(Odd    ? kMarkWidth
                                : Idle ? kMarkIdle
                                       : kMarkText),
               Odd ? 3 : 1, Mark.Kind == TGridMark::TKind::LeftOver ? Qt::DashLine : Qt::SolidLine);
    Painter.setPen(Frame);
    Painter.setBrush(Qt::NoBrush);
    Painter.drawRect(Box.adjusted(-1, -1, 0, 0));
    QString Text = Mark.Kind == TGridMark::TKind::Skipped ? QStringLiteral("_") : Mark.Text;
    if (Mark.Kind == TGridMark::TKind::LeftOver) Text = QStringLiteral("?");
    // Large enough to read at every zoom, small enough to leave the glyph's middle in view.
    QFont Font = font();
    Font.setPixelSize(std::clamp(Box.height() / 2, 10, 48));
    Font.setBold(true);
    Painter.setFont(Font);
    const QFontMetrics Metrics(Font);
    QRect Place = Metrics.boundingRect(Text).adjusted(-2, 0, 2, 0);
    Place.moveCenter(Box.center());
    // On a white ground, so the character reads over red ink and white cells alike.
    Painter.fillRect(Place, QColor(255, 255, 255, 220));
    Painter.setPen(QColor::fromRgba(Idle ? kMarkIdle : kMarkText));
    Painter.drawText(Place, Qt::AlignCenter, Text);
    if (Odd) {
      const QString Tag =
          Mark.Width == TWidthCheck::LikelyTwo ? QStringLiteral("2?") : QStringLiteral("part?");
      QFont Small = font();
      Small.setPixelSize(10);
      Painter.setFont(Small);
      QRect TagPlace = QFontMetrics(Small).boundingRect(Tag).adjusted(-2, 0, 2, 0);
      TagPlace.moveBottomLeft(Box.topLeft() - QPoint(0, 2));
      Painter.fillRect(TagPlace, QColor::fromRgba(kMarkWidth));
      Painter.setPen(Qt::black);
      Painter.drawText(TagPlace, Qt::AlignCenter, Tag);
    }
  }
}

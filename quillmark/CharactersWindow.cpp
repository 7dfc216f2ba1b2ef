#include "CharactersWindow.h"

#include <QListWidget>
#include <QPainter>
#include <QPixmap>
#include <QShortcut>
#include <QVBoxLayout>
#include <algorithm>

#include "Cp1252.h"

namespace {

// Drawings fit in kSide x kSide pixels, and each stands in the middle of a tile of that size,
// so that every caption starts at the same height; each item's place leaves room below for a
// caption of two lines.
constexpr int kSide = 64;
constexpr int kItemWidth = 120;
constexpr uchar kInk = 0x20;
constexpr uchar kWhite = 0xFF;

// A tile of a likely mislabel has a red frame.
QPixmap Tile(const QImage& Drawing, bool Marked) {
  QPixmap Square(kSide, kSide);
  Square.fill(Qt::transparent);
  QPainter Painter(&Square);
  Painter.drawImage((kSide - Drawing.width()) / 2, (kSide - Drawing.height()) / 2, Drawing);
  if (Marked) {
    Painter.setPen(QPen(QColor(0xD0, 0x10, 0x10), 3));
    Painter.drawRect(QRectF(1.5, 1.5, kSide - 3, kSide - 3));
  }
  return Square;
}

QString Caption(uint8_t Code, const TArea& Pattern, const std::string& Mislabel) {
  QString Text = QStringLiteral("%1  %2  %3 \u00D7 %4")
                     .arg(VisibleCharacter(Code))
                     .arg(Code)
                     .arg(Pattern.Width())
                     .arg(Pattern.Height());
  if (!Mislabel.empty()) Text += QStringLiteral("\nlikely ") + QString::fromStdString(Mislabel);
  return Text;
}

}  // namespace

QImage PatternDrawing(const TArea& Pattern, int Side, int Longest) {
  const int Width = Pattern.Width();
  const int Height = Pattern.Height();
  if (Width <= 0 || Height <= 0 || Side <= 0) return QImage();
  Longest = std::max({Longest, Width, Height});
  const int DrawnWidth =
      Longest <= Side ? Width * (Side / Longest) : std::max(1, Width * Side / Longest);
  const int DrawnHeight =
      Longest <= Side ? Height * (Side / Longest) : std::max(1, Height * Side / Longest);
  QImage Drawing(DrawnWidth, DrawnHeight, QImage::Format_Grayscale8);
  for (int y = 0; y < DrawnHeight; ++y) {
    const auto Row = Pattern[static_cast<int32_t>(static_cast<int64_t>(y) * Height / DrawnHeight)];
    uchar* Pixel = Drawing.scanLine(y);
    for (int x = 0; x < DrawnWidth; ++x)
      Pixel[x] = Row[static_cast<size_t>(static_cast<int64_t>(x) * Width / DrawnWidth)] != 0
                     ? kInk
                     : kWhite;
  }
  return Drawing;
}

TCharactersWindow::TCharactersWindow(const TCharacterTable& Table, QWidget* Parent)
    : QWidget(Parent, Qt::Window), FTable(Table) {
  setObjectName(QStringLiteral("CharactersWindow"));
  setWindowTitle(QStringLiteral("Characters"));
  resize(560, 420);
  List = new QListWidget(this);
  List->setObjectName(QStringLiteral("CharacterList"));
  List->setViewMode(QListView::IconMode);
  List->setMovement(QListView::Static);
  List->setResizeMode(QListView::Adjust);
  List->setWrapping(true);
  List->setTextElideMode(Qt::ElideNone);
  List->setIconSize(QSize(kSide, kSide));
  List->setGridSize(QSize(kItemWidth, kSide + 2 * List->fontMetrics().lineSpacing() + 12));
  List->setSelectionMode(QAbstractItemView::SingleSelection);
  // White cells stand out from the background, so a pattern's extent shows even without ink.
  QPalette Palette = List->palette();
  Palette.setColor(QPalette::Base, Palette.color(QPalette::Window));
  List->setPalette(Palette);
  auto* Layout = new QVBoxLayout(this);
  Layout->setContentsMargins(0, 0, 0, 0);
  Layout->addWidget(List);

  auto* DeleteKey = new QShortcut(QKeySequence(Qt::Key_Delete), this);
  DeleteKey->setObjectName(QStringLiteral("DeleteShortcut"));
  connect(DeleteKey, &QShortcut::activated, this, [this] {
    if (const std::optional<uint8_t> Code = SelectedCode(); Code && OnDelete) OnDelete(*Code);
  });
}

std::optional<uint8_t> TCharactersWindow::SelectedCode() const {
  const QList<QListWidgetItem*> Selected = List->selectedItems();
  if (Selected.isEmpty()) return std::nullopt;
  return static_cast<uint8_t>(Selected.first()->data(Qt::UserRole).toInt());
}

// The list and the table both run in code order, so one pass matches them up: an item whose
// code is no longer used goes, a used code without an item gets one in its place.
void TCharactersWindow::Refresh() {
  std::array<TArea, 256> Patterns;  // of the used codes
  int Longest = 1;
  for (int Code = 0; Code < 256; ++Code) {
    if (!FTable.Used(static_cast<uint8_t>(Code))) continue;
    Patterns[Code] = FTable.Slot(static_cast<uint8_t>(Code)).Area;
    Longest = std::max({Longest, Patterns[Code].Width(), Patterns[Code].Height()});
  }
  const bool Rescaled = Longest != FLongest;
  FLongest = Longest;
  const std::map<uint8_t, std::string> Marks =
      Mislabels ? Mislabels() : std::map<uint8_t, std::string>();
  int Row = 0;
  for (int Code = 0; Code < 256; ++Code) {
    QListWidgetItem* Item = Row < List->count() ? List->item(Row) : nullptr;
    const bool HasItem = Item && Item->data(Qt::UserRole).toInt() == Code;
    if (!FTable.Used(static_cast<uint8_t>(Code))) {
      if (HasItem) delete List->takeItem(Row);
      continue;
    }
    TArea& Pattern = Patterns[Code];
    // A new item is drawn whatever FDrawn still holds from an earlier one.
    if (!HasItem) {
      Item = new QListWidgetItem;
      Item->setData(Qt::UserRole, Code);
      List->insertItem(Row, Item);
    }
    const auto Mark = Marks.find(static_cast<uint8_t>(Code));
    const std::string Mislabel = Mark == Marks.end() ? std::string() : Mark->second;
    if (!HasItem || Rescaled || !Pattern.SameCells(FDrawn[Code]) || Mislabel != FMarked[Code]) {
      Item->setIcon(QIcon(Tile(PatternDrawing(Pattern, kSide, Longest), !Mislabel.empty())));
      Item->setText(Caption(static_cast<uint8_t>(Code), Pattern, Mislabel));
      Item->setToolTip(Mislabel.empty() ? QString()
                                        : QStringLiteral("Its nearest samples carry %1: likely "
                                                         "labelled wrongly")
                                              .arg(QString::fromStdString(Mislabel)));
      FDrawn[Code] = std::move(Pattern);
      FMarked[Code] = Mislabel;
    }
    ++Row;
  }
  if (List->count() > 0 && List->selectedItems().isEmpty())
    List->setCurrentRow(std::max(List->currentRow(), 0), QItemSelectionModel::ClearAndSelect);
}

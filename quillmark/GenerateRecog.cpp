#include "GenerateRecog.h"

#include <qdrawutil.h>

#include <QAction>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShortcut>
#include <QSizeGrip>
#include <QSpinBox>
#include <QStatusBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QToolButton>
#include <QValidator>
#include <algorithm>
#include <climits>
#include <filesystem>
#include <functional>
#include <stdexcept>

#include "CharGrid.h"
#include "Cp1252.h"
#include "Picture.h"

namespace {

// The client area at the design size, and the smallest one the window allows.
constexpr QSize kClientSize(735, 424);
constexpr QSize kMinClientSize(735, 367);
constexpr QPoint kFirstPosition(32, 87);
constexpr int kStatusHeight = 19;
constexpr int kBeforePickCols = 200;
constexpr int kBeforePickRows = 12;

const char* const kSavedQuestion = "Have you saved the generated data yet?";
const char* const kNotLoaded = "The picked picture could not be loaded.";
// Left edges of the status panels: 500 pixels, 100 pixels, and the rest of the bar.
constexpr int kPanelLefts[3] = {0, 500, 600};

// Accepts only text whose characters all have a byte in the character table's code page.
class TCp1252Validator : public QValidator {
 public:
  using QValidator::QValidator;
  State validate(QString& Input, int&) const override {
    for (const QChar Ch : Input)
      if (!Cp1252Byte(Ch)) return Invalid;
    return Acceptable;
  }
};

// The character box selects its whole text whenever it gets the focus, so the next key typed
// replaces the character. Enter (main or keypad) is taken here and goes no further, so no
// button of the window sees it as well.
class TCharEdit : public QLineEdit {
 public:
  using QLineEdit::QLineEdit;
  std::function<void()> OnEnter;

 protected:
  void focusInEvent(QFocusEvent* Event) override {
    QLineEdit::focusInEvent(Event);
    selectAll();
  }
  void keyPressEvent(QKeyEvent* Event) override {
    const bool Enter = Event->key() == Qt::Key_Return || Event->key() == Qt::Key_Enter;
    if (!Enter || (Event->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier) {
      QLineEdit::keyPressEvent(Event);
      return;
    }
    Event->accept();
    // A held key generates once, as a held button clicks once.
    if (!Event->isAutoRepeat() && OnEnter) OnEnter();
  }
};

// A size box: text that is not a number (empty, or a lone sign) becomes 0 when the box takes
// it, as when the focus leaves the box, instead of going back to the previous value.
class TSizeBox : public QSpinBox {
 public:
  using QSpinBox::QSpinBox;
  void fixup(QString& Input) const override {
    QSpinBox::fixup(Input);
    bool Number = false;
    locale().toInt(Input, &Number);
    if (!Number) Input = locale().toString(0);
  }
};

// A group box whose frame's top line runs through the middle of its title, so that controls
// 16 pixels down lie below both; the style would draw the line below the title.
class TGroupBox : public QGroupBox {
 public:
  using QGroupBox::QGroupBox;

 protected:
  void paintEvent(QPaintEvent*) override {
    const QFontMetrics Metrics = fontMetrics();
    const QRect Title(6, 0, Metrics.horizontalAdvance(title()) + 4, Metrics.height());
    QPainter P(this);
    P.setClipRegion(QRegion(rect()) - Title);
    // An etched frame: a sunken line beside a raised one.
    qDrawShadeRect(&P, rect().adjusted(0, Title.center().y(), 0, 0), palette(), true, 1, 0);
    P.setClipping(false);
    style()->drawItemText(&P, Title, Qt::AlignCenter, palette(), isEnabled(), title(),
                          QPalette::WindowText);
  }
};

// The size that a box holds; text that is not a number counts as 0.
int SizeOf(const QSpinBox* Box) {
  return Box->hasAcceptableInput() ? Box->value() : 0;
}

// An image-list entry ordered alphabetically regardless of letter case; entries that differ
// only in case keep a fixed order between them.
class TListEntry : public QListWidgetItem {
 public:
  using QListWidgetItem::QListWidgetItem;
  bool operator<(const QListWidgetItem& Other) const override {
    const int Order = QString::compare(text(), Other.text(), Qt::CaseInsensitive);
    return Order != 0 ? Order < 0 : QString::compare(text(), Other.text(), Qt::CaseSensitive) < 0;
  }
};

// The image list, telling whether a mouse button is down over it and when one is released.
class TListBox : public QListWidget {
 public:
  using QListWidget::QListWidget;
  bool ButtonDown() const { return FButtonDown; }
  std::function<void()> OnMouseUp;  // after the list's own handling

 protected:
  void mousePressEvent(QMouseEvent* Event) override {
    FButtonDown = true;
    QListWidget::mousePressEvent(Event);
  }
  void mouseReleaseEvent(QMouseEvent* Event) override {
    QListWidget::mouseReleaseEvent(Event);
    FButtonDown = Event->buttons() != Qt::NoButton;
    if (OnMouseUp) OnMouseUp();
  }

 private:
  bool FButtonDown = false;
};

QPixmap DoorPicture() {
  QPixmap Door(16, 16);
  Door.fill(Qt::transparent);
  QPainter P(&Door);
  P.fillRect(2, 1, 12, 14, QColor(96, 96, 96));  // frame
  P.fillRect(4, 2, 8, 13, QColor(150, 85, 30));  // leaf
  P.setPen(QColor(90, 45, 10));
  P.drawLine(4, 8, 11, 8);
  P.fillRect(9, 9, 2, 2, QColor(250, 210, 60));  // knob
  P.setPen(Qt::black);
  P.drawLine(0, 15, 15, 15);
  return Door;
}

QPixmap Greyed(const QPixmap& Picture) {
  QImage Image = Picture.toImage().convertToFormat(QImage::Format_ARGB32);
  for (int y = 0; y < Image.height(); ++y) {
    auto* Line = reinterpret_cast<QRgb*>(Image.scanLine(y));
    for (int x = 0; x < Image.width(); ++x) {
      const int Grey = 128 + qGray(Line[x]) / 2;
      Line[x] = qRgba(Grey, Grey, Grey, qAlpha(Line[x]));
    }
  }
  return QPixmap::fromImage(Image);
}

// A message text of the data path as the window shows it: "\r\n" and a lone "\r" break lines.
QString BoxText(const std::string& Bytes) {
  QString Text = Cp1252ToQString(Bytes);
  Text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  Text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  return Text;
}

// Error texts are UTF-8 from the system, or code-page bytes when they quote the user's text.
QString ErrorText(const char* Bytes) {
  const QString Text = QString::fromUtf8(Bytes);
  return Text.contains(QChar::ReplacementCharacter) ? Cp1252ToQString(Bytes) : Text;
}

std::filesystem::path ToPath(const QString& Folder) {
  return std::filesystem::path(QFile::encodeName(Folder).toStdString());
}

// The selection moved, and if need be shrunk, to lie inside a grid of Cols x Rows cells.
TRect MoveInside(const TRect& Sel, int Cols, int Rows) {
  auto Fit = [](int First, int Last, int Count, int& OutFirst, int& OutLast) {
    const int Size = std::min(Last - First + 1, Count);
    OutFirst = std::clamp(First, 0, Count - Size);
    OutLast = OutFirst + Size - 1;
  };
  TRect Out;
  Fit(Sel.Left, Sel.Right, Cols, Out.Left, Out.Right);
  Fit(Sel.Top, Sel.Bottom, Rows, Out.Top, Out.Bottom);
  return Out;
}

}  // namespace

TForm1::TForm1(const TFormSettings& Settings, QWidget* Parent)
    : QWidget(Parent), FSettings(Settings), FDialogs(*Settings.Dialogs) {
  setObjectName(QStringLiteral("Form1"));
  setWindowTitle(QStringLiteral("Quillmark"));
  // Narrow sans-serif faces come closest to the widths the layout was drawn for.
  QFont Font;
  Font.setFamilies({QStringLiteral("MS Sans Serif"), QStringLiteral("Liberation Sans Narrow"),
                    QStringLiteral("Arial"), QStringLiteral("Liberation Sans"),
                    QStringLiteral("DejaVu Sans Condensed"), QStringLiteral("Helvetica")});
  Font.setPixelSize(11);
  setFont(Font);
  setAutoFillBackground(true);
  setBackgroundRole(QPalette::Button);
  resize(kClientSize);
  setMinimumSize(kMinClientSize);
  move(kFirstPosition);
  BuildControls();
  ListBox1->setFocus();
  FormCreate();
}

TForm1::~TForm1() {
  FormDestroy();
}

void TForm1::BuildControls() {
  auto Place = [](QWidget* Control, const char* Name, int Left, int Top, int Width, int Height,
                  const char* Hint = nullptr) {
    Control->setObjectName(QString::fromLatin1(Name));
    Control->setGeometry(Left, Top, Width, Height);
    if (Hint) Control->setToolTip(QString::fromLatin1(Hint));
  };
  auto AddLabel = [&](QWidget* Owner, const char* Name, int Left, int Top, int Width,
                      const char* Caption) {
    auto* Label = new QLabel(QString::fromLatin1(Caption), Owner);
    Place(Label, Name, Left, Top, Width, 13);
    // Labels size themselves to their caption, so a wider face does not cut it off.
    Label->resize(std::max(Width, Label->sizeHint().width()), 13);
  };

  SpeedButtonExit = new QToolButton(this);
  Place(SpeedButtonExit, "SpeedButtonExit", 701, 352, 21, 22, "Click here to exit the program");
  QIcon Door(DoorPicture());
  Door.addPixmap(Greyed(DoorPicture()), QIcon::Disabled);
  SpeedButtonExit->setIcon(Door);
  SpeedButtonExit->setIconSize(QSize(16, 16));
  SpeedButtonExit->setAutoRaise(true);
  SpeedButtonExit->setFocusPolicy(Qt::NoFocus);

  AddLabel(this, "Label1", 399, 306, 142, "Encode selected character as");
  AddLabel(this, "Label2", 3, 214, 129, "Generated characters' data");
  AddLabel(this, "Label5", 3, 12, 107, "Files currently selected");
  AddLabel(this, "Label6", 283, 12, 194, "Display of selected file's graphic contents");

  auto* List = new TListBox(this);
  ListBox1 = List;
  Place(ListBox1, "ListBox1", 1, 28, 276, 181,
        "Shows the graphic files that you've selected earlier using the \"Select files\" "
        "button. Click on a filename here, and the corresponding images will show up");
  ListBox1->setSortingEnabled(true);
  ListBox1->setSelectionMode(QAbstractItemView::SingleSelection);
  ListBox1->setUniformItemSizes(true);
  ListBox1->setStyleSheet(QStringLiteral("QListWidget::item { height: 13px; }"));

  // The panels stand at fixed places in the bar (see resizeEvent), each in its own sunken
  // frame; the bar's own layout would add margins and spacing between them.
  StatusBar1 = new QStatusBar(this);
  StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
  for (int i = 0; i < 3; ++i) {
    Panels[i] = new QLabel(StatusBar1);
    Panels[i]->setObjectName(QStringLiteral("Panel%1").arg(i));
    Panels[i]->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  }
  if (auto* Grip = StatusBar1->findChild<QSizeGrip*>()) Grip->raise();

  Button2GenerateData = new QPushButton(QStringLiteral("Generate data"), this);
  Place(Button2GenerateData, "Button2GenerateData", 503, 352, 75, 25,
        "Click here to generate the data for the character you've selected.");

  MemoNeural = new QPlainTextEdit(this);
  Place(MemoNeural, "MemoNeural", 3, 228, 270, 173,
        "Shows the neural network patterns that will be generated");
  MemoNeural->setLineWrapMode(QPlainTextEdit::WidgetWidth);
  MemoNeural->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  MemoNeural->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  MemoNeural->setTabChangesFocus(true);
  MemoNeural->setPlainText(QStringLiteral("MemoNeural"));  // design-time text, cleared at start

  BitBtnSelectFiles = new QPushButton(QStringLiteral("Select files"), this);
  Place(BitBtnSelectFiles, "BitBtnSelectFiles", 402, 352, 75, 25,
        "Click this to select other files and have them listed in the Filenames Listbox");

  FGridModel = new TCharGridModel(this);
  FGridModel->SetSize(kBeforePickRows, kBeforePickCols);
  DrawGridCharArea = new TCharGridView(this);
  Place(DrawGridCharArea, "DrawGridCharArea", 283, 28, 450, 252,
        "Shows the graphic file that you've selected in the listbox. In order to generate the "
        "character, you need to select it's area here. Click and drag to select the area "
        "occupied by the character.");
  DrawGridCharArea->setModel(FGridModel);
  DrawGridCharArea->setItemDelegate(
      new TCharGridDelegate(FWorkBitmap, FImage1.HasGraphic, DrawGridCharArea));
  DrawGridCharArea->SetSelection({0, 0, 0, 0});

  auto* CharEdit = new TCharEdit(QStringLiteral("C"), this);
  Edit1 = CharEdit;
  Place(Edit1, "Edit1", 547, 302, 28, 21,
        "Please type in the character that whose image you've selected here.");
  Edit1->setMaxLength(1);
  Edit1->setValidator(new TCp1252Validator(Edit1));

  ButtonSave = new QPushButton(QStringLiteral("Save"), this);
  Place(ButtonSave, "ButtonSave", 605, 352, 75, 25,
        "Click here to generate the data files, NEURAL.DAT, NEURON.TXT and ROWCOL.TXT");

  GroupBox2 = new TGroupBox(QStringLiteral("Character Size"), this);
  Place(GroupBox2, "GroupBox2", 281, 297, 105, 81,
        "Shows the size of the character that you have currently selected");
  AddLabel(GroupBox2, "Label4", 3, 16, 30, "Y Size");
  CharY = new TSizeBox(GroupBox2);
  Place(CharY, "CharY", 40, 16, 57, 22);
  AddLabel(GroupBox2, "Label3", 3, 48, 30, "X Size");
  CharX = new TSizeBox(GroupBox2);
  Place(CharX, "CharX", 40, 48, 57, 22);
  for (QSpinBox* Box : {CharX, CharY}) {
    Box->setRange(INT_MIN, INT_MAX);
    Box->setValue(0);
  }

  QWidget* TabOrder[] = {ListBox1,
                         Button2GenerateData,
                         MemoNeural,
                         BitBtnSelectFiles,
                         DrawGridCharArea,
                         Edit1,
                         ButtonSave,
                         CharX,
                         CharY};
  for (size_t i = 1; i < std::size(TabOrder); ++i)
    QWidget::setTabOrder(TabOrder[i - 1], TabOrder[i]);

  // The file finder's design-time settings; the search runs in FormCreate.
  FFindFiles1 = std::make_unique<TFindFiles>();
  FFindFiles1->setObjectName(QStringLiteral("FindFiles1"));
  FFindFiles1->SetFilter({"*.GIF"});
  if (FSettings.SearchPaths) {
    FFindFiles1->SetSearchPaths(*FSettings.SearchPaths);
  } else {
    const QString Home = QDir::homePath();
    std::vector<std::string> Paths;
    for (const char* Folder : {"/TANWICK/NEURAL/", "/TEMP/", "/VELMORA PROJECT/"})
      Paths.push_back(QFile::encodeName(Home + QString::fromLatin1(Folder)).toStdString());
    FFindFiles1->SetSearchPaths(Paths);
  }
  FFindFiles1->SetRecursive(true);
  FFindFiles1->SetThreadingOption(toNone);
  FFindFiles1->SetPeriodicUpdate(puNone);
  FFindFiles1->SetUpdateInterval(0);
  FFindFiles1->SetUpdateOnEveryCount(0);

  FActionGenerateNeuralData = new QAction(this);
  FActionGenerateNeuralData->setObjectName(QStringLiteral("ActionGenerateNeuralData"));

  connect(FActionGenerateNeuralData, &QAction::triggered, this,
          [this] { ActionGenerateNeuralDataExecute(); });
  connect(Button2GenerateData, &QPushButton::clicked, this,
          [this] { ActionGenerateNeuralDataExecute(); });
  connect(ButtonSave, &QPushButton::clicked, this, [this] { ButtonSaveClick(); });
  // The keyboard's way to the same two handlers: Enter in the character box and Ctrl+S
  // wherever the focus is in the window. The action stays linked to no shortcut.
  CharEdit->OnEnter = [this] { ActionGenerateNeuralDataExecute(); };
  auto* SaveKey = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_S), this);
  SaveKey->setObjectName(QStringLiteral("SaveShortcut"));
  connect(SaveKey, &QShortcut::activated, this, [this] { ButtonSaveClick(); });
  connect(BitBtnSelectFiles, &QPushButton::clicked, this, [this] { BitBtnSelectFilesClick(); });
  connect(SpeedButtonExit, &QToolButton::clicked, this, [this] { SpeedButtonExitClick(); });
  // The mouse picks on release: a click even the entry already picked, a drag the entry it
  // ended on. The keyboard picks as it moves the selection.
  connect(ListBox1, &QListWidget::itemClicked, this, [this] { ListBox1Click(); });
  connect(ListBox1, &QListWidget::itemSelectionChanged, this, [this, List] {
    if (!List->ButtonDown()) ListBox1Click();
  });
  List->OnMouseUp = [this] {
    const QModelIndexList Selected = ListBox1->selectionModel()->selectedIndexes();
    if (!Selected.isEmpty() && QPersistentModelIndex(Selected.first()) != FPickedEntry)
      ListBox1Click();
  };
  DrawGridCharArea->OnMouseMove = [this](QPoint Pos) { DrawGridCharAreaMouseMove(Pos); };
  DrawGridCharArea->OnMouseUp = [this] { DrawGridCharAreaMouseUp(); };
}

void TForm1::resizeEvent(QResizeEvent* Event) {
  QWidget::resizeEvent(Event);
  StatusBar1->setGeometry(0, height() - kStatusHeight, width(), kStatusHeight);
  for (int i = 0; i < 3; ++i) {
    const int Right = i < 2 ? kPanelLefts[i + 1] : width();
    Panels[i]->setGeometry(kPanelLefts[i], 0, std::max(0, Right - kPanelLefts[i]), kStatusHeight);
  }
}

template <typename TBody>
void TForm1::Guard(TBody&& Body) {
  try {
    Body();
  } catch (const std::exception& Error) {
    ShowError(Error);
  } catch (...) {
    FDialogs.ShowError(this, QStringLiteral("An unknown error occurred"));
  }
}

void TForm1::ShowError(const std::exception& Error) {
  FDialogs.ShowError(this, ErrorText(Error.what()));
}

void TForm1::ShowMessage(const TMessage& Message) {
  const bool Ok = Message.Buttons == TMsgButtons::Ok;
  FDialogs.Ask(this, Message.Icon == TMsgIcon::Error ? TBoxIcon::Error : TBoxIcon::Warning,
               Ok ? TBoxButtons::Ok : TBoxButtons::CancelIgnore,
               Ok ? TBoxAnswer::Ok : TBoxAnswer::Cancel, BoxText(Message.Text));
}

void TForm1::FormCreate() {
  FAppDir = FSettings.AppDir;
  if (!FAppDir.endsWith(QLatin1Char('/'))) FAppDir += QLatin1Char('/');
  FOpenDialog1.DefaultExt.clear();
  FOpenDialog1.Filter = PictureFilter();
  FOpenDialog1.InitialDir = QDir::homePath() + QStringLiteral("/TANWICK/NEURAL");
  FWorkBitmap = QImage();
  FWorkBitmapCurrent = false;
  MemoNeural->clear();
  // A failed search leaves the list empty but still loads the store.
  Guard([this] {
    QStringList Entries = FSettings.Files;
    if (!FFindFiles1->SearchPaths().empty()) {
      FFindFiles1->Execute();
      for (const std::string& Path : FFindFiles1->FoundFiles())
        Entries << QFile::decodeName(QByteArray::fromStdString(Path));
    }
    SetListEntries(Entries);
  });
  Guard(
      [this] { Panels[0]->setText(Cp1252ToQString(FCharacters.LoadNeuralData(ToPath(FAppDir)))); });
}

void TForm1::FormDestroy() {
  FWorkBitmap = QImage();
}

void TForm1::SetListEntries(const QStringList& Paths) {
  ListBox1->clear();
  for (const QString& Path : Paths) ListBox1->addItem(new TListEntry(Path));
}

void TForm1::ListBox1Click() {
  Guard([this] {
    const QList<QListWidgetItem*> Selected = ListBox1->selectedItems();
    if (Selected.isEmpty()) return;
    FPickedEntry = ListBox1->indexFromItem(Selected.first());
    const QString Path = Selected.first()->text();
    FImage1.Picture = QImage();
    FImage1.HasGraphic = true;
    FWorkBitmapCurrent = false;
    FImage1.Picture = LoadPicture(Path);
    FWorkBitmap = ToWorkRaster(FImage1.Picture);
    FWorkBitmapCurrent = true;
    const TRect Old = DrawGridCharArea->Selection();
    FGridModel->SetSize(FWorkBitmap.height(), FWorkBitmap.width());
    if (FWorkBitmap.width() > 0 && FWorkBitmap.height() > 0)
      DrawGridCharArea->SetSelection(MoveInside(Old, FWorkBitmap.width(), FWorkBitmap.height()));
    DrawGridCharArea->viewport()->repaint();
  });
}

void TForm1::UpdateCharSize() {
  const TRect Sel = DrawGridCharArea->Selection();
  CharY->setValue(Sel.Bottom - Sel.Top + 1);
  CharX->setValue(Sel.Right - Sel.Left + 1);
}

void TForm1::DrawGridCharAreaMouseMove(QPoint Pos) {
  Guard([&] {
    UpdateCharSize();
    const TPoint Cell = DrawGridCharArea->MouseCoord(Pos);
    char Text[48];
    std::snprintf(Text, sizeof Text, "X: %3d, Y: %3d", Cell.X, Cell.Y);
    Panels[2]->setText(QString::fromLatin1(Text));
  });
}

void TForm1::DrawGridCharAreaMouseUp() {
  Edit1->setFocus(Qt::OtherFocusReason);
}

// The memo's lines are its text blocks; a line break at the very end ends the last line and
// begins none.
std::vector<std::string> TForm1::MemoLines() const {
  std::vector<std::string> Lines;
  for (QTextBlock Block = MemoNeural->document()->begin(); Block.isValid(); Block = Block.next())
    Lines.push_back(QStringToCp1252(Block.text()));
  if (!Lines.empty() && Lines.back().empty()) Lines.pop_back();
  return Lines;
}

// Line 2 is replaced in place and new lines follow the last one; every other line keeps the
// text the user left in it. One edit, so one undo step takes it back.
void TForm1::ApplyMemoChange(const TMemoChange& Change) {
  QTextDocument* Doc = MemoNeural->document();
  QTextCursor Cursor(Doc);
  Cursor.beginEditBlock();
  if (Change.Line2) {
    Cursor.setPosition(Doc->findBlockByNumber(1).position());
    Cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
    Cursor.insertText(Cp1252ToQString(*Change.Line2));
  }
  if (!Change.Append.empty()) {
    QStringList Added;
    for (const std::string& Line : Change.Append) Added << Cp1252ToQString(Line);
    Cursor.movePosition(QTextCursor::End);
    // An empty last block is an empty memo, or the line begun by a final line break.
    if (!Cursor.atBlockStart()) Cursor.insertText(QStringLiteral("\n"));
    Cursor.insertText(Added.join(QLatin1Char('\n')));
  }
  Cursor.endEditBlock();
  MemoNeural->moveCursor(QTextCursor::End);
}

void TForm1::ActionGenerateNeuralDataExecute() {
  Guard([this] {
    // A pick whose file failed to load left the holder with an empty picture: a picture is
    // present, but there is nothing to read a block from.
    if (FImage1.HasGraphic && FImage1.Picture.isNull()) {
      FDialogs.Ask(this, TBoxIcon::Error, TBoxButtons::Ok, TBoxAnswer::Ok,
                   QString::fromLatin1(kNotLoaded));
      return;
    }
    TGenerateInput In;
    In.PicturePresent = FImage1.HasGraphic;
    In.CharText = QStringToCp1252(Edit1->text());
    In.Selection = DrawGridCharArea->Selection();
    In.CharX = SizeOf(CharX);
    In.CharY = SizeOf(CharY);
    // The block is read from the picture converted afresh; FWorkBitmap takes the new raster
    // only when a pattern was generated from it.
    QImage Raster;
    if (FImage1.HasGraphic)
      Raster = FWorkBitmapCurrent ? FWorkBitmap : ToWorkRaster(FImage1.Picture);
    In.Raster = {Raster.constBits(), Raster.width(), Raster.height(), Raster.bytesPerLine()};
    In.Ask = [this](const TMessage& Message) {
      // Cancel is the default, so that only a deliberate Ignore overwrites a character.
      const TBoxAnswer Answer = FDialogs.Ask(this, TBoxIcon::Warning, TBoxButtons::CancelIgnore,
                                             TBoxAnswer::Cancel, BoxText(Message.Text));
      return Answer == TBoxAnswer::Ignore ? TMsgAnswer::Ignore : TMsgAnswer::Cancel;
    };
    const std::vector<std::string> Lines = MemoLines();
    In.MemoLines = Lines;

    const TGenerateResult Out = FCharacters.GenerateNeuralData(In);
    if (Out.Message) ShowMessage(*Out.Message);
    if (Out.Error) FDialogs.ShowError(this, ErrorText(Out.Error->c_str()));
    if (Out.Panel1) Panels[1]->setText(Cp1252ToQString(*Out.Panel1));
    if (Out.Memo.Line2 || !Out.Memo.Append.empty()) ApplyMemoChange(Out.Memo);
    if (Out.Panel0) {
      Panels[0]->setText(Cp1252ToQString(*Out.Panel0));
      FWorkBitmap = Raster;
      FWorkBitmapCurrent = true;
      DrawGridCharArea->viewport()->update();
    }
    // The box selects its text when the focus comes in; when it had the focus already (Enter
    // in it) it selects it here, so the next key typed replaces the character either way.
    if (Out.FocusEdit1) {
      Edit1->setFocus(Qt::OtherFocusReason);
      Edit1->selectAll();
    }
  });
}

void TForm1::ButtonSaveClick() {
  Guard([this] {
    const TSaveResult Result = FCharacters.Save(ToPath(FAppDir));
    if (Result.Message) ShowMessage(*Result.Message);
    if (Result.Error) FDialogs.ShowError(this, ErrorText(Result.Error->c_str()));
  });
}

void TForm1::BitBtnSelectFilesClick() {
  Guard([this] {
    const QStringList Files = FDialogs.ChooseFiles(this, FOpenDialog1);
    if (Files.isEmpty()) return;
    SetListEntries(Files);
  });
}

void TForm1::SpeedButtonExitClick() {
  Guard([this] {
    if (FCharacters.CharCount() <= 1 ||
        FDialogs.Ask(this, TBoxIcon::Warning, TBoxButtons::YesNoCancel, TBoxAnswer::Yes,
                     QString::fromLatin1(kSavedQuestion)) == TBoxAnswer::Yes) {
      close();
    }
  });
}

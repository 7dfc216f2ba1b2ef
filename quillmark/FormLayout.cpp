// TForm1's controls: where they stand, what they say, and which handler each event reaches.
#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QPlainTextDocumentLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShortcut>
#include <QSizeGrip>
#include <QStatusBar>
#include <QToolButton>
#include <algorithm>
#include <climits>

#include "CharGrid.h"
#include "Controls.h"
#include "GenerateRecog.h"
#include "Icons.h"
#include "WindowTexts.h"

namespace {

// The client area at the design size, and the smallest one the window allows.
constexpr QSize kClientSize(735, 424);
constexpr QSize kMinClientSize(735, 367);
constexpr QPoint kFirstPosition(32, 87);
constexpr int kStatusHeight = 19;
constexpr int kBeforePickCols = 200;
constexpr int kBeforePickRows = 12;
// Left edges of the status panels: 500 pixels, 100 pixels, and the rest of the bar.
constexpr int kPanelLefts[3] = {0, 500, 600};
constexpr int kTranscriptWidth = 170;

}  // namespace

void TForm1::BuildControls() {
  setObjectName(QStringLiteral("Form1"));
  // The mark shows while the table differs from the one loaded or last saved.
  setWindowTitle(QStringLiteral("Quillmark[*]"));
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
  SpeedButtonExit->setIcon(DoorIcon());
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
  // The memo shows the document's text, laid out as its own would be.
  QTextDocument& Memo = FDocument.Memo();
  Memo.setDocumentLayout(new QPlainTextDocumentLayout(&Memo));
  Memo.setDefaultFont(MemoNeural->document()->defaultFont());
  MemoNeural->setDocument(&Memo);
  MemoNeural->setLineWrapMode(QPlainTextEdit::WidgetWidth);
  MemoNeural->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  MemoNeural->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  MemoNeural->setTabChangesFocus(true);
  MemoNeural->setContextMenuPolicy(Qt::CustomContextMenu);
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
  DrawGridCharArea->setItemDelegate(new TCharGridDelegate(DrawGridCharArea));
  DrawGridCharArea->SetSelection({0, 0, 0, 0});

  auto* CharEdit = new TCharEdit(QStringLiteral("C"), this);
  Edit1 = CharEdit;
  Place(Edit1, "Edit1", 547, 302, 28, 21,
        "Please type in the character that whose image you've selected here.");
  Edit1->setMaxLength(1);
  auto* CodePage = new TCp1252Validator(Edit1);
  CodePage->OnRefused = [this](const QString& Character) { Edit1Refused(Character); };
  Edit1->setValidator(CodePage);

  // The ink choice: the rule of the window's settings, its level kept for "darker than".
  FInkRule = FSettings.Ink;
  AddLabel(this, "LabelInk", 588, 306, 18, "Ink");
  ComboInk = new QComboBox(this);
  Place(ComboInk, "ComboInk", 606, 302, 78, 21,
        "Which pixels are ink: any pixel that is not pure white, those darker than the grey "
        "level beside it (0 black to 255 white), or those darker than a level chosen from the "
        "picture's greys");
  ComboInk->addItems(
      {QStringLiteral("not white"), QStringLiteral("darker than"), QStringLiteral("automatic")});
  ComboInk->setCurrentIndex(static_cast<int>(FInkRule.Kind));
  SpinInkLevel = new QSpinBox(this);
  Place(SpinInkLevel, "SpinInkLevel", 686, 302, 48, 21,
        "The grey level of \"darker than\": 0 is black, 255 white");
  SpinInkLevel->setRange(0, kMaxDarkerThan);
  SpinInkLevel->setValue(FInkRule.Level);
  SpinInkLevel->setEnabled(FInkRule.Kind == TInkKind::DarkerThan);
  // Outside the ring that Tab goes round, which stays as it was; a click reaches them.
  ComboInk->setFocusPolicy(Qt::ClickFocus);
  SpinInkLevel->setFocusPolicy(Qt::ClickFocus);

  ButtonSave = new QPushButton(QStringLiteral("Save"), this);
  Place(ButtonSave, "ButtonSave", 605, 352, 75, 25, kSaveHint);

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
  FFindFiles1->SetSearchPaths(FSettings.SearchPaths);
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
  connect(ComboInk, &QComboBox::currentIndexChanged, this, [this] { ComboInkChange(); });
  connect(SpinInkLevel, &QSpinBox::valueChanged, this, [this] {
    if (FInkRule.Kind == TInkKind::DarkerThan) ComboInkChange();
  });
  // The keyboard's way to the same two handlers: Enter in the character box and Ctrl+S
  // wherever the focus is in the window. The action stays linked to no shortcut.
  CharEdit->OnEnter = [this] { ActionGenerateNeuralDataExecute(); };
  // The glyph keys: Ctrl + Enter generates and goes on to the next glyph; Ctrl + Right and
  // Ctrl + Left step through the glyphs from the character box or the grid.
  CharEdit->OnCtrlEnter = [this] { GenerateAndSelectNextGlyph(); };
  CharEdit->OnCtrlArrow = [this](bool Forward) { SelectNextGlyph(Forward); };
  auto* SaveKey = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_S), this);
  SaveKey->setObjectName(QStringLiteral("SaveShortcut"));
  connect(SaveKey, &QShortcut::activated, this, [this] { ButtonSaveClick(); });
  // Undo and redo of "Generate data" from anywhere in the window, the character box too; the
  // memo and the size boxes keep Ctrl + Z for their own typing while they have the focus.
  auto* UndoKey = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z), this);
  UndoKey->setObjectName(QStringLiteral("UndoShortcut"));
  connect(UndoKey, &QShortcut::activated, this, [this] { Undo(); });
  auto* RedoKey = new QShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), this);
  RedoKey->setObjectName(QStringLiteral("RedoShortcut"));
  connect(RedoKey, &QShortcut::activated, this, [this] { Redo(); });
  CharEdit->OnUndoKey = [this](bool Again) { Again ? Redo() : Undo(); };
  // The memo menu's entries take their texts from the history, and act through the handlers,
  // which guard them, rather than straight on the history.
  QUndoStack& Steps = FDocument.Steps();
  FUndoAction = Steps.createUndoAction(this);
  FUndoAction->setObjectName(QStringLiteral("UndoAction"));
  disconnect(FUndoAction, &QAction::triggered, &Steps, nullptr);
  connect(FUndoAction, &QAction::triggered, this, [this] { Undo(); });
  FRedoAction = Steps.createRedoAction(this);
  FRedoAction->setObjectName(QStringLiteral("RedoAction"));
  disconnect(FRedoAction, &QAction::triggered, &Steps, nullptr);
  connect(FRedoAction, &QAction::triggered, this, [this] { Redo(); });
  connect(&Steps, &QUndoStack::indexChanged, this, [this] { StepsChanged(); });
  connect(&Steps, &QUndoStack::cleanChanged, this,
          [this](bool Clean) { setWindowModified(!Clean); });
  FDocument.OnMemoRewritten = [this] { MemoNeural->moveCursor(QTextCursor::End); };
  // A selection that another picture no longer holds is kept for the step, not shown.
  FDocument.ExchangeSelection = [this](const TRect& Sel) {
    const TRect Shown = DrawGridCharArea->Selection();
    if (Sel.Left >= 0 && Sel.Top >= 0 && Sel.Right < FWorkBitmap.width() &&
        Sel.Bottom < FWorkBitmap.height()) {
      DrawGridCharArea->SetSelection(Sel);
      UpdateCharSize();
    }
    return Shown;
  };
  // The transcript line, over the strip above the status bar right of the memo, from Ctrl + T
  // to Enter or Escape.
  auto* Transcript = new TTranscriptEdit(this);
  TranscriptLine = Transcript;
  Place(TranscriptLine, "TranscriptLine", 283, 0, kTranscriptWidth, 21,
        "The characters of the glyphs from the selected one on: _ skips a glyph, [rn] gives one "
        "glyph several characters. Enter stores what the grid shows, Escape nothing.");
  TranscriptLine->hide();
  TranscriptNote = new QLabel(this);
  Place(TranscriptNote, "TranscriptNote", 283 + kTranscriptWidth + 4, 0, 450 - kTranscriptWidth - 4,
        21);
  TranscriptNote->setAutoFillBackground(true);
  TranscriptNote->hide();
  Transcript->OnEnter = [this] { TranscriptEntered(); };
  Transcript->OnEscape = [this] { TranscriptEscaped(); };
  connect(TranscriptLine, &QLineEdit::textChanged, this, [this] { TranscriptEdited(); });
  // Ctrl + T labels the glyphs from a line of text, from anywhere in the window.
  auto* TranscriptKey = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_T), this);
  TranscriptKey->setObjectName(QStringLiteral("TranscriptShortcut"));
  connect(TranscriptKey, &QShortcut::activated, this, [this] { LabelFromTranscript(); });
  // Ctrl + Down goes on to the next glyph without a label, from anywhere in the window.
  auto* UnlabelledKey = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Down), this);
  UnlabelledKey->setObjectName(QStringLiteral("UnlabelledShortcut"));
  connect(UnlabelledKey, &QShortcut::activated, this, [this] { SelectNextUnlabelledGlyph(); });
  FDocument.OnLabelsChanged = [this] { LabelsChanged(); };
  DrawGridCharArea->OnDeleteKey = [this] { RemoveLabel(); };
  // F2 and the memo's context menu open the characters window.
  auto* CharactersKey = new QShortcut(QKeySequence(Qt::Key_F2), this);
  CharactersKey->setObjectName(QStringLiteral("CharactersShortcut"));
  connect(CharactersKey, &QShortcut::activated, this, [this] { ShowCharactersWindow(); });
  connect(MemoNeural, &QWidget::customContextMenuRequested, this,
          [this](QPoint Pos) { MemoNeuralContextMenu(Pos); });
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
  DrawGridCharArea->OnCtrlArrow = [this](bool Forward) { SelectNextGlyph(Forward); };
  DrawGridCharArea->OnDoubleClick = [this](TPoint Cell, bool Add, const TRect& Before) {
    return DrawGridCharAreaDblClick(Cell, Add, Before);
  };
}

void TForm1::resizeEvent(QResizeEvent* Event) {
  QWidget::resizeEvent(Event);
  StatusBar1->setGeometry(0, height() - kStatusHeight, width(), kStatusHeight);
  for (QWidget* Strip :
       {static_cast<QWidget*>(TranscriptLine), static_cast<QWidget*>(TranscriptNote)})
    Strip->move(Strip->x(), height() - kStatusHeight - Strip->height() - 2);
  for (int i = 0; i < 3; ++i) {
    const int Right = i < 2 ? kPanelLefts[i + 1] : width();
    Panels[i]->setGeometry(kPanelLefts[i], 0, std::max(0, Right - kPanelLefts[i]), kStatusHeight);
  }
}

// Long runs of random steps on the document, from fixed seeds: "Generate data", lines of a
// transcript, deletes, the user's edits of the memo, saves, undo and redo, held after every
// step against a plain model of the table's states, the history's place, its clean state and
// the selections the steps take along. The memo is held to what each step writes, and to three
// rules for undo and redo: a state comes back with the very memo it had while the user has not
// edited the memo since; an undo and a redo after it (or a redo and an undo) leave the memo as
// it was; and no text the user typed ever changes.
#include <QRegularExpression>
#include <QStringList>
#include <QTemporaryDir>
#include <QTextBlock>
#include <array>
#include <climits>
#include <filesystem>
#include <memory>
#include <optional>
#include <random>
#include <utility>
#include <vector>

#include "Cp1252.h"
#include "DocumentTestKit.h"
#include "PlainBoundary.h"
#include "Save.h"
#include "Store.h"

namespace {

// The table as the model keeps it. A slot's pattern is shared between the states that did not
// change the slot, so that the states a Save reshapes are those whose slot is the one in the
// table.
struct TModelState {
  std::array<std::shared_ptr<const TArea>, 256> Slots;  // none: unused
  int32_t MaxX = 0;
  int32_t MaxY = 0;
  int32_t CharCount = 0;

  std::string Text() const {
    std::string Text = "max " + std::to_string(MaxX) + "x" + std::to_string(MaxY) + " count " +
                       std::to_string(CharCount);
    for (int Code = 0; Code < 256; ++Code) {
      if (!Slots[Code]) continue;
      const TArea& Area = *Slots[Code];
      Text += " | " + std::to_string(Code) + ": " + std::to_string(Area.Width()) + "x" +
              std::to_string(Area.Height());
      for (const int32_t Cell : Area.Cells()) Text += ' ' + std::to_string(Cell);
    }
    return Text;
  }
};

// A step of the model's history: the state it leads to, its name, and the selection each of
// its "Generate data" holds (the block it read while it can be undone).
struct TModelStep {
  TModelState State;
  QString Name;
  std::vector<TRect> Selections;
};

// Line 2 as a block count: blanks around it, a sign, and a whole number of 32 bits.
std::optional<int64_t> BlockCount(const QString& Line) {
  qsizetype Begin = 0, End = Line.size();
  while (Begin < End && Line[Begin] == QLatin1Char(' ')) ++Begin;
  while (End > Begin && Line[End - 1] == QLatin1Char(' ')) --End;
  if (Begin < End && Line[Begin] == QLatin1Char('+')) ++Begin;
  bool Ok = false;
  const qlonglong Value = Line.mid(Begin, End - Begin).toLongLong(&Ok);
  if (!Ok || Line.mid(Begin, End - Begin).startsWith(QLatin1Char('+')) || Value < INT32_MIN ||
      Value > INT32_MAX)
    return std::nullopt;
  return Value;
}

// The memo's blocks, and its lines: the blocks less an empty last one.
QStringList Blocks(const QString& Memo) {
  return Memo.split(QLatin1Char('\n'));
}
QStringList Lines(const QString& Memo) {
  QStringList Lines = Blocks(Memo);
  if (Lines.back().isEmpty()) Lines.removeLast();
  return Lines;
}

// The echo's lines for Pattern stored under Code with the maxima MaxX and MaxY.
QStringList EchoRows(const TArea& Pattern, uint8_t Code, int32_t MaxX) {
  QStringList Rows;
  for (int32_t R = 0; R < Pattern.Height(); ++R) {
    QStringList Cells;
    for (int32_t C = 0; C < std::max(MaxX, Pattern.Width()); ++C)
      Cells << QString::number(C < Pattern.Width() ? Pattern[R][C] : 0);
    Rows << Cells.join(QLatin1Char(' '));
  }
  QStringList Digits;
  for (int Bit = 7; Bit >= 0; --Bit) Digits << QString::number((Code >> Bit) & 1);
  Rows << Digits.join(QLatin1Char(' ')) + QStringLiteral(" Actual Ch: ") +
              Cp1252ToQString(std::string(1, static_cast<char>(Code)));
  return Rows;
}

// Every piece of text the user typed carries a mark of its own.
QStringList UserMarks(const QString& Memo) {
  static const QRegularExpression kMark(QStringLiteral("u[0-9]+"));
  QStringList Marks;
  for (auto Match = kMark.globalMatch(Memo); Match.hasNext();) Marks << Match.next().captured();
  Marks.sort();
  return Marks;
}

class TRandomRun {
 public:
  TRandomRun(unsigned Seed, bool FromStore) : FRandom(Seed) {
    std::vector<std::string> Rows(14, std::string(40, '.'));
    for (std::string& Row : Rows)
      for (char& Pixel : Row)
        if (Chance(45)) Pixel = '#';
    FPicture.emplace(Rows);
    FDocument.ExchangeSelection = [this](const TRect& Selection) {
      return std::exchange(FShown, Selection);
    };
    const std::filesystem::path Folder = FFolder.path().toStdString();
    if (FromStore) {
      // A few characters loaded, so that the counters start above 0.
      TCharacterDocument Before;
      GenerateBlock(Before, *FPicture, 'A', Block());
      GenerateBlock(Before, *FPicture, '\xE9', Block());
      Before.Save(Folder);
    }
    FDocument.Load(Folder);
    TModelState Loaded;
    for (int Code = 0; Code < 256; ++Code)
      if (FDocument.Characters().Used(static_cast<uint8_t>(Code)))
        Loaded.Slots[Code] = std::make_shared<const TArea>(
            FDocument.Characters().Slot(static_cast<uint8_t>(Code)).Area);
    Loaded.MaxX = FDocument.Characters().MaxX();
    Loaded.MaxY = FDocument.Characters().MaxY();
    Loaded.CharCount = FDocument.Characters().CharCount();
    FSteps.push_back({Loaded, QString(), {}});
    FMemoAt.push_back(QString());
  }

  void Run(int Count) {
    for (int I = 0; I < Count && !::testing::Test::HasFailure(); ++I) {
      const int Pick = Number(0, 99);
      if (Pick < 25)
        Generate();
      else if (Pick < 32)
        GenerateLine();
      else if (Pick < 39)
        Delete();
      else if (Pick < 59)
        Undo();
      else if (Pick < 71)
        Redo();
      else if (Pick < 85)
        EditMemo();
      else if (Pick < 90)
        Save();
      else
        FShown = Block();  // the user selects another block
      Check(I);
    }
  }

 private:
  int Number(int Low, int High) { return std::uniform_int_distribution<int>(Low, High)(FRandom); }
  bool Chance(int Percent) { return Number(0, 99) < Percent; }
  uint8_t Code() {
    static const char kCodes[] = {'A', 'B', 'C', 'x', 'y', 'z', '\xE9'};
    return static_cast<uint8_t>(kCodes[Number(0, std::size(kCodes) - 1)]);
  }
  TRect Block() {
    if (Chance(5)) {
      const int X = Number(0, FPicture->Width() - 1), Y = Number(0, FPicture->Height() - 1);
      return {X, Y, X, Y};
    }
    const int Width = Number(1, 6), Height = Number(1, 6);
    const int X = Number(0, FPicture->Width() - Width), Y = Number(0, FPicture->Height() - Height);
    return {X, Y, X + Width - 1, Y + Height - 1};
  }
  const TModelState& Current() const { return FSteps[FIndex].State; }

  // "Generate data" for a block the user marked, the model's state Into following it; whether
  // a pattern was stored.
  bool GenerateInto(TModelState& Into, QString& Name, std::vector<TRect>& Selections) {
    const uint8_t Char = Code();
    FShown = Block();
    const TRect Sel = FShown;
    const bool Overwrite = Chance(50);
    const QString Memo = FDocument.Memo().toPlainText();
    TGenerateOutcome Expected =
        Into.Slots[Char] ? TGenerateOutcome::Replaced : TGenerateOutcome::Stored;
    const QStringList Before = Lines(Memo);
    std::optional<int64_t> Count;
    if (Into.Slots[Char] && !Overwrite)
      Expected = TGenerateOutcome::Cancelled;
    else if (Sel.Left == Sel.Right && Sel.Top == Sel.Bottom)
      Expected = TGenerateOutcome::SingleCell;
    else if (!Before.isEmpty()) {
      Count = BlockCount(Before.size() >= 2 ? Before[1] : QString());
      if (!Count)
        Expected = TGenerateOutcome::CountNotANumber;
      else if (*Count == INT32_MAX)
        Expected = TGenerateOutcome::CountTooLarge;
    }
    const TGenerateResult Out =
        GenerateBlock(FDocument, *FPicture, static_cast<char>(Char), Sel, Overwrite);
    EXPECT_EQ(Out.Outcome, Expected);
    if (!Out.Generated()) {
      EXPECT_EQ(FDocument.Memo().toPlainText(), Memo);
      return false;
    }
    TArea Pattern(Sel.Bottom - Sel.Top + 1, Sel.Right - Sel.Left + 1);
    for (int32_t R = 0; R < Pattern.Height(); ++R)
      for (int32_t C = 0; C < Pattern.Width(); ++C)
        Pattern[R][C] = FPicture->Ink(Sel.Left + C, Sel.Top + R);
    Into.CharCount += !Into.Slots[Char];
    Into.Slots[Char] = std::make_shared<const TArea>(Pattern);
    Into.MaxX = std::max(Into.MaxX, Pattern.Width());
    Into.MaxY = std::max(Into.MaxY, Pattern.Height());
    const QStringList Rows = EchoRows(Pattern, Char, Into.MaxX);
    QString Written;
    if (Before.isEmpty()) {
      Written =
          QStringList{QStringLiteral("%1 %2 8").arg(Into.MaxX).arg(Into.MaxY), QStringLiteral("1")}
              .join(QLatin1Char('\n')) +
          QLatin1Char('\n') + Rows.join(QLatin1Char('\n'));
    } else {
      QStringList Edited = Blocks(Memo);
      Edited[1] = QString::number(*Count + 1);
      Written = Edited.join(QLatin1Char('\n'));
      if (!Written.endsWith(QLatin1Char('\n'))) Written += QLatin1Char('\n');
      Written += Rows.join(QLatin1Char('\n'));
    }
    EXPECT_EQ(FDocument.Memo().toPlainText(), Written);
    Name += QuotedCharacters(std::string(1, static_cast<char>(Char)));
    Selections.push_back(Sel);
    if (Chance(50)) FShown = Block();  // Ctrl + Enter goes on to the next glyph
    return true;
  }

  // Puts Step on the history after the current state; the steps after it are gone.
  void Push(TModelStep Step) {
    FSteps.resize(FIndex + 1);
    FMemoAt.resize(FIndex + 1);
    if (FClean && *FClean > FIndex) FClean.reset();
    FSteps.push_back(std::move(Step));
    FMemoAt.push_back(FDocument.Memo().toPlainText());
    ++FIndex;
  }

  void Generate() {
    TModelStep Step{Current(), QString(), {}};
    if (GenerateInto(Step.State, Step.Name, Step.Selections)) {
      Step.Name = QStringLiteral("generate ") + Step.Name;
      Push(std::move(Step));
    }
  }

  void GenerateLine() {
    TModelStep Step{Current(), QString(), {}};
    QString Codes;
    {
      const TCharacterDocument::TLine Line(FDocument);
      for (int I = Number(1, 4); I > 0; --I) {
        QString Name;
        if (GenerateInto(Step.State, Name, Step.Selections))
          Codes += Name.mid(1, Name.size() - 2);  // the character without its quotes
        else if (Chance(50))
          break;  // a line stops where a character was not stored
      }
    }
    if (Step.Selections.empty()) return;
    Step.Name = QStringLiteral("generate \"") + Codes + QLatin1Char('"');
    Push(std::move(Step));
  }

  void Delete() {
    const uint8_t Char = Code();
    const QString Memo = FDocument.Memo().toPlainText();
    const bool Used = Current().Slots[Char] != nullptr;
    EXPECT_EQ(FDocument.Delete(Char), Used);
    if (!Used) return;
    TModelStep Step{
        Current(),
        QStringLiteral("delete ") + QuotedCharacters(std::string(1, static_cast<char>(Char))),
        {}};
    TModelState& State = Step.State;
    State.Slots[Char].reset();
    State.CharCount = std::max(State.CharCount - 1, 0);
    State.MaxX = State.MaxY = 0;
    for (const auto& Slot : State.Slots) {
      if (!Slot) continue;
      State.MaxX = std::max(State.MaxX, Slot->Width());
      State.MaxY = std::max(State.MaxY, Slot->Height());
    }
    QStringList Expected = Blocks(Memo);
    const QStringList Before = Lines(Memo);
    if (Before.size() >= 2) {
      if (const auto Count = BlockCount(Before[1]); Count && *Count > 0)
        Expected[1] = QString::number(*Count - 1);
    }
    EXPECT_EQ(FDocument.Memo().toPlainText(), Expected.join(QLatin1Char('\n')));
    Push(std::move(Step));
  }

  // Everything that undo and redo put back.
  struct TShown {
    TSnapshot Document;
    TRect Selection;
    friend bool operator==(const TShown&, const TShown&) = default;
    friend void PrintTo(const TShown& S, std::ostream* Out) {
      PrintTo(S.Document, Out);
      *Out << "\nselection " << S.Selection.Left << "," << S.Selection.Top << ","
           << S.Selection.Right << "," << S.Selection.Bottom;
    }
  };
  TShown Shown() { return {SnapshotOf(FDocument), FShown}; }

  // The model's selections of step Index exchanged with the one shown, as undo (the last
  // first) or redo does.
  void ExchangeSelections(size_t Index, bool Undo) {
    std::vector<TRect>& Selections = FSteps[Index].Selections;
    if (Undo)
      for (auto It = Selections.rbegin(); It != Selections.rend(); ++It) std::swap(*It, FShown);
    else
      for (TRect& Selection : Selections) std::swap(Selection, FShown);
  }

  // Undo (or redo), then the other and the first again, each landing where it must.
  void Undo() { Move(true); }
  void Redo() { Move(false); }
  void Move(bool Back) {
    QUndoStack& Steps = FDocument.Steps();
    const auto Go = [&](bool Undo) { Undo ? Steps.undo() : Steps.redo(); };
    const TShown Before = Shown();
    if (Back ? FIndex == 0 : FIndex + 1 == FSteps.size()) {
      Go(Back);
      EXPECT_EQ(Shown(), Before) << "nothing to " << (Back ? "undo" : "redo");
      return;
    }
    Go(Back);
    const TShown After = Shown();
    Go(!Back);
    EXPECT_EQ(Shown(), Before) << (Back ? "undo and redo" : "redo and undo");
    Go(Back);
    EXPECT_EQ(Shown(), After) << (Back ? "undo" : "redo") << " again";
    ExchangeSelections(Back ? FIndex : FIndex + 1, Back);
    Back ? --FIndex : ++FIndex;
    EXPECT_EQ(UserMarks(After.Document.Memo), UserMarks(Before.Document.Memo));
    if (FMemoAt[FIndex]) {
      EXPECT_EQ(After.Document.Memo, *FMemoAt[FIndex]);
    }
  }

  void EditMemo() {
    QTextDocument& Memo = FDocument.Memo();
    const QString Mark = QStringLiteral("u%1").arg(++FMarks);
    QTextCursor Cursor(&Memo);
    const QTextBlock Line2 = Memo.findBlockByNumber(1);
    const int Pick = Number(0, 99);
    if (Pick < 25) {  // a note on the last line
      TypeInMemo(Memo, QLatin1Char(' ') + Mark);
    } else if (Pick < 45) {  // a line of the user's at the end
      TypeInMemo(Memo, QLatin1Char('\n') + Mark);
    } else if (Pick < 55) {  // a note on some line
      const QTextBlock Line = Memo.findBlockByNumber(Number(0, Memo.blockCount() - 1));
      TypeInMemo(Memo, QLatin1Char(' ') + Mark, Line.position() + Line.length() - 1);
    } else if (Pick < 65) {  // a line of the user's after the count
      if (const QTextBlock Line3 = Memo.findBlockByNumber(2); Line3.isValid())
        TypeInMemo(Memo, Mark + QLatin1Char('\n'), Line3.position());
    } else if (Pick < 72) {  // the count made larger, or no count at all
      if (Line2.isValid())
        TypeInMemo(Memo, Chance(70) ? QString::number(Number(0, 9)) : QLatin1Char(' ') + Mark,
                   Line2.position() + Line2.length() - 1);
    } else if (Pick < 82) {  // the count typed anew
      if (Line2.isValid()) {
        Cursor.setPosition(Line2.position());
        Cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
        Cursor.insertText(QString::number(Number(0, 30)));
      }
    } else if (Pick < 87) {  // the first line taken out
      Cursor.movePosition(QTextCursor::NextBlock, QTextCursor::KeepAnchor);
      Cursor.removeSelectedText();
    } else {  // all of it taken out
      Cursor.select(QTextCursor::Document);
      Cursor.removeSelectedText();
    }
    // What each state held before is gone; the state in place holds the memo as edited.
    for (std::optional<QString>& Memo : FMemoAt) Memo.reset();
    FMemoAt[FIndex] = FDocument.Memo().toPlainText();
  }

  void Save() {
    const QString Memo = FDocument.Memo().toPlainText();
    const std::filesystem::path Folder = FFolder.path().toStdString();
    if (Current().CharCount == 0) {
      EXPECT_EQ(FDocument.Save(Folder).Table, TSaveOutcome::NothingToSave);
      return;
    }
    // The store holds the patterns; its maxima are those of the patterns it holds.
    const std::string Written = Current().Text().substr(Current().Text().find(" count"));
    ASSERT_EQ(FDocument.Save(Folder).Table, TSaveOutcome::Saved);
    TCharacterTable Stored;
    ReadStore(Stored, Folder);
    const std::string Read = TableText(Stored);
    EXPECT_EQ(Read.substr(Read.find(" count")), Written);
    // Save reshapes every pattern in the table, and so in every state where it stands.
    for (auto& Slot : FSteps[FIndex].State.Slots) {
      if (!Slot) continue;
      const std::shared_ptr<const TArea> Old = Slot;
      TArea Reshaped = Old->Clone();
      TPlainBoundary(Reshaped, Current().MaxX + 1).FindBoundary();
      const auto New = std::make_shared<const TArea>(Reshaped);
      for (TModelStep& Step : FSteps)
        for (auto& Other : Step.State.Slots)
          if (Other == Old) Other = New;
    }
    FClean = FIndex;
    EXPECT_EQ(FDocument.Memo().toPlainText(), Memo);
  }

  void Check(int Step) {
    SCOPED_TRACE("after step " + std::to_string(Step));
    QUndoStack& Steps = FDocument.Steps();
    EXPECT_EQ(TableText(FDocument.Characters()), Current().Text());
    ASSERT_EQ(Steps.index(), static_cast<int>(FIndex));
    EXPECT_EQ(Steps.count(), static_cast<int>(FSteps.size()) - 1);
    EXPECT_EQ(Steps.isClean(), FClean == FIndex);
    EXPECT_EQ(Steps.undoText(), FSteps[FIndex].Name);
    EXPECT_EQ(Steps.redoText(), FIndex + 1 < FSteps.size() ? FSteps[FIndex + 1].Name : QString());
  }

  std::mt19937 FRandom;
  QTemporaryDir FFolder;
  std::optional<TRowsPicture> FPicture;
  TCharacterDocument FDocument;
  TRect FShown{0, 0, 0, 0};
  std::vector<TModelStep> FSteps;  // the loaded state, then one per command of the history
  size_t FIndex = 0;
  std::optional<size_t> FClean = 0;
  // The memo each state held when it was last in place, while the user has not edited it since.
  std::vector<std::optional<QString>> FMemoAt;
  int FMarks = 0;
};

}  // namespace

TEST(UndoHistoryOnRandomRuns, UndoAndRedoKeepTheTableTheHistoryAndTheUsersMemo) {
  for (const unsigned Seed : {1u, 2u, 3u, 4u}) {
    SCOPED_TRACE("seed " + std::to_string(Seed));
    TRandomRun Run(Seed, Seed % 2 == 0);
    Run.Run(3000);
  }
}

// The document's steps without a window: "Generate data", a delete and a line of a transcript
// each go on the undo history as one command, and undo and redo bring back exactly the
// document of each state, the memo's text included while it holds what the step wrote.
#include <QStringList>
#include <QTemporaryDir>
#include <filesystem>
#include <optional>
#include <utility>
#include <vector>

#include "DocumentTestKit.h"
#include "LinePage.h"

namespace {

// Undoes from the last of States to the first, then redoes to the last, each step landing on
// its state.
void ExpectUndoAndRedoThrough(TCharacterDocument& Document, const std::vector<TSnapshot>& States) {
  for (size_t I = States.size() - 1; I-- > 0;) {
    Document.Steps().undo();
    EXPECT_EQ(SnapshotOf(Document), States[I]) << "undone to " << I;
  }
  for (size_t I = 1; I < States.size(); ++I) {
    Document.Steps().redo();
    EXPECT_EQ(SnapshotOf(Document), States[I]) << "redone to " << I;
  }
}

}  // namespace

TEST(UndoHistory, GenerateTakesBackAndBringsBackTheSlotTheCountersAndTheEcho) {
  TCharacterDocument Document;
  std::vector<TSnapshot> States{SnapshotOf(Document)};
  ASSERT_TRUE(GenerateBlock(Document, kPage, 'i', kI).Generated());
  States.push_back(SnapshotOf(Document));
  EXPECT_EQ(States[1].Memo,
            QStringLiteral("1 5 8\n1\n1\n0\n1\n1\n1\n0 1 1 0 1 0 0 1 Actual Ch: i"));
  EXPECT_EQ(Document.Steps().undoText(), QStringLiteral("generate \"i\""));
  ASSERT_TRUE(GenerateBlock(Document, kPage, '5', kFive).Generated());
  States.push_back(SnapshotOf(Document));
  // The i again, from the wider 4 and with the question answered Ignore.
  EXPECT_FALSE(GenerateBlock(Document, kPage, 'i', kFour).Generated());
  EXPECT_EQ(SnapshotOf(Document), States.back());
  ASSERT_EQ(GenerateBlock(Document, kPage, 'i', kFour, true).Outcome, TGenerateOutcome::Replaced);
  States.push_back(SnapshotOf(Document));
  EXPECT_EQ(States.back().Index, 3);
  EXPECT_NE(States[3].Table, States[2].Table);
  ExpectUndoAndRedoThrough(Document, States);
}

TEST(UndoHistory, ADeleteIsOneStepAndLowersTheCountItWrote) {
  TCharacterDocument Document;
  GenerateBlock(Document, kPage, 'i', kI);
  GenerateBlock(Document, kPage, '5', kFive);
  std::vector<TSnapshot> States{SnapshotOf(Document)};
  EXPECT_FALSE(Document.Delete('4'));
  EXPECT_EQ(SnapshotOf(Document), States[0]);
  ASSERT_TRUE(Document.Delete('5'));
  States.push_back(SnapshotOf(Document));
  EXPECT_EQ(Document.Steps().undoText(), QStringLiteral("delete \"5\""));
  EXPECT_FALSE(Document.Characters().Used('5'));
  EXPECT_EQ(Document.Characters().MaxX(), 1);
  QStringList Lines = States[0].Memo.split(QLatin1Char('\n'));
  Lines[1] = QStringLiteral("1");
  EXPECT_EQ(States[1].Memo, Lines.join(QLatin1Char('\n')));
  ExpectUndoAndRedoThrough(Document, States);
}

// A line of a transcript is one step, whatever it stored; a line that stored nothing keeps the
// history as it was, the steps that can be redone included.
TEST(UndoHistory, ALineIsOneStepAndALineThatStoredNothingLeavesTheHistory) {
  TCharacterDocument Document;
  const TSnapshot Empty = SnapshotOf(Document);
  GenerateBlock(Document, kPage, 'i', kI);
  Document.Steps().undo();
  ASSERT_TRUE(Document.Steps().canRedo());
  {
    const TCharacterDocument::TLine Line(Document);
    GenerateBlock(Document, kPage, '5', kFive);
    GenerateBlock(Document, kPage, '4', kFour);
  }
  const TSnapshot Labelled = SnapshotOf(Document);
  EXPECT_EQ(Labelled.Index, 1);
  EXPECT_FALSE(Document.Steps().canRedo());
  EXPECT_EQ(Document.Steps().undoText(), QStringLiteral("generate \"54\""));
  ExpectUndoAndRedoThrough(Document, {Empty, Labelled});

  Document.Steps().undo();
  {
    const TCharacterDocument::TLine Line(Document);
    GenerateBlock(Document, kPage, 'x', {0, 0, 0, 0});  // a single cell stores nothing
  }
  EXPECT_EQ(SnapshotOf(Document), Empty);
  EXPECT_TRUE(Document.Steps().canRedo());
  Document.Steps().redo();
  EXPECT_EQ(SnapshotOf(Document), Labelled);
}

// Text the user typed onto an echo makes it the user's: undo and redo leave the memo as the user
// left it while the table goes back and forth. A line of the user's after the echo stays, and
// the echo comes off and back around it; in a line, one edited echo keeps all of the line's.
TEST(UndoHistory, TheMemoChangesOnlyWhereItHoldsWhatTheStepWrote) {
  struct TCase {
    const char* Name;
    bool InALine;
    const char* Typed;
    bool Leaves;  // the memo as the user left it
  };
  const TCase Cases[] = {
      {"a note on the echo's last line", false, " my note", true},
      {"a line of the user's after the echo", false, "\nmy note", false},
      {"a note on a line's last echo", true, " my note", true},
  };
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    TCharacterDocument Document;
    GenerateBlock(Document, kPage, 'i', kI);
    const TSnapshot One = SnapshotOf(Document);
    {
      std::optional<TCharacterDocument::TLine> Line;
      if (Case.InALine) Line.emplace(Document);
      GenerateBlock(Document, kPage, '5', kFive);
      GenerateBlock(Document, kPage, '4', kFour);
    }
    const TSnapshot Two = SnapshotOf(Document);
    TypeInMemo(Document.Memo(), QString::fromUtf8(Case.Typed));
    const QString Edited = Document.Memo().toPlainText();
    if (!Case.InALine) Document.Steps().undo();
    Document.Steps().undo();
    EXPECT_EQ(TableText(Document.Characters()), One.Table);
    EXPECT_EQ(Document.Memo().toPlainText(), Case.Leaves ? Edited : One.Memo + Case.Typed);
    if (!Case.InALine) Document.Steps().redo();
    Document.Steps().redo();
    EXPECT_EQ(TableText(Document.Characters()), Two.Table);
    EXPECT_EQ(Document.Memo().toPlainText(), Edited);
  }
}

// The history is clean at the state loaded or last saved; a step after an undo past the saved
// state leaves no state clean.
TEST(UndoHistory, SaveMarksTheHistoryCleanWhereItStands) {
  QTemporaryDir Folder;
  const std::filesystem::path Path = Folder.path().toStdString();
  TCharacterDocument Document;
  EXPECT_EQ(Document.Save(Path).Table, TSaveOutcome::NothingToSave);
  EXPECT_TRUE(std::filesystem::is_empty(Path));
  GenerateBlock(Document, kPage, 'i', kI);
  EXPECT_FALSE(Document.Steps().isClean());
  ASSERT_EQ(Document.Save(Path).Table, TSaveOutcome::Saved);
  EXPECT_TRUE(Document.Steps().isClean());
  GenerateBlock(Document, kPage, '5', kFive);
  const bool CleanAt[] = {false, true, false};
  for (int Index : {1, 0, 1, 2}) {
    Document.Steps().setIndex(Index);
    EXPECT_EQ(Document.Steps().isClean(), CleanAt[Index]) << Index;
  }
  Document.Steps().setIndex(0);
  GenerateBlock(Document, kPage, '4', kFour);
  for (int Index : {0, 1}) {
    Document.Steps().setIndex(Index);
    EXPECT_FALSE(Document.Steps().isClean()) << Index;
  }

  TCharacterDocument Loaded;
  Loaded.Load(Path);
  EXPECT_EQ(TableText(Loaded.Characters()), "max 1x5 count 1 | 105: 1x5 1 0 1 1 1");
  EXPECT_TRUE(Loaded.Steps().isClean());
  EXPECT_EQ(Loaded.Steps().count(), 0);
}

// A step's selection goes back and forth with it through the view's exchange: undo shows the
// block the step read, redo the selection shown when it was undone.
TEST(UndoHistory, SelectionsGoBackAndForthWithTheirSteps) {
  TCharacterDocument Document;
  TRect Shown = kI;
  Document.ExchangeSelection = [&](const TRect& Selection) {
    return std::exchange(Shown, Selection);
  };
  GenerateBlock(Document, kPage, 'i', Shown);
  Shown = kFive;  // Ctrl + Enter goes on to the next glyph
  {
    const TCharacterDocument::TLine Line(Document);
    GenerateBlock(Document, kPage, '5', Shown);
    Shown = kFour;
    GenerateBlock(Document, kPage, '4', Shown);
    Shown = {12, 0, 14, 6};
  }
  const TRect Sequence[] = {kFive, kI, kFive, {12, 0, 14, 6}};
  Document.Steps().undo();
  EXPECT_EQ(Shown, Sequence[0]);
  Document.Steps().undo();
  EXPECT_EQ(Shown, Sequence[1]);
  Document.Steps().redo();
  EXPECT_EQ(Shown, Sequence[2]);
  Document.Steps().redo();
  EXPECT_EQ(Shown, Sequence[3]);
}

// The labels of a page in the document: every way of generating adds one with the step that
// made it, "Remove label" takes one off as a step of its own, Save writes the box files of the
// pages whose labels changed, and opening a page reads its box file once.
#include <QTemporaryDir>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "DocumentTestKit.h"
#include "LinePage.h"
#include "PageLabels.h"

namespace {

std::string FileText(const std::filesystem::path& File) {
  std::ifstream In(File, std::ios::binary);
  std::ostringstream Text;
  Text << In.rdbuf();
  return In ? Text.str() : "(missing)";
}

void WriteText(const std::filesystem::path& File, const std::string& Text) {
  std::ofstream(File, std::ios::binary) << Text;
}

std::vector<TLabel> LabelsOf(const TCharacterDocument& Document) {
  return {Document.Labels().begin(), Document.Labels().end()};
}

// "Generate data" as Ctrl + Enter and Ctrl + T run it: a character the table holds is kept.
TGenerateResult GenerateKeeping(TCharacterDocument& Document, char Character, const TRect& Block) {
  TGenerateInput In = BlockInput(kPage, Character, Block);
  In.KeepStored = true;
  In.AskOverwrite = [] {
    ADD_FAILURE() << "asked";
    return false;
  };
  return Document.Generate(In);
}

class PageLabels : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(Folder.isValid());
    Picture = std::filesystem::path(Folder.path().toStdString()) / "page.gif";
    Document.OpenPage(Picture, kPage.Width(), kPage.Height());
  }
  std::filesystem::path BoxFile() const { return Picture.parent_path() / "page.box"; }

  QTemporaryDir Folder;
  std::filesystem::path Picture;
  TCharacterDocument Document;
};

}  // namespace

// Which ways of generating label the block: the button and Enter ask about a character the
// table holds and label only when the table step ran; Ctrl + Enter and Ctrl + T never ask and
// label, keeping the table's pattern.
TEST_F(PageLabels, AGlyphIsLabelledWhenTheTableStepRanOrKeptTheCharacter) {
  struct TCase {
    const char* Name;
    bool Keep;       // Ctrl + Enter, Ctrl + T
    bool Overwrite;  // the answer to the question, for the button and Enter
    TGenerateOutcome Outcome;
    bool Labelled;
  };
  const TCase Cases[] = {
      {"button, answered Cancel", false, false, TGenerateOutcome::Cancelled, false},
      {"button, answered Ignore", false, true, TGenerateOutcome::Replaced, true},
      {"Ctrl + Enter", true, false, TGenerateOutcome::Kept, true},
  };
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    TCharacterDocument Doc;
    Doc.OpenPage(Picture, kPage.Width(), kPage.Height());
    ASSERT_TRUE(GenerateBlock(Doc, kPage, 'i', kI).Generated());
    const std::string Table = TableText(Doc.Characters());
    const int Steps = Doc.Steps().count();
    TGenerateInput In;
    In.PicturePresent = true;
    In.CharText = "i";
    In.Selection = kFive;
    In.CharX = In.CharY = 3;  // the first three rows of the 5
    In.Raster = kPage.View();
    In.KeepStored = Case.Keep;
    int Asked = 0;
    In.AskOverwrite = [&] {
      ++Asked;
      return Case.Overwrite;
    };
    EXPECT_EQ(Doc.Generate(In).Outcome, Case.Outcome);
    EXPECT_EQ(Asked, Case.Keep ? 0 : 1);
    EXPECT_EQ(Doc.Labels().size(), Case.Labelled ? 2u : 1u);
    EXPECT_EQ(Doc.Steps().count(), Steps + (Case.Labelled ? 1 : 0));
    EXPECT_EQ(TableText(Doc.Characters()) == Table, Case.Outcome != TGenerateOutcome::Replaced);
    // The label holds the block's ink: the 5's rows 1 to 3 are its top bar and right stem.
    if (Case.Labelled) {
      EXPECT_EQ(Doc.Labels().back(), (TLabel{{4, 1, 6, 3}, "i"}));
    }
  }
}

TEST_F(PageLabels, UndoAndRedoTakeLabelsBackWithTheirSteps) {
  const TSnapshot Empty = SnapshotOf(Document);
  GenerateBlock(Document, kPage, 'o', kI);
  {
    // A line of repeated letters labels every glyph in one go.
    const TCharacterDocument::TLine Line(Document);
    GenerateKeeping(Document, 'o', kFive);
    GenerateKeeping(Document, 'x', kFour);
  }
  const std::vector<TLabel> All = {{kI, "o"}, {kFive, "o"}, {kFour, "x"}};
  EXPECT_EQ(LabelsOf(Document), All);
  EXPECT_EQ(Document.Steps().count(), 2);
  EXPECT_EQ(Document.Steps().undoText(), QStringLiteral("generate \"ox\""));
  const TSnapshot Two = SnapshotOf(Document);
  int Told = 0;
  Document.OnLabelsChanged = [&] { ++Told; };

  Document.Steps().undo();
  EXPECT_EQ(LabelsOf(Document), std::vector<TLabel>{All[0]});
  EXPECT_FALSE(Document.Characters().Used('x'));
  Document.Steps().undo();
  EXPECT_TRUE(Document.Labels().empty());
  EXPECT_EQ(SnapshotOf(Document), Empty);
  Document.Steps().redo();
  Document.Steps().redo();
  EXPECT_EQ(LabelsOf(Document), All);
  EXPECT_EQ(SnapshotOf(Document), Two);
  EXPECT_GE(Told, 4);

  // Remove label is a step of its own and leaves the table alone.
  ASSERT_TRUE(Document.RemoveLabel(1));
  EXPECT_FALSE(Document.RemoveLabel(2));
  EXPECT_EQ(Document.Steps().undoText(), QStringLiteral("remove label \"o\""));
  EXPECT_EQ(LabelsOf(Document), (std::vector<TLabel>{All[0], All[2]}));
  EXPECT_EQ(TableText(Document.Characters()), Two.Table);
  Document.Steps().undo();
  EXPECT_EQ(LabelsOf(Document), All);
  Document.Steps().redo();
  Document.Steps().undo();
  // Undoing the line then takes its two labels, the first one back in its place.
  Document.Steps().undo();
  EXPECT_EQ(LabelsOf(Document), std::vector<TLabel>{All[0]});
}

// A glyph labelled again keeps one label, the last; undo gives back the one before.
TEST_F(PageLabels, LabellingAGlyphAgainReplacesItsLabel) {
  GenerateBlock(Document, kPage, 'i', kI);
  GenerateBlock(Document, kPage, '5', kFive);
  GenerateKeeping(Document, 'i', kFive);
  EXPECT_EQ(LabelsOf(Document), (std::vector<TLabel>{{kI, "i"}, {kFive, "i"}}));
  ASSERT_TRUE(Document.AddLabel(kI, "l"));
  EXPECT_EQ(LabelsOf(Document), (std::vector<TLabel>{{kI, "l"}, {kFive, "i"}}));
  Document.Steps().undo();
  Document.Steps().undo();
  EXPECT_EQ(LabelsOf(Document), (std::vector<TLabel>{{kI, "i"}, {kFive, "5"}}));
  Document.Steps().redo();
  EXPECT_EQ(LabelsOf(Document), (std::vector<TLabel>{{kI, "i"}, {kFive, "i"}}));
}

// A step's label belongs to the page it was made on, whichever page is open when it is undone.
TEST_F(PageLabels, LabelsStayWithTheirPictures) {
  const std::filesystem::path Other = Picture.parent_path() / "other.gif";
  GenerateBlock(Document, kPage, 'i', kI);
  Document.OpenPage(Other, kPage.Width(), kPage.Height());
  EXPECT_TRUE(Document.Labels().empty());
  GenerateBlock(Document, kPage, '5', kFive);
  Document.Steps().undo();
  Document.Steps().undo();
  Document.Steps().redo();
  EXPECT_TRUE(Document.Labels().empty());
  EXPECT_EQ(Document.Pages().at(Picture).Labels, (std::vector<TLabel>{{kI, "i"}}));
  // No page open: the table step runs, and no label is made.
  Document.ClosePage();
  GenerateBlock(Document, kPage, '4', kFour);
  EXPECT_TRUE(Document.Characters().Used('4'));
  EXPECT_EQ(Document.Pages().at(Other).Labels.size(), 0u);
  EXPECT_EQ(Document.Pages().at(Picture).Labels.size(), 1u);
  // Nor does a kept character on no page make a step.
  const int Steps = Document.Steps().count();
  EXPECT_EQ(GenerateKeeping(Document, '4', kFour).Outcome, TGenerateOutcome::Kept);
  EXPECT_EQ(Document.Steps().count(), Steps);
}

TEST_F(PageLabels, SaveWritesTheBoxFilesOfChangedPagesBesideThemOrInTheLabelsFolder) {
  const std::filesystem::path Data = Picture.parent_path() / "data";
  std::filesystem::create_directory(Data);
  GenerateBlock(Document, kPage, 'i', kI);
  GenerateBlock(Document, kPage, '\xE9', kFive);  // é, two bytes in UTF-8
  TDocumentSaved Saved = Document.Save(Data);
  EXPECT_EQ(Saved.Table, TSaveOutcome::Saved);
  EXPECT_EQ(Saved.BoxFiles, std::vector<std::filesystem::path>{BoxFile()});
  EXPECT_EQ(FileText(BoxFile()), "i 1 1 2 6 0\n\xC3\xA9 4 1 7 6 0\n");
  EXPECT_TRUE(Document.Steps().isClean());
  // Unchanged pages are not written again; a labels folder takes the next file.
  EXPECT_TRUE(Document.Save(Data).BoxFiles.empty());
  const std::filesystem::path Labels = Picture.parent_path() / "labels";
  std::filesystem::create_directory(Labels);
  Document.LabelsDir = Labels;
  ASSERT_TRUE(Document.RemoveLabel(0));
  Saved = Document.Save(Data);
  EXPECT_EQ(Saved.BoxFiles, std::vector<std::filesystem::path>{Labels / "page.box"});
  EXPECT_EQ(FileText(Labels / "page.box"), "\xC3\xA9 4 1 7 6 0\n");
}

// A box file that cannot be written is named with the reason; its labels stay unsaved and the
// history is not clean, so the title keeps its mark; the next Save writes it.
TEST_F(PageLabels, ABoxFileThatCannotBeWrittenIsNamedAndItsLabelsStay) {
  const std::filesystem::path Data = Picture.parent_path() / "data";
  std::filesystem::create_directory(Data);
  std::filesystem::create_directory(BoxFile());  // a folder where the file should go
  GenerateBlock(Document, kPage, 'i', kI);
  TDocumentSaved Saved = Document.Save(Data);
  EXPECT_EQ(Saved.Table, TSaveOutcome::Saved);
  ASSERT_EQ(Saved.Failed.size(), 1u);
  EXPECT_EQ(Saved.Failed[0].File, BoxFile());
  EXPECT_NE(Saved.Failed[0].Reason.find("Is a directory"), std::string::npos)
      << Saved.Failed[0].Reason;
  EXPECT_FALSE(Document.Steps().isClean());
  EXPECT_EQ(Document.Labels().size(), 1u);
  std::filesystem::remove(BoxFile());
  Saved = Document.Save(Data);
  EXPECT_TRUE(Saved.Failed.empty());
  EXPECT_EQ(FileText(BoxFile()), "i 1 1 2 6 0\n");
  EXPECT_TRUE(Document.Steps().isClean());
}

// Opening a page reads its box file the first time, keeps what it could read, and later
// openings keep the labels in memory. Lines that are no labels are written back after them.
TEST(PageLabelsRead, ABoxFileIsReadOnceAndItsOtherLinesSurviveASave) {
  QTemporaryDir Folder;
  const std::filesystem::path Dir = Folder.path().toStdString();
  const std::filesystem::path Picture = Dir / "page.gif";
  WriteText(Dir / "page.box", "i 1 1 2 6 0\nq 1 1 99 6 0\n\xCE\xA9 4 1 7 6 0\n");
  TCharacterDocument Document;
  TOpenedPage Opened = Document.OpenPage(Picture, kPage.Width(), kPage.Height());
  EXPECT_TRUE(Opened.Read);
  EXPECT_EQ(Opened.BoxFile, Dir / "page.box");
  ASSERT_EQ(Opened.Problems.size(), 1u);
  EXPECT_EQ(Opened.Problems[0].Line, 2);
  // Ω has no code: it stays a label all the same.
  EXPECT_EQ(LabelsOf(Document), (std::vector<TLabel>{{kI, "i"}, {kFive, "\xCE\xA9"}}));
  EXPECT_TRUE(Document.Steps().isClean());

  GenerateBlock(Document, kPage, '4', kFour);
  Document.OpenPage(Dir / "other.gif", kPage.Width(), kPage.Height());
  Opened = Document.OpenPage(Picture, kPage.Width(), kPage.Height());
  EXPECT_FALSE(Opened.Read);
  EXPECT_EQ(Document.Labels().size(), 3u);
  Document.Save(Dir);
  EXPECT_EQ(FileText(Dir / "page.box"),
            "i 1 1 2 6 0\n\xCE\xA9 4 1 7 6 0\n4 9 1 12 6 0\nq 1 1 99 6 0\n");
  EXPECT_FALSE(std::filesystem::exists(Dir / "other.box"));

  // A box file that exists but cannot be read is told, and the page starts without labels;
  // Save does not replace it.
  std::filesystem::create_directory(Dir / "odd.box");
  Opened = Document.OpenPage(Dir / "odd.png", kPage.Width(), kPage.Height());
  EXPECT_FALSE(Opened.Error.empty());
  EXPECT_TRUE(Document.Labels().empty());
  GenerateBlock(Document, kPage, 'i', kI);
  const TDocumentSaved Saved = Document.Save(Dir);
  ASSERT_EQ(Saved.Failed.size(), 1u);
  EXPECT_EQ(Saved.Failed[0].File, Dir / "odd.box");
  EXPECT_TRUE(std::filesystem::is_directory(Dir / "odd.box"));
  EXPECT_FALSE(Document.Steps().isClean());
}

// In a labels folder two pictures of one name would share a box file: the second is refused.
TEST_F(PageLabels, TwoPicturesOfOneNameDoNotShareABoxFile) {
  const std::filesystem::path Labels = Picture.parent_path() / "labels";
  std::filesystem::create_directories(Labels);
  Document.LabelsDir = Labels;
  std::filesystem::create_directories(Picture.parent_path() / "b");
  GenerateBlock(Document, kPage, 'i', kI);
  Document.OpenPage(Picture.parent_path() / "b" / "page.gif", kPage.Width(), kPage.Height());
  GenerateBlock(Document, kPage, '5', kFive);
  const TDocumentSaved Saved = Document.Save(Picture.parent_path());
  EXPECT_EQ(Saved.BoxFiles.size(), 1u);
  ASSERT_EQ(Saved.Failed.size(), 1u);
  EXPECT_EQ(Saved.Failed[0].File, Labels / "page.box");
  EXPECT_FALSE(Document.Steps().isClean());
}

// Labels for text that never reaches the table: a joined pair, say.
TEST_F(PageLabels, ALabelWithoutTheTableIsAStepToo) {
  EXPECT_TRUE(Document.AddLabel(kFour, "rn"));
  EXPECT_FALSE(Document.AddLabel(kFour, "r n"));
  EXPECT_EQ(LabelsOf(Document), (std::vector<TLabel>{{kFour, "rn"}}));
  EXPECT_EQ(Document.Characters().UsedCount(), 0);
  EXPECT_EQ(Document.Steps().undoText(), QStringLiteral("label \"rn\""));
  Document.Steps().undo();
  EXPECT_TRUE(Document.Labels().empty());
  Document.ClosePage();
  EXPECT_FALSE(Document.AddLabel(kFour, "rn"));
}

// Long random runs of labelling steps, lines, removals, undo and redo, held after every step
// against a plain model: a history of label lists, where a new label takes the place of the one
// with its rectangle or else goes last, and a removal takes one out.
TEST_F(PageLabels, RandomRunsOfStepsKeepTheLabelsOfEachState) {
  // The three glyphs and a block without ink, which is labelled as it is: four rectangles
  // apart from one another.
  const TRect Blocks[] = {kI, kFive, kFour, {13, 0, 14, 6}};
  for (unsigned Seed = 1; Seed <= 20; ++Seed) {
    SCOPED_TRACE(Seed);
    std::mt19937 Random(Seed);
    auto Pick = [&](int Count) { return static_cast<int>(Random() % Count); };
    TCharacterDocument Doc;
    Doc.OpenPage(Picture, kPage.Width(), kPage.Height());
    std::vector<std::vector<TLabel>> States{{}};
    size_t At = 0;
    auto Push = [&](std::vector<TLabel> State) {
      States.resize(At + 1);
      States.push_back(std::move(State));
      ++At;
    };
    auto Labelled = [](std::vector<TLabel> State, const TRect& Box, const std::string& Text) {
      const auto Same = std::find_if(State.begin(), State.end(),
                                     [&](const TLabel& Label) { return Label.Box == Box; });
      if (Same != State.end())
        Same->Text = Text;
      else
        State.push_back({Box, Text});
      return State;
    };
    // One "Generate data" onto State; whether it labelled.
    auto Generate = [&](std::vector<TLabel>& State) {
      const TRect Block = Blocks[Pick(4)];
      const char Character = "ab5"[Pick(3)];
      TGenerateInput In = BlockInput(kPage, Character, Block);
      In.KeepStored = Pick(2) == 0;
      const bool Answer = Pick(2) == 0;
      In.AskOverwrite = [Answer] { return Answer; };
      if (!Doc.Generate(In).Labelled()) return false;
      State = Labelled(State, Block, std::string(1, Character));
      return true;
    };
    for (int Step = 0; Step < 200; ++Step) {
      switch (Pick(6)) {
        case 0: {
          std::vector<TLabel> State = States[At];
          if (Generate(State)) Push(State);
          break;
        }
        case 1: {
          std::vector<TLabel> State = States[At];
          bool Any = false;
          {
            const TCharacterDocument::TLine Line(Doc);
            for (int I = Pick(4); I >= 0; --I) Any = Generate(State) || Any;
          }
          if (Any) Push(State);
          break;
        }
        case 2: {
          const size_t Index = static_cast<size_t>(Pick(5));
          const bool Removed = Doc.RemoveLabel(Index);
          EXPECT_EQ(Removed, Index < States[At].size());
          if (Removed) {
            std::vector<TLabel> State = States[At];
            State.erase(State.begin() + static_cast<std::ptrdiff_t>(Index));
            Push(State);
          }
          break;
        }
        case 3:
          if (At > 0) --At;
          Doc.Steps().undo();
          break;
        case 4:
          if (At + 1 < States.size()) ++At;
          Doc.Steps().redo();
          break;
        case 5: {
          const TRect Block = Blocks[Pick(4)];
          ASSERT_TRUE(Doc.AddLabel(Block, "rn"));
          Push(Labelled(States[At], Block, "rn"));
          break;
        }
      }
      ASSERT_EQ(LabelsOf(Doc), States[At]) << "step " << Step;
      ASSERT_EQ(static_cast<size_t>(Doc.Steps().index()), At) << "step " << Step;
    }
  }
}

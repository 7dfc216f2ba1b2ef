// The samples of a run: the labels of the pages noted while their pictures were open and the
// table's patterns, for suggestions and mislabel marks.
#include <QTemporaryDir>
#include <filesystem>

#include "DocumentTestKit.h"
#include "RunSamples.h"

namespace {

// Three rings of one shape and a bar.
const TRowsPicture kPage({
    ".................",
    ".###..###..###..#",
    ".#.#..#.#..#.#..#",
    ".#.#..#.#..#.#..#",
    ".###..###..###..#",
    ".................",
});
constexpr TRect kRing1{1, 1, 3, 4}, kRing2{6, 1, 8, 4}, kRing3{11, 1, 13, 4}, kBar{16, 1, 16, 4};

// "Generate data" as Ctrl + Enter runs it: a character the table holds is kept, and labelled.
void Label(TCharacterDocument& Document, char Character, const TRect& Block) {
  TGenerateInput In = BlockInput(kPage, Character, Block);
  In.KeepStored = true;
  In.AskOverwrite = [] { return false; };
  Document.Generate(In);
}

class RunSamples : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(Folder.isValid());
    Page = std::filesystem::path(Folder.path().toStdString()) / "page.gif";
    Document.OpenPage(Page, kPage.Width(), kPage.Height());
  }
  std::optional<std::string> Suggested(const TRect& Box) const {
    const std::optional<TSuggestion> S = Samples.Suggest(Document, InkIn(kPage.View(), Box));
    return S ? std::optional(S->Text) : std::nullopt;
  }

  QTemporaryDir Folder;
  std::filesystem::path Page;
  TCharacterDocument Document;
  TRunSamples Samples;
};

}  // namespace

TEST_F(RunSamples, LabelsAndTablePatternsSuggestWhileTheyAreThere) {
  EXPECT_EQ(Suggested(kRing2), std::nullopt);  // nothing labelled yet
  Label(Document, 'o', kRing1);
  Samples.NoteOpenPage(Document, kPage.View());
  EXPECT_EQ(Suggested(kRing2), "o");
  EXPECT_EQ(Suggested(kBar), std::nullopt);               // nothing near it
  EXPECT_EQ(Samples.Index(Document).Samples.Size(), 2u);  // the label and the table's pattern

  // The table's pattern goes, the label still suggests; the label goes too, nothing does.
  ASSERT_TRUE(Document.Delete('o'));
  EXPECT_EQ(Suggested(kRing2), "o");
  ASSERT_TRUE(Document.RemoveLabel(0));
  EXPECT_EQ(Suggested(kRing2), std::nullopt);
  // Undone, the label counts again without being noted anew.
  Document.Steps().undo();
  EXPECT_EQ(Suggested(kRing2), "o");
  EXPECT_EQ(Samples.Index(Document).Samples.Size(), 1u);

  // Another picture opened: the first page's labels still count.
  Document.OpenPage(Page.parent_path() / "other.gif", kPage.Width(), kPage.Height());
  Samples.NoteOpenPage(Document, kPage.View());
  EXPECT_EQ(Suggested(kRing3), "o");
}

TEST_F(RunSamples, ATablePatternWhoseNeighboursCarryAnotherCharacterIsMarked) {
  Label(Document, 'o', kRing1);
  Label(Document, 'o', kRing2);  // the table keeps the first o; the label counts
  Label(Document, 'e', kRing3);  // a ring labelled e: its label and its table pattern
  Label(Document, 'l', kBar);
  Samples.NoteOpenPage(Document, kPage.View());
  EXPECT_EQ(Samples.LikelyMislabels(Document), (std::map<uint8_t, std::string>{{'e', "o"}}));
  // Unnoted labels do not count: a fresh run knows only the table, where o and e disagree alike.
  const TRunSamples Fresh;
  EXPECT_EQ(Fresh.LikelyMislabels(Document),
            (std::map<uint8_t, std::string>{{'e', "o"}, {'o', "e"}}));
}

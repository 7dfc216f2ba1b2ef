#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <system_error>

#include "BoxFile.h"

namespace {

TEST(BoxFiles, EdgesCountFromTheBottomLeftAndReadBackToTheSameRectangles) {
  // A 10 x 10 picture: "x" fills columns 2..4 and the top two rows, "fi" one cell at the
  // bottom-right corner, "Ω" the whole picture.
  const std::vector<TLabel> Labels = {
      {{2, 0, 4, 1}, "x"}, {{9, 9, 9, 9}, "fi"}, {{0, 0, 9, 9}, "\xCE\xA9"}};
  const std::string Text = BoxFileText(Labels, 10);
  EXPECT_EQ(Text, "x 2 8 5 10 0\nfi 9 0 10 1 0\n\xCE\xA9 0 0 10 10 0\n");
  const TBoxFileContents Back = ParseBoxFile(Text, 10, 10);
  EXPECT_EQ(Back.Labels, Labels);
  EXPECT_TRUE(Back.Problems.empty());
}

TEST(BoxFiles, ABadLineIsNamedByItsNumberAndTheRestIsKept) {
  const std::string Text =
      "\xEF\xBB\xBF"             // a byte-order mark before the first line
      "a 0 0 1 1 0\r\n"          // 1: CR LF line ends are read as well
      "b 0 0 1 1\n"              // 2: an older file without the page
      "\n"                       // 3: empty
      "  1 0 2 1 0\n"            // 4: a space between words
      "\t 1 0 2 1 0\n"           // 5: a line end
      "WordStr 0 0 4 4 0 #ab\n"  // 6: a whole line of text, no glyph
      "c 0 0 1\n"                // 7: too few numbers
      "d 0 0 x 1 0\n"            // 8: not a number
      "e 2 0 2 1 0\n"            // 9: no columns
      "f 0 0 5 1 0\n"            // 10: past the right edge
      "g 0 -1 1 1 0\n"           // 11: below the bottom edge
      "h 0 0 1 1 2\n"            // 12: another frame
      "\xFF 0 0 1 1 0\n"         // 13: not UTF-8
      "\xC0\xAF 0 0 1 1 0\n"     // 14: an overlong slash
      "i 3 3 4 4 0";             // 15: the last line without its line end
  const TBoxFileContents Read = ParseBoxFile(Text, 4, 4);
  const std::vector<TLabel> Kept = {{{0, 3, 0, 3}, "a"}, {{0, 3, 0, 3}, "b"}, {{3, 0, 3, 0}, "i"}};
  EXPECT_EQ(Read.Labels, Kept);
  std::vector<int> Lines;
  for (const TBoxFileProblem& Problem : Read.Problems) Lines.push_back(Problem.Line);
  EXPECT_EQ(Lines, (std::vector<int>{7, 8, 9, 10, 11, 12, 13, 14}));
  EXPECT_EQ(Read.Problems[1].Message, "\"x\" is not a whole number");
  EXPECT_EQ(Read.Problems[3].Message, "the rectangle leaves the 4 x 4 picture");
  // Every line but the labels and the empty one is kept as it stands, for writing back.
  ASSERT_EQ(Read.Others.size(), 11u);
  EXPECT_EQ(Read.Others.front(), "  1 0 2 1 0");
  EXPECT_EQ(Read.Others.back(), "\xC0\xAF 0 0 1 1 0");
  EXPECT_EQ(BoxFileText(Kept, 4, std::vector<std::string>{"q 0 0 1 1 3"}),
            "a 0 0 1 1 0\nb 0 0 1 1 0\ni 3 3 4 4 0\nq 0 0 1 1 3\n");
}

TEST(BoxFiles, TheFileLiesBesideThePictureOrInTheLabelsFolder) {
  EXPECT_EQ(BoxFilePath("/p/page.gif", std::nullopt), "/p/page.box");
  EXPECT_EQ(BoxFilePath("/p/page.two.GIF", std::nullopt), "/p/page.two.box");
  EXPECT_EQ(BoxFilePath("/p/page", std::nullopt), "/p/page.box");
  EXPECT_EQ(BoxFilePath("/p/page.gif", "/labels"), "/labels/page.box");
}

TEST(BoxFiles, AMissingFileHoldsNoLabelsAndAWrittenOneReadsBack) {
  const std::filesystem::path Folder =
      std::filesystem::temp_directory_path() / ("boxfile-test-" + std::to_string(getpid()));
  std::filesystem::create_directories(Folder);
  const std::filesystem::path File = Folder / "page.box";
  EXPECT_TRUE(ReadBoxFile(File, 5, 5).Labels.empty());
  const std::vector<TLabel> Labels = {{{1, 1, 2, 3}, "k"}};
  WriteBoxFile(File, Labels, 5);
  EXPECT_EQ(ReadBoxFile(File, 5, 5).Labels, Labels);
  std::filesystem::remove(File);
  std::filesystem::create_directory(File);  // a folder where the file should be
  EXPECT_THROW(ReadBoxFile(File, 5, 5), std::system_error);
  std::filesystem::remove_all(Folder);
}

}  // namespace

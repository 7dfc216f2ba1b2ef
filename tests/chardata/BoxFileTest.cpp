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
  // A first label that begins with U+FEFF, the byte-order mark, keeps it.
  const std::vector<TLabel> Marked = {{{2, 0, 4, 1},
                                       "\xEF\xBB\xBF"
                                       "a"},
                                      {{9, 9, 9, 9}, "b"}};
  EXPECT_EQ(ParseBoxFile(BoxFileText(Marked, 10), 10, 10).Labels, Marked);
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

// Crafted lines: each is read or refused on its own, the memory they take stays near the
// file's size, and what is read writes back to a file that reads the same again.
TEST(BoxFiles, CraftedLinesAreReadOrRefusedAndWrittenBackAsRead) {
  using namespace std::string_literals;
  struct TCase {
    const char* Name;
    std::string Text;
    std::vector<TLabel> Labels;
    std::vector<int> ProblemLines;
  };
  const std::string ManyWords = [] {
    std::string Line = "a";
    for (int i = 0; i < 1'000'000; ++i) Line += " 0";
    return Line;
  }();
  const TCase Cases[] = {
      {"CR alone ends lines",
       "a 0 0 1 1 0\rb 1 1 2 2 0\r\rc 0 0 1 1 0",
       {{{0, 3, 0, 3}, "a"}, {{1, 2, 1, 2}, "b"}, {{0, 3, 0, 3}, "c"}},
       {}},
      {"CR LF and CR mixed",
       "a 0 0 1 1 0\r\nx\rb 1 1 2 2 0\n",
       {{{0, 3, 0, 3}, "a"}, {{1, 2, 1, 2}, "b"}},
       {2}},
      {"a NUL byte in the character", "a\0b 0 0 1 1 0\nc 0 0 1 1 0\n"s, {{{0, 3, 0, 3}, "c"}}, {1}},
      {"a NUL byte among the numbers", "a 0 0\0 1 1 0\n"s, {}, {1}},
      {"edges past 32 bits", "a 0 0 4294967297 1 0\nb 0 -4294967296 1 1 0\n", {}, {1, 2}},
      {"edges past 64 bits", "a 0 0 99999999999999999999 1 0\n", {}, {1}},
      {"a box of no width or no height", "a 1 1 1 2 0\nb 1 1 2 1 0\nc 2 2 1 3 0\n", {}, {1, 2, 3}},
      {"a million words on one line", ManyWords + "\nb 0 0 1 1 0\n", {{{0, 3, 0, 3}, "b"}}, {1}},
      {"characters of 64 bytes and of 65",
       std::string(64, 'w') + " 0 0 1 1 0\n" + std::string(65, 'w') + " 0 0 1 1 0\n",
       {{{0, 3, 0, 3}, std::string(64, 'w')}},
       {2}},
      {"a glyph that reads WordStr beside a WordStr line",
       "WordStr 0 0 1 1 0\nWordStr 0 0 4 4 0 #WordStr\n",
       {{{0, 3, 0, 3}, "WordStr"}},
       {}},
      {"binary junk", "\x01\x02\x7F\x80\xFE\n\xFF\xFF 0 0 1 1 0\n", {}, {1, 2}},
  };
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    const TBoxFileContents Read = ParseBoxFile(Case.Text, 4, 4);
    EXPECT_EQ(Read.Labels, Case.Labels);
    std::vector<int> Lines;
    for (const TBoxFileProblem& Problem : Read.Problems) Lines.push_back(Problem.Line);
    EXPECT_EQ(Lines, Case.ProblemLines);
    EXPECT_EQ(Read.ProblemCount, Case.ProblemLines.size());
    const std::string Written = BoxFileText(Read.Labels, 4, Read.Others);
    const TBoxFileContents Again = ParseBoxFile(Written, 4, 4);
    EXPECT_EQ(Again.Labels, Read.Labels);
    EXPECT_EQ(Again.Others, Read.Others);
    EXPECT_EQ(BoxFileText(Again.Labels, 4, Again.Others), Written);
  }
}

// A file of nothing but bad lines keeps the first problems' texts and counts the rest; every
// line is still kept to be written back.
TEST(BoxFiles, ManyBadLinesAreCountedPastTheFirst) {
  std::string Text;
  for (int i = 0; i < 200'000; ++i) Text += "x\n";
  const TBoxFileContents Read = ParseBoxFile(Text, 4, 4);
  EXPECT_EQ(Read.ProblemCount, 200'000u);
  ASSERT_EQ(Read.Problems.size(), kProblemsKept);
  EXPECT_EQ(Read.Problems.back().Line, static_cast<int>(kProblemsKept));
  EXPECT_EQ(Read.Others.size(), 200'000u);
}

TEST(BoxFiles, TheFileLiesBesideThePictureOrInTheLabelsFolder) {
  EXPECT_EQ(BoxFilePath("/p/page.gif", std::nullopt), "/p/page.box");
  EXPECT_EQ(BoxFilePath("/p/page.two.GIF", std::nullopt), "/p/page.two.box");
  EXPECT_EQ(BoxFilePath("/p/page", std::nullopt), "/p/page.box");
  EXPECT_EQ(BoxFilePath("/p/page.gif", "/labels"), "/labels/page.box");
  // Never the picture itself, whatever it is called.
  EXPECT_EQ(BoxFilePath("/p/page.box", std::nullopt), "/p/page.box.box");
  EXPECT_EQ(BoxFilePath("/labels/page.box", "/labels"), "/labels/page.box.box");
  EXPECT_EQ(BoxFilePath("/p/page.BOX", std::nullopt), "/p/page.box");
  EXPECT_EQ(BoxFilePath("/p/.box", std::nullopt), "/p/.box.box");
  // Only the file name counts: no folder of the picture's reaches into the labels folder.
  EXPECT_EQ(BoxFilePath("/p/../../etc/page.gif", "/labels"), "/labels/page.box");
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
  std::filesystem::remove(File);
  std::filesystem::create_symlink(Folder / "nowhere.box", File);  // a link to nothing
  EXPECT_THROW(ReadBoxFile(File, 5, 5), std::system_error);
  std::filesystem::remove(File);
  // Larger than any box file: refused before it is read.
  std::ofstream(File) << std::string(kLargestBoxFile + 1, '\n');
  EXPECT_THROW(ReadBoxFile(File, 5, 5), std::system_error);
  std::filesystem::remove_all(Folder);
}

}  // namespace

#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "../common/FillingDisk.h"
#include "PatternText.h"
#include "SampleExport.h"

namespace {

namespace fs = std::filesystem;

TInkPattern Ink(const std::string& Text) {
  return InkOf(Pattern(Text));
}

std::string ReadBytes(const fs::path& File) {
  std::ifstream In(File, std::ios::binary);
  return {std::istreambuf_iterator<char>(In), std::istreambuf_iterator<char>()};
}

// Every entry under Folder, relative, sorted.
std::vector<std::string> Entries(const fs::path& Folder) {
  std::vector<std::string> Names;
  for (const auto& Entry : fs::recursive_directory_iterator(Folder))
    Names.push_back(fs::relative(Entry.path(), Folder).string());
  std::sort(Names.begin(), Names.end());
  return Names;
}

// The IDX file as a loader reads it: big-endian magic, then the sizes of its dimensions, then
// the bytes, as many as the sizes multiply to.
struct TIdx {
  uint32_t Magic = 0;
  std::vector<uint32_t> Sizes;
  std::string Data;
};

TIdx ReadIdx(const std::string& Bytes) {
  TIdx Idx;
  auto Word = [&](size_t At) {
    uint32_t V = 0;
    for (size_t i = 0; i < 4; ++i) V = V << 8 | static_cast<uint8_t>(Bytes.at(At + i));
    return V;
  };
  Idx.Magic = Word(0);
  const uint32_t Dimensions = Idx.Magic & 0xFF;
  size_t Total = 1;
  for (uint32_t d = 0; d < Dimensions; ++d) {
    Idx.Sizes.push_back(Word(4 + 4 * d));
    Total *= Idx.Sizes.back();
  }
  Idx.Data = Bytes.substr(4 + 4 * Dimensions);
  EXPECT_EQ(Idx.Data.size(), Total);
  return Idx;
}

class SampleExportTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Folder = fs::temp_directory_path() /
             ("sampleexport_" + std::to_string(::getpid()) + "_" +
              ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(Folder);
    fs::create_directories(Folder);
  }
  void TearDown() override {
    TSafeFile::WriteCall = ::write;
    fs::remove_all(Folder);
  }
  fs::path Folder;
};

}  // namespace

TEST(SampleSquares, InkIsScaledToFitAndCentred) {
  const struct {
    const char* Ink;
    int32_t Size;
    const char* Square;  // 0..255 per cell
  } kCases[] = {
      {"1", 3, "255 255 255 / 255 255 255 / 255 255 255"},
      // Twice as wide as high: the full width, half the height, in the middle rows.
      {"1 1", 4, "0 0 0 0 / 255 255 255 255 / 255 255 255 255 / 0 0 0 0"},
      // A bar one column wide stays one column in the middle; the left margin is the smaller
      // when the space does not halve.
      {"1 / 1 / 1", 3, "0 255 0 / 0 255 0 / 0 255 0"},
      {"1 / 1 / 1 / 1", 4, "0 255 0 0 / 0 255 0 0 / 0 255 0 0 / 0 255 0 0"},
      // Shrunk by area averaging: a diagonal of four cells over two, each half inked.
      {"1 0 0 0 / 0 1 0 0 / 0 0 1 0 / 0 0 0 1", 2, "128 0 / 0 128"},
      // Grown: each cell becomes a block.
      {"1 0 / 0 1", 4, "255 255 0 0 / 255 255 0 0 / 0 0 255 255 / 0 0 255 255"},
  };
  for (const auto& Case : kCases) {
    const std::vector<uint8_t> Got = FitToSquare(Ink(Case.Ink), Case.Size);
    const TArea Want = Pattern(Case.Square);
    ASSERT_EQ(Got.size(), static_cast<size_t>(Case.Size * Case.Size)) << Case.Ink;
    for (int32_t y = 0; y < Case.Size; ++y)
      for (int32_t x = 0; x < Case.Size; ++x)
        EXPECT_EQ(Got[y * Case.Size + x], Want[y][x]) << Case.Ink << " at " << x << "," << y;
  }
}

TEST(SampleLists, CsvFieldsAreQuotedAsRfc4180Says) {
  const struct {
    std::vector<std::string_view> Fields;
    const char* Line;
  } kCases[] = {
      {{"a", "b"}, "a,b\r\n"},
      {{","}, "\",\"\r\n"},
      {{"\""}, "\"\"\"\"\r\n"},
      {{"say \"hi\", twice"}, "\"say \"\"hi\"\", twice\"\r\n"},
      {{"two\nlines", "cr\r"}, "\"two\nlines\",\"cr\r\"\r\n"},
      {{"", " blank "}, ", blank \r\n"},  // blanks are kept as they are, unquoted
      {{"\xC3\xA9"}, "\xC3\xA9\r\n"},
  };
  for (const auto& Case : kCases) EXPECT_EQ(CsvLine(Case.Fields), Case.Line);
}

TEST(SampleLists, IdxFilesAreBigEndianWithTheirSizes) {
  const std::vector<uint8_t> Pixels = {0, 255, 7, 9, 1, 2, 3, 4};
  EXPECT_EQ(IdxImages(Pixels, 2), std::string("\0\0\x08\x03\0\0\0\x02\0\0\0\x02\0\0\0\x02", 16) +
                                      std::string("\0\xFF\x07\x09\x01\x02\x03\x04", 8));
  const std::vector<uint8_t> Codes = {65, 233};
  EXPECT_EQ(IdxLabels(Codes), std::string("\0\0\x08\x01\0\0\0\x02"
                                          "A\xE9",
                                          10));
  EXPECT_EQ(IdxLabels({}), std::string("\0\0\x08\x01\0\0\0\0", 8));
}

TEST_F(SampleExportTest, AnExportWritesPicturesListsAndIdxThatReadBackBitForBit) {
  const fs::path Out = Folder / "set";
  TSampleExport Export(Out, 4);
  const std::string Page = Export.PictureName("page");
  EXPECT_EQ(Page, "page");
  EXPECT_EQ(Export.PictureName("page"), "page_2");
  EXPECT_EQ(Export.PictureName("page_2"), "page_2_2");
  const struct {
    TExportSample Sample;
    const char* Ink;
  } kSamples[] = {
      {{"/pics/page.gif", Page, 1, {3, 4, 4, 7}, "e", 101}, "1 / 1 / 1 / 1"},
      {{"/pics/page.gif", Page, 3, {10, 0, 13, 1}, "\xE2\x80\x9C", 0x93}, "1 1 0 1"},
      {{"/pics/a,\"b\".gif", "a,\"b\"", 1, {0, 0, 0, 0}, ",", 44}, "1"},
      {{"/pics/page.gif", Page, 4, {20, 5, 20, 6}, "e", 101}, "1 / 1"},
  };
  for (const auto& S : kSamples) Export.Add(S.Sample, "png of " + S.Sample.Text, Ink(S.Ink));
  EXPECT_EQ(Export.Count(), 4u);
  // Nothing is there before the export is finished.
  EXPECT_FALSE(fs::exists(Out));
  Export.Finish();

  EXPECT_EQ(Entries(Out),
            (std::vector<std::string>{
                "images", "images/101", "images/101/page-1.png", "images/101/page-4.png",
                "images/147", "images/147/page-3.png", "images/44", "images/44/a,\"b\"-1.png",
                "labels-idx1-ubyte", "labels.csv", "samples-idx3-ubyte"}));
  EXPECT_EQ(std::distance(fs::directory_iterator(Folder), fs::directory_iterator()), 1)
      << "the work folder is gone";
  EXPECT_EQ(ReadBytes(Out / "images/147/page-3.png"), "png of \xE2\x80\x9C");
  EXPECT_EQ(ReadBytes(Out / "labels.csv"),
            "file,char,code,picture,left,top,width,height\r\n"
            "images/101/page-1.png,e,101,/pics/page.gif,3,4,2,4\r\n"
            "images/147/page-3.png,\xE2\x80\x9C,147,/pics/page.gif,10,0,4,2\r\n"
            "\"images/44/a,\"\"b\"\"-1.png\",\",\",44,\"/pics/a,\"\"b\"\".gif\",0,0,1,1\r\n"
            "images/101/page-4.png,e,101,/pics/page.gif,20,5,1,2\r\n");

  const TIdx Labels = ReadIdx(ReadBytes(Out / "labels-idx1-ubyte"));
  EXPECT_EQ(Labels.Magic, 0x00000801u);
  EXPECT_EQ(Labels.Sizes, std::vector<uint32_t>{4});
  EXPECT_EQ(Labels.Data, std::string("e\x93,e"));
  const TIdx Images = ReadIdx(ReadBytes(Out / "samples-idx3-ubyte"));
  EXPECT_EQ(Images.Magic, 0x00000803u);
  EXPECT_EQ(Images.Sizes, (std::vector<uint32_t>{4, 4, 4}));
  const char* kSquares[] = {
      "0 255 0 0 / 0 255 0 0 / 0 255 0 0 / 0 255 0 0",
      "0 0 0 0 / 255 255 0 255 / 0 0 0 0 / 0 0 0 0",
      "255 255 255 255 / 255 255 255 255 / 255 255 255 255 / 255 255 255 255",
      "0 255 255 0 / 0 255 255 0 / 0 255 255 0 / 0 255 255 0",
  };
  for (size_t i = 0; i < 4; ++i) {
    const TArea Want = Pattern(kSquares[i]);
    for (int32_t y = 0; y < 4; ++y)
      for (int32_t x = 0; x < 4; ++x)
        EXPECT_EQ(static_cast<uint8_t>(Images.Data[i * 16 + y * 4 + x]), Want[y][x])
            << "sample " << i << " at " << x << "," << y;
  }
}

TEST_F(SampleExportTest, AnEmptyFolderTakesTheExportAndAnythingElseIsRefusedUntouched) {
  fs::create_directory(Folder / "empty");
  fs::create_directory(Folder / "linked");
  fs::create_directory(Folder / "full");
  std::ofstream(Folder / "full/keep.txt") << "mine";
  std::ofstream(Folder / "file") << "mine";
  fs::create_directory_symlink("linked", Folder / "link");
  const struct {
    const char* Out;
    const char* Message;  // empty when the export goes there
  } kCases[] = {
      {"empty", ""},
      {"link", ""},  // through the link, into the folder it names
      {"full", "Cannot export to \"FOLDER/full\": Directory not empty"},
      {"file", "Cannot export to \"FOLDER/file\": Not a directory"},
      {"missing/set", "Cannot export to \"FOLDER/missing/set\": No such file or directory"},
  };
  for (const auto& Case : kCases) {
    std::string Message;
    try {
      TSampleExport Export(Folder / Case.Out, 28);
      Export.Add({"p.gif", Export.PictureName("p"), 1, {0, 0, 0, 0}, "x", 'x'}, "png", Ink("1"));
      Export.Finish();
    } catch (const std::system_error& Error) {
      Message = Error.what();
      const std::string Root = Folder.string();
      Message.replace(Message.find(Root), Root.size(), "FOLDER");
    }
    EXPECT_EQ(Message, Case.Message) << Case.Out;
  }
  EXPECT_EQ(ReadBytes(Folder / "empty/images/120/p-1.png"), "png");
  EXPECT_TRUE(fs::is_symlink(Folder / "link"));
  EXPECT_EQ(ReadBytes(Folder / "linked/images/120/p-1.png"), "png");
  EXPECT_EQ(ReadBytes(Folder / "full/keep.txt"), "mine");
  EXPECT_EQ(Entries(Folder / "full"), std::vector<std::string>{"keep.txt"});
  EXPECT_EQ(ReadBytes(Folder / "file"), "mine");
  // No work folder is left behind by the refusals.
  for (const std::string& Name : Entries(Folder)) EXPECT_NE(Name.rfind(".", 0), 0u) << Name;
}

TEST_F(SampleExportTest, ADiskThatFillsLeavesNothingAtAnyPoint) {
  fs::create_directory(Folder / "set");
  // Every budget up to what the whole export writes, so that each write fails once.
  bool Done = false;
  for (int Budget = 0; !Done; Budget += 97) {
    ASSERT_LT(Budget, 10000) << "never done";
    WriteBudget = Budget;
    TSafeFile::WriteCall = WriteUntilFull;
    try {
      TSampleExport Export(Folder / "set", 28);
      for (int i = 1; i <= 3; ++i)
        Export.Add({"p.gif", "p", i, {0, 0, 0, 0}, "x", 'x'}, std::string(500, 'p'), Ink("1"));
      Export.Finish();
      Done = true;
    } catch (const std::system_error& Error) {
      EXPECT_NE(std::string(Error.what()).find("No space left on device"), std::string::npos)
          << Error.what();
    }
    TSafeFile::WriteCall = ::write;
    if (!Done) {
      EXPECT_EQ(Entries(Folder), std::vector<std::string>{"set"}) << "budget " << Budget;
    }
  }
  EXPECT_EQ(ReadBytes(Folder / "set/images/120/p-3.png"), std::string(500, 'p'));
}

TEST_F(SampleExportTest, AnExportNotFinishedLeavesNothing) {
  {
    TSampleExport Export(Folder / "set", 28);
    Export.Add({"p.gif", Export.PictureName("p"), 1, {0, 0, 0, 0}, "x", 'x'}, "png", Ink("1"));
  }
  EXPECT_TRUE(Entries(Folder).empty());
  EXPECT_THROW(TSampleExport(Folder / "set", 0), std::invalid_argument);
  EXPECT_THROW(TSampleExport(Folder / "set", kLargestExportSize + 1), std::invalid_argument);
  EXPECT_TRUE(Entries(Folder).empty());
}

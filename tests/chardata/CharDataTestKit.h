#pragma once
// Small helpers for the character-data tests: pictures drawn as pattern strings, a memo that
// takes the echo of "Generate data", the store read and "Save" run as the window runs them,
// scratch folders and whole-file reads.

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

#include "CharTable.h"
#include "Generate.h"
#include "PatternText.h"
#include "Save.h"
#include "Store.h"

// A picture drawn as a pattern: 1 is a black pixel, 0 a white one.
struct TPicture {
  int32_t Width = 0;
  int32_t Height = 0;
  std::vector<uint8_t> Bits;

  explicit TPicture(const std::string& Text) {
    const TArea Cells = Pattern(Text);
    Width = Cells.Width();
    Height = Cells.Height();
    Bits.assign(static_cast<size_t>(Width) * Height * 3, 255);
    for (int32_t y = 0; y < Height; ++y)
      for (int32_t x = 0; x < Width; ++x)
        if (Cells[y][x]) SetPixel(x, y, 0, 0, 0);
  }
  void SetPixel(int32_t x, int32_t y, uint8_t R, uint8_t G, uint8_t B) {
    uint8_t* P = &Bits[(static_cast<size_t>(y) * Width + x) * 3];
    P[0] = R;
    P[1] = G;
    P[2] = B;
  }
  TRasterView View() const { return {Bits.data(), Width, Height, Width * 3}; }
};

// The window's side of "Generate data": a memo, the answer to the overwrite question and how
// often it was asked.
struct TSession {
  TCharacterTable Table;
  std::vector<std::string> Memo;
  bool Overwrite = false;  // the answer: Ignore rather than Cancel
  int Asked = 0;

  // Marks the block Left..Right x Top..Bottom (inclusive) of Picture for Character.
  TGenerateResult Generate(const TPicture& Picture, const std::string& Character, TRect Sel) {
    return GenerateSized(Picture, Character, Sel, Sel.Right - Sel.Left + 1,
                         Sel.Bottom - Sel.Top + 1);
  }
  TGenerateResult GenerateSized(const TPicture& Picture, const std::string& Character, TRect Sel,
                                int32_t CharX, int32_t CharY, bool PicturePresent = true) {
    TGenerateInput In;
    In.PicturePresent = PicturePresent;
    In.CharText = Character;
    In.Selection = Sel;
    In.CharX = CharX;
    In.CharY = CharY;
    In.Raster = Picture.View();
    In.AskOverwrite = [this] {
      ++Asked;
      return Overwrite;
    };
    In.EchoLines = Memo;
    TGenerateResult Result = GenerateNeuralData(Table, In);
    if (Result.Echo.Line2) Memo.at(1) = *Result.Echo.Line2;
    Memo.insert(Memo.end(), Result.Echo.Append.begin(), Result.Echo.Append.end());
    return Result;
  }
};

// Reads Folder's store into Table; returns the characters it then holds, in code order.
inline std::string LoadNeuralData(TCharacterTable& Table, const std::filesystem::path& Folder) {
  ReadStore(Table, Folder);
  return Table.ShowAssignedCharacters();
}

// Runs "Save"; returns the text of the error that stopped it, empty when it did not fail.
inline std::string SaveError(TCharacterTable& Table, const std::filesystem::path& Folder) {
  try {
    SaveCharacters(Table, Folder);
  } catch (const std::system_error& Error) {
    return Error.what();
  }
  return {};
}

inline std::string ReadBytes(const std::filesystem::path& File) {
  std::ifstream In(File, std::ios::binary);
  return {std::istreambuf_iterator<char>(In), std::istreambuf_iterator<char>()};
}

inline void WriteBytes(const std::filesystem::path& File, const std::string& Bytes) {
  std::ofstream(File, std::ios::binary | std::ios::trunc) << Bytes;
}

// Bytes written as hexadecimal pairs with optional blanks: "4C 03000000".
inline std::string Hex(const std::string& Text) {
  std::string Bytes;
  std::string Digits;
  for (char c : Text)
    if (c != ' ') Digits += c;
  for (size_t i = 0; i + 1 < Digits.size(); i += 2)
    Bytes += static_cast<char>(std::stoi(Digits.substr(i, 2), nullptr, 16));
  return Bytes;
}

// Lines joined with CR LF after each, as the text files hold them.
inline std::string CrLf(const std::vector<std::string>& Lines) {
  std::string Text;
  for (const std::string& Line : Lines) Text += Line + "\r\n";
  return Text;
}

class TScratchFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* Info = ::testing::UnitTest::GetInstance()->current_test_info();
    Folder = std::filesystem::temp_directory_path() /
             ("qm_chardata_" + std::string(Info->test_suite_name()) + "_" + Info->name() + "_" +
              std::to_string(::getpid()));
    std::filesystem::remove_all(Folder);
    std::filesystem::create_directories(Folder);
  }
  void TearDown() override {
    std::filesystem::permissions(Folder, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add);
    std::filesystem::remove_all(Folder);
  }
  std::vector<std::string> FileNames() const {
    std::vector<std::string> Names;
    for (const auto& Entry : std::filesystem::directory_iterator(Folder))
      Names.push_back(Entry.path().filename().string());
    std::sort(Names.begin(), Names.end());
    return Names;
  }
  std::filesystem::path Folder;
};

#include "BoxFile.h"

#include <charconv>
#include <stdexcept>
#include <system_error>

#include "SafeFile.h"

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

bool IsBlank(char C) {
  return C == ' ' || C == '\t' || C == '\r' || C == '\v' || C == '\f';
}

// Whether Text is well-formed UTF-8 without overlong forms, surrogates or code points past
// U+10FFFF.
bool IsUtf8(std::string_view Text) {
  for (size_t i = 0; i < Text.size();) {
    const auto Lead = static_cast<unsigned char>(Text[i]);
    const int Length = Lead < 0x80         ? 1
                       : (Lead >> 5) == 6  ? 2
                       : (Lead >> 4) == 14 ? 3
                       : (Lead >> 3) == 30 ? 4
                                           : 0;
    if (Length == 0 || i + Length > Text.size()) return false;
    uint32_t Code = Length == 1 ? Lead : Lead & (0x7F >> Length);
    for (int k = 1; k < Length; ++k) {
      const auto Next = static_cast<unsigned char>(Text[i + k]);
      if ((Next >> 6) != 2) return false;
      Code = Code << 6 | (Next & 0x3F);
    }
    constexpr uint32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (Code < kSmallest[Length] || Code > 0x10FFFF || (Code >= 0xD800 && Code <= 0xDFFF))
      return false;
    i += Length;
  }
  return true;
}

// The first Most words of Line: enough to tell a line of too many, without a vector as long as
// a line of a million words.
std::vector<std::string_view> Words(std::string_view Line, size_t Most) {
  std::vector<std::string_view> Out;
  size_t i = 0;
  while (i < Line.size() && Out.size() < Most) {
    while (i < Line.size() && IsBlank(Line[i])) ++i;
    const size_t Start = i;
    while (i < Line.size() && !IsBlank(Line[i])) ++i;
    if (i > Start) Out.push_back(Line.substr(Start, i - Start));
  }
  return Out;
}

std::optional<int64_t> Number(std::string_view Word) {
  int64_t Value = 0;
  const auto [End, Error] = std::from_chars(Word.data(), Word.data() + Word.size(), Value);
  if (Error != std::errc() || End != Word.data() + Word.size()) return std::nullopt;
  return Value;
}

// The label of one line, nothing for a line that labels no glyph, or the problem's text.
struct TLineResult {
  std::optional<TLabel> Label;
  std::string Problem;
};

TLineResult ParseLine(std::string_view Line, int32_t Width, int32_t Height) {
  // A line that begins blank carries a space or a tab as its character: a word or line end.
  if (Line.empty() || IsBlank(Line.front())) return {};
  const std::vector<std::string_view> Word = Words(Line, 7);
  // A WordStr line carries its text after the page; one without is the label of a glyph that
  // reads "WordStr", as a transcript's brackets may give.
  if (Word.front() == "WordStr" && Word.size() > 6) return {};
  // CHAR LEFT BOTTOM RIGHT TOP PAGE; older files leave the page out.
  if (Word.size() != 6 && Word.size() != 5)
    return {{}, "expected a character, four edges and a page"};
  int64_t Edge[5] = {0, 0, 0, 0, 0};
  for (size_t k = 1; k < Word.size(); ++k) {
    const auto Value = Number(Word[k]);
    if (!Value) return {{}, "\"" + std::string(Word[k]) + "\" is not a whole number"};
    Edge[k - 1] = *Value;
  }
  if (Word[0].size() > kLongestLabelText)
    return {{}, "the character is longer than " + std::to_string(kLongestLabelText) + " bytes"};
  if (!IsUtf8(Word[0])) return {{}, "the character is not UTF-8"};
  // A NUL byte would end the character wherever it is shown or typed.
  if (Word[0].find('\0') != std::string_view::npos) return {{}, "the character holds a NUL byte"};
  const auto [Left, Bottom, Right, Top, Page] = Edge;
  if (Page != 0) return {{}, "page " + std::to_string(Page) + ": only the first frame is shown"};
  if (Left >= Right || Bottom >= Top) return {{}, "the rectangle is empty"};
  if (Left < 0 || Bottom < 0 || Right > Width || Top > Height)
    return {{},
            "the rectangle leaves the " + std::to_string(Width) + " x " + std::to_string(Height) +
                " picture"};
  TLabel Label;
  Label.Box = {static_cast<int32_t>(Left), static_cast<int32_t>(Height - Top),
               static_cast<int32_t>(Right - 1), static_cast<int32_t>(Height - Bottom - 1)};
  Label.Text = std::string(Word[0]);
  return {Label, {}};
}

}  // namespace

bool IsBoxFileText(std::string_view Text) {
  return !Text.empty() && Text.size() <= kLongestLabelText &&
         Text.find_first_of(" \t\r\n\v\f") == std::string_view::npos;
}

std::string BoxFileText(std::span<const TLabel> Labels, int32_t Height,
                        std::span<const std::string> Others) {
  std::string Out;
  for (const TLabel& Label : Labels) {
    if (!IsBoxFileText(Label.Text)) throw std::invalid_argument("a label's text must be one word");
    const TRect& Box = Label.Box;
    Out += Label.Text;
    for (const int64_t Edge : {int64_t{Box.Left}, int64_t{Height} - Box.Bottom - 1,
                               int64_t{Box.Right} + 1, int64_t{Height} - Box.Top, int64_t{0}})
      Out += ' ' + std::to_string(Edge);
    Out += '\n';
  }
  for (const std::string& Line : Others) Out += Line + '\n';
  // A text that begins as a byte-order mark does would lose it when read: one more goes first.
  if (Out.starts_with(kByteOrderMark)) Out.insert(0, kByteOrderMark);
  return Out;
}

TBoxFileContents ParseBoxFile(std::string_view Text, int32_t Width, int32_t Height) {
  TBoxFileContents Out;
  int LineNumber = 0;
  // A byte-order mark, which some editors put first, belongs to no character.
  if (Text.starts_with(kByteOrderMark)) Text.remove_prefix(kByteOrderMark.size());
  while (!Text.empty()) {
    ++LineNumber;
    // Lines end in LF, CR LF or a CR alone.
    const size_t End = Text.find_first_of("\r\n");
    const std::string_view Line = Text.substr(0, End);
    const size_t Ending = End == std::string_view::npos ? 0 : Text.substr(End, 2) == "\r\n" ? 2 : 1;
    Text.remove_prefix(Line.size() + Ending);
    TLineResult Result = ParseLine(Line, Width, Height);
    if (Result.Label) {
      Out.Labels.push_back(std::move(*Result.Label));
      continue;
    }
    if (!Result.Problem.empty() && Out.ProblemCount++ < kProblemsKept)
      Out.Problems.push_back({LineNumber, std::move(Result.Problem)});
    if (!Line.empty()) Out.Others.emplace_back(Line);
  }
  return Out;
}

std::filesystem::path BoxFilePath(const std::filesystem::path& Picture,
                                  const std::optional<std::filesystem::path>& LabelsDir) {
  std::filesystem::path Name = Picture.filename();
  Name.replace_extension(".box");
  // A picture that is itself named so keeps its name and gets one more suffix, so that a Save
  // never writes labels over it.
  if (Name == Picture.filename()) Name += ".box";
  return LabelsDir ? *LabelsDir / Name : Picture.parent_path() / Name;
}

void WriteBoxFile(const std::filesystem::path& File, std::span<const TLabel> Labels, int32_t Height,
                  std::span<const std::string> Others) {
  SaveFile(File, BoxFileText(Labels, Height, Others));
}

TBoxFileContents ReadBoxFile(const std::filesystem::path& File, int32_t Width, int32_t Height) {
  std::error_code Error;
  if (!std::filesystem::exists(std::filesystem::symlink_status(File, Error))) return {};
  return ParseBoxFile(ReadFile(File, kLargestBoxFile), Width, Height);
}

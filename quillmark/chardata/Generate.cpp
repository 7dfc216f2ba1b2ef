#include "Generate.h"

#include <charconv>
#include <climits>

#include "Encoding.h"
#include "Selection.h"

namespace {

// Line 2 of the echo as a whole number of 32 bits: blanks around it and a plus sign allowed.
std::optional<int32_t> ParseBlockCount(const std::string& Text) {
  const size_t First = Text.find_first_not_of(' ');
  const size_t Last = Text.find_last_not_of(' ');
  const char* Begin = Text.data() + (First == std::string::npos ? Text.size() : First);
  const char* End = Text.data() + (Last == std::string::npos ? Text.size() : Last + 1);
  if (Begin < End && *Begin == '+') ++Begin;  // from_chars takes a minus sign only
  int64_t Value = 0;
  const auto [Stop, Fault] = std::from_chars(Begin, End, Value);
  if (Begin == End || Fault != std::errc() || Stop != End || Value < INT32_MIN ||
      Value > INT32_MAX) {
    return std::nullopt;
  }
  return static_cast<int32_t>(Value);
}

// Line 2 of the echo as the block count to raise; a refusal when it is no count that can be.
std::optional<TGenerateOutcome> ReadBlockCount(const std::string& Text, int32_t& Count) {
  const std::optional<int32_t> Value = ParseBlockCount(Text);
  if (!Value) return TGenerateOutcome::CountNotANumber;
  if (*Value == INT32_MAX) return TGenerateOutcome::CountTooLarge;
  Count = *Value;
  return std::nullopt;
}

}  // namespace

TGenerateResult GenerateNeuralData(TCharacterTable& Table, const TGenerateInput& In) {
  TGenerateResult Out;
  auto Refuse = [&Out](TGenerateOutcome Why) {
    Out.Outcome = Why;
    return Out;
  };
  if (!In.PicturePresent) return Refuse(TGenerateOutcome::NoPicture);
  const bool HasChar = !In.CharText.empty();
  const uint8_t Code = HasChar ? static_cast<uint8_t>(In.CharText[0]) : 0;
  const bool WasUsed = HasChar && Table.Used(Code);
  const bool Keep = WasUsed && In.KeepStored;
  if (!HasChar || (WasUsed && !Keep)) {
    const bool Overwrite = In.AskOverwrite && In.AskOverwrite();
    // With no character there is no slot to fill, whatever the answer.
    if (!Overwrite || !HasChar) return Refuse(TGenerateOutcome::Cancelled);
  }
  const TRect& Sel = In.Selection;
  if (IsSingleCell(Sel)) return Refuse(TGenerateOutcome::SingleCell);

  // Everything that can refuse is checked before the table changes, so a refusal leaves
  // neither a resized slot nor a raised count behind.
  const int32_t Width = In.CharX;
  const int32_t Height = In.CharY;
  if (Width <= 0 || Height <= 0) return Refuse(TGenerateOutcome::BadSize);
  if (!BlockInside(Sel, Width, Height, In.Raster.Width, In.Raster.Height)) {
    return Refuse(TGenerateOutcome::PastEdge);
  }
  if (Keep) {
    Out.Code = Code;
    return Refuse(TGenerateOutcome::Kept);
  }
  int32_t BlockCount = 0;
  const bool EchoEmpty = In.EchoLines.empty();
  if (!EchoEmpty) {
    const std::string Line2 = In.EchoLines.size() >= 2 ? In.EchoLines[1] : std::string();
    if (auto Why = ReadBlockCount(Line2, BlockCount)) {
      Out.CountText = Line2;
      return Refuse(*Why);
    }
  }

  if (!WasUsed) ++Table.FCharCount;
  TArea& Pattern = Table.Fill(Code, Height, Width);
  const int32_t MaxX = Table.MaxX();
  if (EchoEmpty) {
    Out.Echo.Append.push_back(HeaderText(MaxX, Table.MaxY()));
    Out.Echo.Append.push_back("1");
  } else {
    Out.Echo.Line2 = std::to_string(BlockCount + 1);
  }
  for (int32_t r = 0; r < Height; ++r) {
    const auto Row = Pattern[r];
    for (int32_t c = 0; c < Width; ++c)
      Row[c] = IsWhiteAt(In.Raster, Sel.Left + c, Sel.Top + r) ? 0 : 1;
    Out.Echo.Append.push_back(PatternRowText(Row, MaxX));
  }
  Out.Echo.Append.push_back(CodeLineText(Code, In.CharText));
  Out.Outcome = WasUsed ? TGenerateOutcome::Replaced : TGenerateOutcome::Stored;
  Out.Code = Code;
  return Out;
}

std::optional<std::string> LoweredBlockCount(std::span<const std::string> EchoLines) {
  if (EchoLines.size() < 2) return std::nullopt;
  const std::optional<int32_t> Count = ParseBlockCount(EchoLines[1]);
  if (!Count || *Count <= 0) return std::nullopt;
  return std::to_string(*Count - 1);
}

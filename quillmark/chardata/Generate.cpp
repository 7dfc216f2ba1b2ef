#include <charconv>
#include <climits>

#include "CharTable.h"
#include "Encoding.h"

namespace {

const TMessage kNoPicture{TMsgIcon::Error, TMsgButtons::Ok,
                          "You need to select a file\r\nfrom the \"Files currently selected\" "
                          "first!"};
const TMessage kAssigned{TMsgIcon::Warning, TMsgButtons::CancelIgnore,
                         "Character not assigned, or already existed!\rIgnore to overwrite, or "
                         "cancel to skip"};
const TMessage kBadSize{TMsgIcon::Error, TMsgButtons::Ok,
                        "The character's width and height must be 1 or more!"};
const TMessage kPastEdge{TMsgIcon::Error, TMsgButtons::Ok,
                         "The character's block reaches past the edge of the picture!"};

// Memo line 2 as the block count to raise, or the standard error box's text.
std::optional<std::string> ReadBlockCount(std::span<const std::string> Lines, int32_t& Count) {
  const std::string Text = Lines.size() >= 2 ? Lines[1] : std::string();
  const size_t First = Text.find_first_not_of(' ');
  const size_t Last = Text.find_last_not_of(' ');
  const char* Begin = Text.data() + (First == std::string::npos ? Text.size() : First);
  const char* End = Text.data() + (Last == std::string::npos ? Text.size() : Last + 1);
  if (Begin < End && *Begin == '+') ++Begin;  // from_chars takes a minus sign only
  int64_t Value = 0;
  const auto [Stop, Fault] = std::from_chars(Begin, End, Value);
  if (Begin == End || Fault != std::errc() || Stop != End || Value < INT32_MIN ||
      Value > INT32_MAX) {
    return "'" + Text + "' is not a valid whole number";
  }
  if (Value == INT32_MAX) return "'" + Text + "' is too large a block count";
  Count = static_cast<int32_t>(Value);
  return std::nullopt;
}

std::string MaxText(int32_t MaxY, int32_t MaxX) {
  char Text[64];
  std::snprintf(Text, sizeof Text, "Max Y: %2d X%2d", MaxY, MaxX);
  return Text;
}

}  // namespace

TGenerateResult TCharacterTable::GenerateNeuralData(const TGenerateInput& In) {
  TGenerateResult Out;
  if (!In.PicturePresent) {
    Out.Message = kNoPicture;
    return Out;
  }
  const bool HasChar = !In.CharText.empty();
  const uint8_t Code = HasChar ? static_cast<uint8_t>(In.CharText[0]) : 0;
  if (!HasChar || FCharacters[Code].Used) {
    const TMsgAnswer Answer = In.Ask ? In.Ask(kAssigned) : TMsgAnswer::Cancel;
    // With no character there is no slot to fill, whatever the answer.
    if (Answer != TMsgAnswer::Ignore || !HasChar) return Out;
  }
  const TRect& Sel = In.Selection;
  if (Sel.Top == Sel.Bottom && Sel.Left == Sel.Right) return Out;

  // Everything that can refuse is checked before the table changes, so a refusal leaves
  // neither a resized slot nor a raised count behind.
  const int32_t Width = In.CharX;
  const int32_t Height = In.CharY;
  if (Width <= 0 || Height <= 0) {
    Out.Message = kBadSize;
    return Out;
  }
  if (Sel.Left < 0 || Sel.Top < 0 || static_cast<int64_t>(Sel.Left) + Width > In.Raster.Width ||
      static_cast<int64_t>(Sel.Top) + Height > In.Raster.Height) {
    Out.Message = kPastEdge;
    return Out;
  }
  int32_t BlockCount = 0;
  const bool MemoEmpty = In.MemoLines.empty();
  if (!MemoEmpty) {
    if (auto Error = ReadBlockCount(In.MemoLines, BlockCount)) {
      Out.Error = std::move(Error);
      return Out;
    }
  }

  TDynamicData& Slot = FCharacters[Code];
  if (!Slot.Used) ++FCharCount;
  Slot.Area.SetLength(Height, Width);
  FMaxX = std::max(FMaxX, Width);
  FMaxY = std::max(FMaxY, Height);
  Out.Panel1 = MaxText(FMaxY, FMaxX);
  if (MemoEmpty) {
    Out.Memo.Append.push_back(std::to_string(FMaxX) + ' ' + std::to_string(FMaxY) + " 8");
    Out.Memo.Append.push_back("1");
  } else {
    Out.Memo.Line2 = std::to_string(BlockCount + 1);
  }
  for (int32_t r = 0; r < Height; ++r) {
    const uint8_t* Pixel = In.Raster.Bits + (Sel.Top + r) * In.Raster.Stride + Sel.Left * 3;
    const auto Row = Slot.Area[r];
    for (int32_t c = 0; c < Width; ++c, Pixel += 3) Row[c] = IsWhite(Pixel) ? 0 : 1;
    Out.Memo.Append.push_back(PatternRowText(Row, FMaxX));
  }
  Slot.Used = true;
  Out.Memo.Append.push_back(CodeLineText(Code, In.CharText));
  Out.FocusEdit1 = true;
  Out.Panel0 = ShowAssignedCharacters();
  return Out;
}

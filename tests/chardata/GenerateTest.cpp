#include <gtest/gtest.h>

#include <utility>

#include "CharDataTestKit.h"

namespace {

// L (3 x 4, left column and bottom row) at columns 0-2, I (1 x 4) at column 4, and a
// W-sized 5 x 4 block at columns 6-10.
const TPicture kLIW(
    "1 0 0 0 1 0 1 0 0 0 1 / 1 0 0 0 1 0 1 0 0 0 1 / 1 0 0 0 1 0 1 0 1 0 1 / 1 1 1 0 1 0 0 1 0 1 "
    "0");
const TRect kL{0, 0, 2, 3}, kI{4, 0, 4, 3}, kW{6, 0, 10, 3};

TEST(GeneratingACharacter, EchoesEachBlockIntoTheMemo) {
  TSession S;
  TGenerateResult L = S.Generate(kLIW, "L", kL);
  EXPECT_EQ(L.Outcome, TGenerateOutcome::Stored);
  EXPECT_EQ(L.Code, 'L');
  EXPECT_EQ(S.Table.MaxY(), 4);
  EXPECT_EQ(S.Table.MaxX(), 3);
  EXPECT_EQ(S.Table.ShowAssignedCharacters(), "L");
  EXPECT_EQ(PatternText(S.Table.Slot('L').Area), "1 0 0 / 1 0 0 / 1 0 0 / 1 1 1");

  S.Generate(kLIW, "I", kI);
  EXPECT_EQ(S.Memo, (std::vector<std::string>{"3 4 8", "2", "1 0 0", "1 0 0", "1 0 0", "1 1 1",
                                              "0 1 0 0 1 1 0 0 Actual Ch: L", "1 0 0", "1 0 0",
                                              "1 0 0", "1 0 0", "0 1 0 0 1 0 0 1 Actual Ch: I"}));

  // A wider character widens only its own rows; the header and earlier rows stay.
  EXPECT_EQ(S.Generate(kLIW, "W", kW).Outcome, TGenerateOutcome::Stored);
  EXPECT_EQ(S.Table.ShowAssignedCharacters(), "ILW");
  ASSERT_EQ(S.Memo.size(), 17u);
  EXPECT_EQ(S.Memo[0], "3 4 8");
  EXPECT_EQ(S.Memo[1], "3");
  EXPECT_EQ(S.Memo[2], "1 0 0");
  EXPECT_EQ(S.Memo[12], "1 0 0 0 1");
  EXPECT_EQ(S.Memo[15], "0 1 0 1 0");
  EXPECT_EQ(S.Table.CharCount(), 3);
  EXPECT_EQ(S.Table.MaxX(), 5);
  EXPECT_EQ(S.Table.MaxY(), 4);
  EXPECT_EQ(S.Asked, 0);
}

TEST(GeneratingACharacter, IgnoreOverwritesAUsedSlotWithoutCountingIt) {
  TSession S;
  S.Generate(kLIW, "A", kL);
  S.Overwrite = true;
  EXPECT_EQ(S.Generate(kLIW, "A", kI).Outcome, TGenerateOutcome::Replaced);
  EXPECT_EQ(S.Asked, 1);
  EXPECT_EQ(S.Table.CharCount(), 1);
  EXPECT_EQ(PatternText(S.Table.Slot('A').Area), "1 / 1 / 1 / 1");
  EXPECT_EQ(S.Table.MaxX(), 3);  // maxima never shrink
  EXPECT_EQ(S.Memo[1], "2");
  EXPECT_EQ(S.Memo.back(), "0 1 0 0 0 0 0 1 Actual Ch: A");
  EXPECT_EQ(S.Memo[S.Memo.size() - 2], "1 0 0");
}

TEST(GeneratingACharacter, PixelsAreInkUnlessPureWhite) {
  TPicture Picture("0 0 0 / 0 0 0");
  Picture.SetPixel(1, 0, 254, 255, 255);
  Picture.SetPixel(2, 1, 255, 255, 254);
  TSession S;
  S.Generate(Picture, "a", {0, 0, 2, 1});
  EXPECT_EQ(PatternText(S.Table.Slot('a').Area), "0 1 0 / 0 0 1");
  EXPECT_EQ(S.Memo.back(), "0 1 1 0 0 0 0 1 Actual Ch: a");

  // All white still fills the slot; a code above 127 is its own index.
  S.Generate(Picture, "\xC9", {0, 0, 0, 1});
  EXPECT_TRUE(S.Table.Slot(0xC9).Used);
  EXPECT_EQ(PatternText(S.Table.Slot(0xC9).Area), "0 / 0");
  EXPECT_EQ(S.Memo.back(), "1 1 0 0 1 0 0 1 Actual Ch: \xC9");
  EXPECT_EQ(S.Table.ShowAssignedCharacters(), "a\xC9");
}

TEST(GeneratingACharacter, TypedSizesReadFromTheSelectionsCorner) {
  TSession S;
  // Selection I's corner with a typed 3 x 2 size.
  S.GenerateSized(kLIW, "x", kI, 3, 2);
  EXPECT_EQ(PatternText(S.Table.Slot('x').Area), "1 0 1 / 1 0 1");
  EXPECT_EQ(S.Table.MaxY(), 2);
  EXPECT_EQ(S.Table.MaxX(), 3);

  TPicture Tall(
      "0 0 0 0 0 0 0 0 0 0 / 0 0 0 0 0 0 0 0 0 0 / 0 0 0 0 0 0 0 0 0 0 / 0 0 0 0 0 0 0 "
      "0 0 0 / 0 0 0 0 0 0 0 0 0 0 / 0 0 0 0 0 0 0 0 0 0 / 0 0 0 0 0 0 0 0 0 0 / 0 0 0 0 "
      "0 0 0 0 0 0 / 0 0 0 0 0 0 0 0 0 0 / 0 0 0 0 0 0 0 0 0 0 / 0 0 0 0 0 0 0 0 0 0 / 0 "
      "0 0 0 0 0 0 0 0 0 / 0 0 0 0 0 0 0 0 0 0");
  S.GenerateSized(Tall, "y", {0, 0, 8, 11}, 9, 12);
  EXPECT_EQ(S.Table.MaxY(), 12);
  EXPECT_EQ(S.Table.MaxX(), 9);
  // Two cells are enough.
  EXPECT_EQ(S.Generate(kLIW, "z", {0, 3, 1, 3}).Outcome, TGenerateOutcome::Stored);
  EXPECT_EQ(S.Table.ShowAssignedCharacters(), "xyz");
  EXPECT_EQ(PatternText(S.Table.Slot('z').Area), "1 1");
}

TEST(GeneratingACharacter, AnEmptiedMemoGetsAFreshHeader) {
  TSession S;
  S.Generate(kLIW, "W", kW);
  S.Memo.clear();
  S.Generate(kLIW, "I", kI);
  EXPECT_EQ(S.Memo, (std::vector<std::string>{"5 4 8", "1", "1 0 0 0 0", "1 0 0 0 0", "1 0 0 0 0",
                                              "1 0 0 0 0", "0 1 0 0 1 0 0 1 Actual Ch: I"}));
}

// Every refusal leaves the table, the counters and the memo as they were.
TEST(GeneratingACharacter, RefusalsChangeNothing) {
  using enum TGenerateOutcome;
  struct {
    const char* Name;
    bool Picture;
    const char* Character;
    TRect Sel;
    int32_t CharX, CharY;
    bool Overwrite;
    std::vector<std::string> Memo;  // empty: the memo as the setup left it
    int Asked;
    TGenerateOutcome Outcome;
    const char* CountText;  // line 2 as read, for the count refusals
  } const Cases[] = {
      {"no picture, even with an empty box", false, "", kL, 3, 4, true, {}, 0, NoPicture, ""},
      {"empty box, cancel", true, "", kL, 3, 4, false, {}, 1, Cancelled, ""},
      // The table is keyed by the character and the box holds none.
      {"empty box, ignore", true, "", kL, 3, 4, true, {}, 1, Cancelled, ""},
      {"used slot, cancel", true, "A", kI, 1, 4, false, {}, 1, Cancelled, ""},
      {"single cell", true, "B", {1, 1, 1, 1}, 1, 1, false, {}, 0, SingleCell, ""},
      {"zero width", true, "B", kL, 0, 4, false, {}, 0, BadSize, ""},
      {"negative height", true, "B", kL, 3, -2, false, {}, 0, BadSize, ""},
      {"past the right edge", true, "B", kW, 6, 4, false, {}, 0, PastEdge, ""},
      {"past the bottom edge", true, "B", kL, 3, 5, false, {}, 0, PastEdge, ""},
      {"used slot past the edge", true, "A", kI, 1, 9, true, {}, 1, PastEdge, ""},
      {"memo line 2 not a number",
       true,
       "B",
       kW,
       5,
       4,
       false,
       {"3 4 8", "two"},
       0,
       CountNotANumber,
       "two"},
      {"memo of one line", true, "A", kW, 5, 4, true, {"3 4 8"}, 1, CountNotANumber, ""},
  };
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    TSession S;
    S.Generate(kLIW, "A", kL);
    if (!Case.Memo.empty()) S.Memo = Case.Memo;
    const std::vector<std::string> MemoBefore = S.Memo;
    S.Overwrite = Case.Overwrite;

    TGenerateResult R =
        S.GenerateSized(kLIW, Case.Character, Case.Sel, Case.CharX, Case.CharY, Case.Picture);
    EXPECT_EQ(S.Asked, Case.Asked);
    EXPECT_EQ(R.Outcome, Case.Outcome);
    EXPECT_EQ(R.CountText, Case.CountText);
    EXPECT_FALSE(R.Generated());
    EXPECT_FALSE(R.Echo.Line2);
    EXPECT_TRUE(R.Echo.Append.empty());
    EXPECT_EQ(S.Memo, MemoBefore);
    EXPECT_EQ(S.Table.CharCount(), 1);
    EXPECT_EQ(S.Table.ShowAssignedCharacters(), "A");
    EXPECT_EQ(PatternText(S.Table.Slot('A').Area), "1 0 0 / 1 0 0 / 1 0 0 / 1 1 1");
    EXPECT_EQ(S.Table.Slot('B').Area.Height(), 0);
    EXPECT_EQ(S.Table.MaxX(), 3);
    EXPECT_EQ(S.Table.MaxY(), 4);
  }
}

TEST(GeneratingACharacter, MemoLine2AcceptsBlanksAndSigns) {
  struct {
    const char* Line2;
    const char* Raised;
  } const Cases[] = {{" 7 ", "8"}, {"+4", "5"}, {"-1", "0"}, {"0", "1"}};
  for (const auto& Case : Cases) {
    TSession S;
    S.Memo = {"3 4 8", Case.Line2};
    S.Generate(kLIW, "L", kL);
    EXPECT_EQ(S.Memo[1], Case.Raised);
  }
  TSession S;
  S.Memo = {"3 4 8", "2147483647"};
  const TGenerateResult R = S.Generate(kLIW, "L", kL);
  EXPECT_EQ(R.Outcome, TGenerateOutcome::CountTooLarge);
  EXPECT_EQ(R.CountText, "2147483647");
  EXPECT_EQ(S.Table.CharCount(), 0);
}

// Taking a character out lowers a block count above 0 and leaves any other line 2 alone.
TEST(GeneratingACharacter, LoweredBlockCountTakesOneOffALine2AboveZero) {
  struct {
    std::vector<std::string> Memo;
    std::optional<std::string> Lowered;
  } const Cases[] = {
      {{"3 4 8", "2", "1 0 0"}, "1"},
      {{"3 4 8", "1"}, "0"},
      {{"3 4 8", " +7 "}, "6"},
      {{"3 4 8", "2147483647"}, "2147483646"},
      // Nothing to lower:
      {{}, std::nullopt},                       // an empty memo
      {{"3 4 8"}, std::nullopt},                // no line 2
      {{"3 4 8", "0"}, std::nullopt},           // no block left to count out
      {{"3 4 8", "-3"}, std::nullopt},          // below zero already
      {{"3 4 8", "two"}, std::nullopt},         // the user wrote no number there
      {{"3 4 8", ""}, std::nullopt},            // an empty line
      {{"3 4 8", "2147483648"}, std::nullopt},  // past 32 bits
  };
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.Memo.size() > 1 ? Case.Memo[1] : "(no line 2)");
    EXPECT_EQ(LoweredBlockCount(Case.Memo), Case.Lowered);
  }
}

// A used slot keeps at least one row and one column whatever a caller does with what it got.
TEST(PatternsStayInTheTable, AHandleFromSlotDoesNotReachTheTable) {
  TSession S;
  S.Generate(kLIW, "L", kL);
  TArea Handle = S.Table.Slot('L').Area;
  Handle[0][1] = 5;
  Handle.SetLength(0, 0);
  EXPECT_EQ(PatternText(S.Table.Slot('L').Area), "1 0 0 / 1 0 0 / 1 0 0 / 1 1 1");
}

TEST(PatternsStayInTheTable, AMovedFromTableIsEmpty) {
  TSession S;
  S.Generate(kLIW, "L", kL);
  TCharacterTable Moved = std::move(S.Table);
  EXPECT_EQ(Moved.ShowAssignedCharacters(), "L");
  EXPECT_EQ(PatternText(Moved.Slot('L').Area), "1 0 0 / 1 0 0 / 1 0 0 / 1 1 1");
  EXPECT_EQ(S.Table.ShowAssignedCharacters(), "");
  EXPECT_EQ(S.Table.Slot('L').Area.Height(), 0);
  EXPECT_EQ(S.Table.CharCount() + S.Table.MaxX() + S.Table.MaxY(), 0);
}

}  // namespace

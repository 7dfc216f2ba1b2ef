#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Transcript.h"

inline void PrintTo(const TTranscriptItem& Item, std::ostream* Out) {
  *Out << "{\"" << Item.Text << "\" @" << Item.Column << "}";
}

namespace {

// Items written as "text@column" words, "skip" for "_": "A@1 skip@2 rn@3".
std::vector<TTranscriptItem> Items(const std::string& Words) {
  std::vector<TTranscriptItem> Result;
  size_t At = 0;
  while (At < Words.size()) {
    const size_t End = std::min(Words.find(' ', At), Words.size());
    const std::string Word = Words.substr(At, End - At);
    const size_t Mark = Word.rfind('@');
    const std::string Text = Word.substr(0, Mark);
    Result.push_back({Text == "skip" ? "" : Text, std::stoi(Word.substr(Mark + 1))});
    At = End + 1;
  }
  return Result;
}

TEST(TranscriptLines, EachCharacterIsOneGlyphAndTheMarksSkipOrJoin) {
  const struct {
    const char* Line;
    const char* Items;
  } Cases[] = {
      {"Ai=3:2", "A@1 i@2 =@3 3@4 :@5 2@6"},
      {"  a b\tc\n", "a@3 b@5 c@7"},              // blanks between words are passed over
      {"a\u00A0b\u3000c", "a@1 b@3 c@5"},         // so are the no-break and wide spaces
      {"a_b__", "a@1 skip@2 b@3 skip@4 skip@5"},  // "_": a glyph without a label
      {"co[rn]er", "c@1 o@2 rn@3 e@7 r@8"},       // one glyph, two characters
      {"[fi]x", "fi@1 x@5"},
      {"[_][[][]]", "_@1 [@4 ]@7"},  // the marks as characters
      {"[a_[b]", "a_[b@1"},          // inside brackets, everything but ]
      {"\u03A9\u00E9[\u0153u]", "\u03A9@1 \u00E9@2 \u0153u@3"},  // columns count characters
      {"", ""},
      {"   ", ""},
  };
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.Line);
    const TTranscript Parsed = ParseTranscript(Case.Line);
    EXPECT_FALSE(Parsed.Error);
    EXPECT_EQ(Parsed.Items, Items(Case.Items));
  }
  EXPECT_FALSE(IsJoined({"a", 1}));
  EXPECT_FALSE(IsJoined({"\u00E9", 1}));
  EXPECT_TRUE(IsJoined({"rn", 1}));
  EXPECT_TRUE(IsSkip({"", 1}));
}

TEST(TranscriptLines, AFaultyLineIsRefusedWholeWithTheColumnOfItsFault) {
  const struct {
    const char* Line;
    int Column;
    const char* Message;
  } Cases[] = {
      // An opened bracket runs to the end of the line.
      {"ab[rn", 3, "The [ in column 3 has no ] after it"},
      {"\u00E9[", 2, "The [ in column 2 has no ] after it"},
      // Nothing between the brackets is no glyph's text.
      {"a[]b", 2, "The [] in column 2 holds no character; the character ] is written []]"},
      // A ] outside brackets is a slip, not a glyph.
      {"a]", 2, "The ] in column 2 has no [ before it; the character ] is written []]"},
      {"[]]]", 4, "The ] in column 4 has no [ before it; the character ] is written []]"},
      // A blank inside brackets would run two words into one glyph.
      {"[r n]", 3,
       "A blank in column 3 lies inside brackets; one glyph's characters are written without "
       "blanks"},
      // Bytes that are no characters: a stray continuation byte, a cut sequence, an overlong /.
      {"a\x80", 2, "A byte that is not UTF-8 in column 2"},
      {"ab\xC3", 3, "A byte that is not UTF-8 in column 3"},
      {"[\xC0\xAF]", 2, "A byte that is not UTF-8 in column 2"},
  };
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.Line);
    const TTranscript Parsed = ParseTranscript(Case.Line);
    ASSERT_TRUE(Parsed.Error);
    EXPECT_EQ(Parsed.Error->Column, Case.Column);
    EXPECT_EQ(Parsed.Error->Message, Case.Message);
    EXPECT_TRUE(Parsed.Items.empty());
  }
}

// Glyphs written as their lines: one string per text line, each glyph a run of its width in
// letters, separated by blanks: {"aaa a", "aa"} is a line of a 3- and a 1-pixel-wide glyph
// above a line of one 2-pixel-wide glyph.
std::vector<TGlyph> Page(const std::vector<std::string>& Lines) {
  std::vector<TGlyph> Glyphs;
  int32_t Top = 0;
  for (const std::string& Line : Lines) {
    int32_t X = 0;
    for (size_t At = 0; At < Line.size();) {
      const size_t End = std::min(Line.find(' ', At), Line.size());
      const int32_t Width = static_cast<int32_t>(End - At);
      Glyphs.push_back({{X, Top, X + Width - 1, Top + 9}, Top, Top + 9});
      X += Width + 2;
      At = End + 1;
    }
    Top += 20;
  }
  return Glyphs;
}

TEST(TranscriptLines, ItemsLandOnTheGlyphsFromTheFirstOnAndTheLineIsShownToItsEnd) {
  const std::vector<TGlyph> Glyphs = Page({"aaaa bbbb cccc dddd", "eeee ffff"});
  const struct {
    const char* Line;
    std::optional<size_t> First;
    std::vector<size_t> Placed;  // the glyph of each item
    size_t Unplaced;
    std::vector<size_t> LeftOver;
  } Cases[] = {
      {"ab", 0, {0, 1}, 0, {2, 3}},
      {"a_c", 0, {0, 1, 2}, 0, {3}},     // "_" takes its glyph
      {"[ab]", 1, {1}, 0, {2, 3}},       // one glyph for two characters
      {"abcd", 0, {0, 1, 2, 3}, 0, {}},  // the line is full
      {"cdef", 2, {2, 3, 4, 5}, 0, {}},  // across lines, in reading order
      {"cde", 2, {2, 3, 4}, 0, {5}},     // what is left is on the last line reached
      {"", 1, {}, 0, {1, 2, 3}},         // nothing typed yet: the first glyph's line
      {"efgh", 4, {4, 5}, 2, {}},        // more characters than glyphs
      {"a", 6, {}, 1, {}},               // past the last glyph
      {"a", std::nullopt, {}, 1, {}},    // no glyph to start from
  };
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.Line);
    const TTranscript Parsed = ParseTranscript(Case.Line);
    const TTranscriptMapping Mapping = MapTranscript(Parsed.Items, Glyphs, Case.First);
    std::vector<size_t> Placed;
    for (size_t K = 0; K < Mapping.Placed.size(); ++K) {
      EXPECT_EQ(Mapping.Placed[K].Item, K);
      Placed.push_back(Mapping.Placed[K].Glyph);
    }
    EXPECT_EQ(Placed, Case.Placed);
    EXPECT_EQ(Mapping.Unplaced, Case.Unplaced);
    EXPECT_EQ(Mapping.LeftOver, Case.LeftOver);
  }
}

}  // namespace

namespace {

// A line's glyphs as "width:text" words, "8:nn" a glyph 8 pixels wide typed as nn.
std::vector<TTypedGlyph> Typed(const std::vector<std::pair<int32_t, const char*>>& Glyphs) {
  std::vector<TTypedGlyph> Line;
  for (const auto& [Width, Text] : Glyphs) Line.push_back({Width, Text});
  return Line;
}

constexpr TWidthCheck Ok = TWidthCheck::Ok, Two = TWidthCheck::LikelyTwo,
                      Part = TWidthCheck::LikelyPart;

// Widths are judged on the line's own scale, from its single characters: a glyph far wider than
// its characters come is likely two, one far narrower likely a part; a line with too few
// single characters of known width, and characters of no known width, are not judged.
TEST(TranscriptWidths, AGlyphFarFromItsCharactersUsualWidthIsMarked) {
  const struct {
    const char* Name;
    std::vector<TTypedGlyph> Line;
    std::vector<TWidthCheck> Checks;
  } Cases[] = {
      {"letters as wide as they come",
       Typed({{8, "n"}, {8, "o"}, {3, "i"}, {13, "m"}}),
       {Ok, Ok, Ok, Ok}},
      {"two letters on one glyph",
       Typed({{8, "n"}, {8, "o"}, {8, "a"}, {17, "n"}}),
       {Ok, Ok, Ok, Two}},
      {"typed as the pair it is ([no])",
       Typed({{8, "n"}, {8, "o"}, {8, "a"}, {17, "no"}}),
       {Ok, Ok, Ok, Ok}},
      {"a tick typed as a double quote",
       Typed({{8, "n"}, {8, "o"}, {8, "a"}, {1, "\""}}),
       {Ok, Ok, Ok, Part}},
      {"the scale is the line's",
       Typed({{16, "n"}, {16, "o"}, {16, "a"}, {6, "n"}}),
       {Ok, Ok, Ok, Part}},
      {"too few single characters", Typed({{8, "n"}, {17, "o"}, {8, "ab"}}), {Ok, Ok, Ok}},
      {"no usual width outside the code page",
       Typed({{8, "n"}, {8, "o"}, {8, "a"}, {30, "\u03A9"}}),
       {Ok, Ok, Ok, Ok}},
      {"glyphs without text are not judged",
       Typed({{8, "n"}, {8, "o"}, {8, "a"}, {30, ""}}),
       {Ok, Ok, Ok, Ok}},
  };
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    EXPECT_EQ(CheckWidths(Case.Line), Case.Checks);
  }
}

}  // namespace

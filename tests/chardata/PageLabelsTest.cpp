// The rules of page labels: a label's rectangle, which glyph a label stands for, and the next
// glyph without one.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "CharDataTestKit.h"
#include "PageLabels.h"

namespace {

TEST(PageLabelRules, ALabelHoldsTheInkOfTheBlockRead) {
  const TPicture Picture(
      "0 0 0 0 0 / "
      "0 0 1 0 0 / "
      "0 1 1 0 0 / "
      "0 0 0 0 0");
  const struct {
    const char* Name;
    TRect Block;
    TRect Ink;
  } Cases[] = {
      {"the whole picture", {0, 0, 4, 3}, {1, 1, 2, 2}},
      {"cut through the ink", {2, 0, 4, 3}, {2, 1, 2, 2}},
      {"one ink cell", {1, 2, 1, 2}, {1, 2, 1, 2}},
      {"no ink: the block itself", {3, 0, 4, 3}, {3, 0, 4, 3}},
  };
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    EXPECT_EQ(InkBounds(Picture.View(), Case.Block), Case.Ink);
  }
  EXPECT_EQ(BlockOf({2, 1, 9, 9}, 3, 2), (TRect{2, 1, 4, 2}));
}

TEST(PageLabelRules, ALabelStandsForTheGlyphItCoversMostly) {
  const TRect Glyph{10, 10, 19, 19};  // 100 cells
  const struct {
    const char* Name;
    std::vector<TRect> Labels;
    std::optional<size_t> Expected;
  } Cases[] = {
      {"exactly its rectangle", {{10, 10, 19, 19}}, 0},
      {"a pixel wider all round", {{9, 9, 20, 20}}, 0},
      {"a pixel narrower", {{11, 10, 19, 19}}, 0},
      {"half of it", {{10, 10, 14, 19}}, 0},
      {"less than half of it", {{10, 10, 13, 19}}, std::nullopt},
      {"around it and three times its size", {{0, 10, 29, 19}}, std::nullopt},
      {"beside it", {{20, 10, 29, 19}}, std::nullopt},
      {"the one that shares more", {{10, 10, 15, 19}, {10, 10, 19, 19}}, 1},
      {"the first of equals", {{10, 10, 19, 19}, {10, 10, 19, 19}}, 0},
      {"none", {}, std::nullopt},
  };
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    std::vector<TLabel> Labels;
    for (const TRect& Box : Case.Labels) Labels.push_back({Box, "x"});
    EXPECT_EQ(LabelOf(Labels, Glyph), Case.Expected);
  }
}

TEST(PageLabelRules, CtrlDownGoesToTheNextGlyphWithoutALabel) {
  // Two lines of three glyphs each, one cell wide.
  std::vector<TGlyph> Glyphs;
  for (int32_t Line = 0; Line < 2; ++Line)
    for (int32_t X = 0; X < 3; ++X) {
      const int32_t Top = Line * 4;
      Glyphs.push_back({{X * 2, Top, X * 2, Top + 2}, Top, Top + 2});
    }
  auto Labelled = [&](std::vector<size_t> Indexes) {
    std::vector<TLabel> Labels;
    for (size_t I : Indexes) Labels.push_back({Glyphs[I].Box, "x"});
    return Labels;
  };
  const struct {
    const char* Name;
    std::vector<size_t> Labelled;
    TRect Selection;
    std::optional<size_t> Expected;
  } Cases[] = {
      {"the next one", {}, Glyphs[0].Box, 1},
      {"over labelled ones, onto the next line", {1, 2, 3}, Glyphs[0].Box, 4},
      {"from a cell before every glyph", {0}, {0, 0, 0, 0}, 1},
      {"none left after it", {4, 5}, Glyphs[3].Box, std::nullopt},
      {"none after the last", {}, Glyphs[5].Box, std::nullopt},
  };
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    EXPECT_EQ(NextUnlabelledGlyph(Glyphs, Labelled(Case.Labelled), Case.Selection), Case.Expected);
  }
  EXPECT_EQ(LabelledGlyphs(Glyphs, Labelled({1, 5})),
            (std::vector<bool>{false, true, false, false, false, true}));
}

}  // namespace

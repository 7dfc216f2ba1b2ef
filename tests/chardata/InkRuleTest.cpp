#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "InkRule.h"

namespace {

TEST(InkRules, AreReadFromTheirNamesAndWrittenBack) {
  struct {
    const char* Text;
    TInkRule Rule;
  } const Good[] = {
      {"not-white", {}},
      {"auto", {TInkKind::Automatic}},
      {"darker:0", {TInkKind::DarkerThan, 0}},
      {"darker:128", {TInkKind::DarkerThan, 128}},
      {"darker:254", {TInkKind::DarkerThan, 254}},
  };
  for (const auto& Case : Good) {
    SCOPED_TRACE(Case.Text);
    EXPECT_EQ(ParseInkRule(Case.Text), Case.Rule);
    EXPECT_EQ(InkRuleText(Case.Rule), Case.Text);
  }
  const char* const Bad[] = {
      "",               // no rule
      "Auto",           // names are lower case
      "darker",         // no level
      "darker:",        // an empty level
      "darker:255",     // white is darker than nothing
      "darker:-1",      // below black
      "darker:12x",     // not a number to its end
      "darker: 12",     // blanks are not read
      "darker-than:9",  // one spelling only
      "not white",
  };
  for (const char* Text : Bad) EXPECT_EQ(ParseInkRule(Text), std::nullopt) << Text;
}

TEST(InkRules, GreyIsTheLumaOfTheColourOverWhite) {
  struct {
    const char* Name;
    uint32_t Argb;
    uint8_t Grey;
  } const Cases[] = {
      {"white", 0xFFFFFFFF, 255},
      {"black", 0xFF000000, 0},
      {"mid grey", 0xFF808080, 128},
      {"pure red", 0xFFFF0000, 76},
      {"pure green", 0xFF00FF00, 150},
      {"pure blue", 0xFF0000FF, 29},
      {"almost white rounds to white", 0xFFFEFFFF, 255},
      {"transparent black is white", 0x00000000, 255},
      {"half transparent black", 0x80000000, 127},
      {"faint black", 0x01000000, 254},
  };
  for (const auto& Case : Cases) EXPECT_EQ(GreyOverWhite(Case.Argb), Case.Grey) << Case.Name;
}

// One row of pixels in each layout a view reads, with the ink each rule finds in it.
TEST(InkRules, DecideInkInEveryPixelLayout) {
  // 24 bits, bytes R, G, B: white, almost white, light grey, mid grey, black.
  const std::vector<uint8_t> Rgb = {255, 255, 255, 254, 255, 255, 200, 200,
                                    200, 128, 128, 128, 0,   0,   0};
  // 32 bits: white, half-transparent black (grey 127), transparent black, a faint red.
  const uint32_t Argb[] = {0xFFFFFFFF, 0x80000000, 0x00000000, 0xFFFFF0F0};
  // Indexed: values 0 to 3 of a palette of white, black, a grey 100, a transparent black.
  const uint8_t Indexes[] = {0, 1, 2, 3};
  TPalette Palette{};
  Palette[0] = 0xFFFFFFFF;
  Palette[1] = 0xFF000000;
  Palette[2] = 0xFF646464;
  Palette[3] = 0x00000000;
  TRasterView RgbView{Rgb.data(), 5, 1, 15, TPixelFormat::Rgb24};
  TRasterView ArgbView{reinterpret_cast<const uint8_t*>(Argb), 4, 1, 16, TPixelFormat::Argb32};
  TRasterView IndexedView{Indexes, 4, 1, 4, TPixelFormat::Indexed8};
  IndexedView.WhiteIndex[0] = IndexedView.WhiteIndex[3] = true;
  struct {
    const char* Name;
    const TRasterView& View;
    TInkRule Rule;
    std::vector<uint8_t> Ink;
  } const Cases[] = {
      {"24 bits not white", RgbView, {}, {0, 1, 1, 1, 1}},
      {"24 bits darker than 200", RgbView, {TInkKind::DarkerThan, 200}, {0, 0, 0, 1, 1}},
      {"24 bits darker than 201", RgbView, {TInkKind::DarkerThan, 201}, {0, 0, 1, 1, 1}},
      {"24 bits darker than 0", RgbView, {TInkKind::DarkerThan, 0}, {0, 0, 0, 0, 0}},
      {"32 bits not white", ArgbView, {}, {0, 1, 0, 1}},
      {"32 bits darker than 128", ArgbView, {TInkKind::DarkerThan, 128}, {0, 1, 0, 0}},
      {"32 bits darker than 254", ArgbView, {TInkKind::DarkerThan, 254}, {0, 1, 0, 1}},
      {"indexed not white", IndexedView, {}, {0, 1, 1, 0}},
      {"indexed darker than 100", IndexedView, {TInkKind::DarkerThan, 100}, {0, 1, 0, 0}},
      {"indexed darker than 101", IndexedView, {TInkKind::DarkerThan, 101}, {0, 1, 1, 0}},
  };
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    std::vector<uint8_t> Ink(Case.Ink.size() + 2, 9);  // the bytes past the row stay
    WriteInk(Case.View, Palette, Case.Rule, Ink.data(), 0);
    EXPECT_EQ(std::vector<uint8_t>(Ink.begin(), Ink.end() - 2), Case.Ink);
    EXPECT_EQ(Ink.back(), 9);
  }
}

// A histogram with these counts of greys, 0 elsewhere.
TGreyHistogram Histogram(std::initializer_list<std::pair<int, uint64_t>> Counts) {
  TGreyHistogram H{};
  for (const auto& [Grey, Count] : Counts) H[Grey] = Count;
  return H;
}

TEST(InkRules, AutomaticSplitsTheGreyHistogramByOtsusMethod) {
  struct {
    const char* Name;
    TGreyHistogram Histogram;
    std::optional<int32_t> Level;
  } const Cases[] = {
      {"black on white: just above black", Histogram({{0, 10}, {255, 90}}), 1},
      {"two greys", Histogram({{60, 5}, {200, 5}}), 61},
      // Two bumps: dark ink around 30, a light background around 220. With nothing between
      // them every split between the bumps is as good, and the lowest is taken.
      {"bimodal", Histogram({{20, 30}, {30, 50}, {40, 30}, {210, 300}, {220, 500}, {230, 300}}),
       41},
      // Edge greys between the bumps go with the ink.
      {"bimodal with edge greys",
       Histogram(
           {{20, 30}, {30, 50}, {40, 30}, {120, 2}, {130, 2}, {210, 300}, {220, 500}, {230, 300}}),
       121},
      {"a single grey", Histogram({{128, 100}}), std::nullopt},
      {"all white", Histogram({{255, 100}}), std::nullopt},
      {"nothing", Histogram({}), std::nullopt},
  };
  for (const auto& Case : Cases) EXPECT_EQ(OtsuLevel(Case.Histogram), Case.Level) << Case.Name;
}

TEST(InkRules, AutomaticHoldsThePapersPeakDown) {
  struct {
    const char* Name;
    TGreyHistogram In, Out;
  } const Cases[] = {
      {"paper down to 8 times the ink's peak", Histogram({{0, 10}, {128, 3}, {255, 1000}}),
       Histogram({{0, 10}, {128, 3}, {255, 80}})},
      // Greys within 32 of the paper's count with it, as a JPEG's noise on white does.
      {"greys near the paper with it", Histogram({{40, 5}, {223, 200}, {250, 90}, {255, 900}}),
       Histogram({{40, 5}, {223, 40}, {250, 40}, {255, 40}})},
      {"a dark paper", Histogram({{20, 900}, {200, 30}}), Histogram({{20, 240}, {200, 30}})},
      {"no grey away from the paper: as it was", Histogram({{230, 7}, {255, 900}}),
       Histogram({{230, 7}, {255, 900}})},
      {"nothing", Histogram({}), Histogram({})},
  };
  for (const auto& Case : Cases) EXPECT_EQ(PaperHeldDown(Case.In), Case.Out) << Case.Name;
}

TEST(InkRules, AutomaticUsesThePictureAndFallsBackToNotWhiteOnAUniformOne) {
  TPalette Palette{};
  // An off-white page (grey 230) with dark ink (grey 40) and a light fringe (grey 180).
  const uint8_t Page[] = {230, 230, 40, 40, 180, 230, 230, 230};
  std::vector<uint8_t> Rgb;
  for (uint8_t G : Page) Rgb.insert(Rgb.end(), {G, G, G});
  const TRasterView View{Rgb.data(), 8, 1, 24, TPixelFormat::Rgb24};
  const TInkRule Resolved = ResolveInkRule({TInkKind::Automatic}, View, Palette);
  EXPECT_EQ(Resolved.Kind, TInkKind::DarkerThan);
  std::vector<uint8_t> Ink(8);
  WriteInk(View, Palette, Resolved, Ink.data(), 8);
  EXPECT_EQ(Ink, (std::vector<uint8_t>{0, 0, 1, 1, 0, 0, 0, 0}));
  // The other rules are what they say.
  EXPECT_EQ(ResolveInkRule({}, View, Palette), TInkRule{});
  EXPECT_EQ(ResolveInkRule({TInkKind::DarkerThan, 7}, View, Palette),
            (TInkRule{TInkKind::DarkerThan, 7}));

  // A uniform grey picture is all ink, as "not white" has it; a white one has none.
  for (const uint8_t G : {uint8_t{128}, uint8_t{255}}) {
    const std::vector<uint8_t> Flat(12, G);
    const TRasterView FlatView{Flat.data(), 2, 2, 6, TPixelFormat::Rgb24};
    EXPECT_EQ(ResolveInkRule({TInkKind::Automatic}, FlatView, Palette), TInkRule{});
    std::vector<uint8_t> FlatInk(4);
    WriteInk(FlatView, Palette, TInkRule{}, FlatInk.data(), 2);
    EXPECT_EQ(FlatInk, std::vector<uint8_t>(4, G == 255 ? 0 : 1)) << int{G};
  }
}

}  // namespace

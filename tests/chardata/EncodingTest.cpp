/*
 * Checks the text forms of patterns and character codes and the white-pixel tests against literal
 * answers, except that the alpha-aware test is compared with a blend formula; no state is shared
 * between tests.
 */
#include <gtest/gtest.h>

#include "Encoding.h"
#include "Raster.h"

namespace {

TEST(PatternsAndCodesAsText, IntToBinWritesTheHighestBitFirst) {
  struct {
    // HighBit indexes the first digit, so the text has HighBit + 1 digits: 256 + 3 with 7 loses
    // bit 8, and -1 with 33 gives 34 ones, the sign filling positions past bit 31.
    int32_t Value, HighBit;
    const char* Digits;
  } const Cases[] = {
      {67, 7, "01000011"},
      {5, 2, "101"},
      {5, 0, "1"},
      {-1, 3, "1111"},
      {1, -1, ""},
      {256 + 3, 7, "00000011"},
      {-1, 33, "1111111111111111111111111111111111"},
  };
  for (const auto& Case : Cases) {
    EXPECT_EQ(IntToBin(Case.Value, Case.HighBit), Case.Digits) << Case.Value << "," << Case.HighBit;
  }
  EXPECT_EQ(ByteToBin(97), "01100001");
  EXPECT_EQ(ByteToBin(0x1C9), "11001001");
}

TEST(PatternsAndCodesAsText, RowsArePaddedToTheWidestPatternWithoutTrailingBlank) {
  struct {
    std::vector<int32_t> Row;
    int32_t MaxX;
    const char* Text;
  } const Cases[] = {
      {{1, 0, 0}, 3, "1 0 0"},       {{1}, 3, "1 0 0"}, {{1, 1}, 1, "1 1"},
      {{0, -7, 12}, 4, "0 -7 12 0"}, {{}, 2, "0 0"},
  };
  // MaxX only pads: {1, 1} with MaxX 1 keeps both cells.
  for (const auto& Case : Cases) EXPECT_EQ(PatternRowText(Case.Row, Case.MaxX), Case.Text);
}

TEST(PatternsAndCodesAsText, CodeLineSpacesTheDigitsAndNamesTheCharacter) {
  EXPECT_EQ(CodeLineText(67, "C"), "0 1 0 0 0 0 1 1 Actual Ch: C");
  EXPECT_EQ(CodeLineText(0, "L"), "0 0 0 0 0 0 0 0 Actual Ch: L");
  EXPECT_EQ(CodeLineText(0xE9, "\xE9"), "1 1 1 0 1 0 0 1 Actual Ch: \xE9");
}

TEST(WhitePixels, OnlyPureWhiteIsWhite) {
  const uint8_t White[] = {255, 255, 255}, NearWhite[] = {254, 255, 255},
                NearWhiteLast[] = {255, 255, 254}, Black[] = {0, 0, 0};
  EXPECT_TRUE(IsWhite(White));
  EXPECT_FALSE(IsWhite(NearWhite));
  EXPECT_FALSE(IsWhite(NearWhiteLast));
  EXPECT_FALSE(IsWhite(Black));
}

// Every channel value under every alpha, in each of the three channels: white over white exactly
// when the channel laid over white by the rounded blend comes out 255.
TEST(WhitePixels, AColourIsWhiteOverWhiteExactlyWhenEachChannelBlendsToPureWhite) {
  for (uint32_t A = 0; A < 256; ++A)
    for (uint32_t V = 0; V < 256; ++V) {
      // Adding 127 rounds to nearest: under alpha 1, value 128 gives 65025 / 255 = 255, while 127
      // gives 65024 / 255 = 254.
      const bool Blended = (V * A + 255 * (255 - A) + 127) / 255 == 255;
      for (const int Shift : {0, 8, 16}) {
        // The other two channels stay at 255, which blends to 255 under every alpha, so V alone
        // decides.
        const uint32_t Argb = A << 24 | (0xFFFFFF & ~(0xFFu << Shift)) | V << Shift;
        ASSERT_EQ(IsWhiteOverWhite(Argb), Blended) << "alpha " << A << ", value " << V;
      }
    }
}

}  // namespace

// The names the window and the history's steps give characters: the code page's character, and
// its code where it has none that shows.
#include <gtest/gtest.h>

#include <QString>
#include <cstdint>
#include <string>

#include "Cp1252.h"

// Codes name their character in the code page; blanks and control characters have only a code.
TEST(CharacterNames, NameTheCodePagesCharacterOrTheCodeAlone) {
  struct {
    uint8_t Code;
    const char16_t* Name;
  } const Cases[] = {
      {'A', u"\"A\" (65)"},
      {0x80, u"\"\u20AC\" (128)"},
      {0xE9, u"\"\u00E9\" (233)"},
      {' ', u"(32)"},
      {0xA0, u"(160)"},
      {0, u"(0)"},
      {0x81, u"(129)"},  // a byte the code page leaves undefined
  };
  for (const auto& Case : Cases) EXPECT_EQ(CharacterName(Case.Code), QString::fromUtf16(Case.Name));
}

// A step names its characters in quotes; a code without a visible character stands apart.
TEST(CharacterNames, StepsQuoteTheirCharacters) {
  struct {
    std::string Codes;
    const char16_t* Quoted;
  } const Cases[] = {
      {"A", u"\"A\""},
      {"i54", u"\"i54\""},
      {"\x80", u"\"\u20AC\""},
      {" ", u"(32)"},
      {"a\xA0"
       "b",
       u"\"a\" (160) \"b\""},
      {std::string("\0\x81", 2), u"(0) (129)"},
  };
  for (const auto& Case : Cases)
    EXPECT_EQ(QuotedCharacters(Case.Codes), QString::fromUtf16(Case.Quoted)) << Case.Codes;
}

#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>
#include <vector>

#include "FileMask.h"

namespace {

struct TMaskCase {
  const char* Mask;
  const char* Name;
  bool Matches;
};

constexpr TMaskCase kMaskCases[] = {
    // Letters a to z in either case; the whole name must match.
    {"*.GIF", "a.gif", true},
    {"*.GIF", "B.Gif", true},
    {"*.GIF", "C.GIF", true},
    {"*.GIF", "d.gif.bak", false},
    {"*.GIF", "e.jpg", false},
    {"*.GIF", ".gif", true},
    {"abc", "abcd", false},
    {"bc", "abc", false},
    {"É.gif", "é.gif", false},  // only a to z fold
    // "*" takes any run, also none, and must backtrack.
    {"*", "", true},
    {"*", "anything at all", true},
    {"a*b*c", "aXbYc", true},
    {"a*b*c", "aXbY", false},
    {"*ab", "aab", true},
    {"*a*a*a", "aaaa", true},
    {"*a*a*a", "aa", false},
    {"a**b", "ab", true},
    // "*.*" is the all-files mask, also for names without a dot.
    {"*.*", "README", true},
    {"*.*", "", true},
    {"*.", "a.", true},
    {"*.", "a", false},
    // "?" takes exactly one character.
    {"?", "", false},
    {"?", "a", true},
    {"??", "a", false},
    {"a?c", "abc", true},
    {"a?c", "ac", false},
    // Sets, ranges, negation.
    {"[abc]", "B", true},
    {"[abc]", "d", false},
    {"[a-f]x", "Dx", true},
    {"[A-Z]", "q", true},
    {"[!a-f]x", "gx", true},
    {"[!a-f]x", "Ax", false},
    {"[0-9][0-9]", "42", true},
    {"[0-9]", "x", false},
    {"[-a]", "-", true},
    {"[[]", "[", true},
    {"a]", "a]", true},
    {"[!!]", "!", false},
    // Set members and ranges are upper-cased like the name: "[A-z]" is "[A-Z]", so the
    // punctuation between "Z" and "a" is not in it, and "[a-Z]" is a valid range.
    {"[A-z]", "q", true},
    {"[A-z]", "Q", true},
    {"[A-z]", "_", false},
    {"[A-z]", "[", false},
    {"[A-z]", "]", false},
    {"[A-z]", "^", false},
    {"[A-z]", "`", false},
    {"[a-Z]", "m", true},
    {"[a-Z]", "M", true},
    {"[a-Z]", "_", false},
    {"[!a-Z]", "_", true},
    {"[_]", "_", true},
    {"[0-z]", "Z", true},
    {"[0-z]", "@", true},
    {"[0-z]", "_", false},
    {"[x]", "X", true},
    // A character is a UTF-8 sequence, or a stray byte of its own.
    {"?.gif", "é.gif", true},
    {"[é]", "é", true},
    {"[ä-ö]", "ö", true},
    {"?", "\xff", true},
    {"??", "\xc3\xa9", false},
    {"*.gif", "\xff\xfe.gif", true},
    {"\xff", "\xff", true},
    {"\xfe", "\xff", false},
};

TEST(FileMask, MatchesNamesByTheMaskRules) {
  for (const TMaskCase& c : kMaskCases) {
    EXPECT_EQ(TFileMask(c.Mask).Matches(c.Name), c.Matches)
        << "mask '" << c.Mask << "', name '" << c.Name << "'";
  }
}

struct TBadMask {
  const char* Mask;
  int Position;  // of the "[" that opens the faulty set, in characters from 1
};

constexpr TBadMask kBadMasks[] = {
    {"[abc", 1},   // the set is never closed
    {"x[", 2},     // a "[" at the very end opens a set that cannot close
    {"*.[gG", 3},  // unclosed after other tokens
    {"[]", 1},     // an empty set would match nothing
    {"[!]", 1},    // a negated empty set as well
    {"[a-]", 1},   // a range without its end
    {"[a-", 1},    // a range cut off by the end of the mask
    {"[z-a]", 1},  // a reversed range would match nothing
    {"[z-A]", 1},  // reversed too once upper-cased: "[Z-A]"
    {"[_-a]", 1},  // "a" is "A" when compared, which comes before "_"
    {"é[x", 2},    // positions count characters, not bytes
    {"[a][b", 4},  // the second set is the faulty one
};

TEST(FileMask, RejectsMalformedMasksWithThePositionOfTheFaultySet) {
  for (const TBadMask& c : kBadMasks) {
    try {
      TFileMask mask(c.Mask);
      ADD_FAILURE() << "accepted '" << c.Mask << "'";
    } catch (const TMaskError& e) {
      EXPECT_EQ(e.Position(), c.Position) << c.Mask;
      EXPECT_EQ(std::string(e.what()), "'" + std::string(c.Mask) + "' is an invalid mask at (" +
                                           std::to_string(c.Position) + ")");
    }
  }
}

// A plain recursive matcher over mask pieces, against which the compiled mask is checked on many
// random masks and names.
struct TPiece {
  const char* Text;
  std::function<bool(char)> One;  // null for "*"
};

char Upper(char c) {
  return (c >= 'a' && c <= 'z') ? char(c - 32) : c;
}

bool ReferenceMatch(const std::vector<const TPiece*>& mask, std::size_t m, const std::string& name,
                    std::size_t n) {
  if (m == mask.size()) return n == name.size();
  if (!mask[m]->One) {
    for (std::size_t k = n; k <= name.size(); ++k)
      if (ReferenceMatch(mask, m + 1, name, k)) return true;
    return false;
  }
  return n < name.size() && mask[m]->One(name[n]) && ReferenceMatch(mask, m + 1, name, n + 1);
}

TEST(FileMask, AgreesWithAPlainMatcherOnRandomMasks) {
  const std::vector<TPiece> pieces = {
      {"*", nullptr},
      {"?", [](char) { return true; }},
      {"a", [](char c) { return Upper(c) == 'A'; }},
      {"B", [](char c) { return Upper(c) == 'B'; }},
      {".", [](char c) { return c == '.'; }},
      {"[ab]", [](char c) { return Upper(c) == 'A' || Upper(c) == 'B'; }},
      {"[!a-c]", [](char c) { return Upper(c) < 'A' || Upper(c) > 'C'; }},
  };
  const std::string nameChars = "aAbBcx.";
  std::mt19937 random(20240611);
  for (int round = 0; round < 20000; ++round) {
    std::vector<const TPiece*> mask(random() % 7);
    std::string text;
    for (auto& piece : mask) {
      piece = &pieces[random() % pieces.size()];
      text += piece->Text;
    }
    std::string name(random() % 9, ' ');
    for (char& c : name) c = nameChars[random() % nameChars.size()];
    const bool expected = text == "*.*" || ReferenceMatch(mask, 0, name, 0);
    ASSERT_EQ(TFileMask(text).Matches(name), expected)
        << "mask '" << text << "', name '" << name << "'";
  }
}

}  // namespace

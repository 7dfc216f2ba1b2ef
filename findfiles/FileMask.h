#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

// Raised for a mask that cannot be compiled. The message reads
// "'<mask>' is an invalid mask at (<position>)"; Position() gives the number alone.
class TMaskError : public std::runtime_error {
 public:
  TMaskError(const std::string& Mask, int Position);
  int Position() const { return FPosition; }

 private:
  int FPosition;
};

// A file-name wildcard mask, compiled once and then tried against many names.
//
//   *      any run of characters, also none
//   ?      exactly one character
//   [set]  one character of the set; "a-f" in a set is a range; a leading "!" negates it
//   other  itself
//
// The letters a to z match in either case: the name and the mask, set members and ranges
// included, are compared in upper case, so "[a-Z]" is the range "[A-Z]".
//
// The whole name must match. "*.*" matches every name, also one without a dot, because it is the
// conventional "all files" mask. Names and masks are UTF-8 where they are valid; a byte that is
// not part of a valid sequence counts as one character of its own, so any name can be matched.
class TFileMask {
 public:
  // Throws TMaskError. The position it reports is the 1-based character position of the "["
  // that opens the faulty set: every malformation is a faulty set, and that is where the user
  // has to look.
  explicit TFileMask(std::string_view Mask);

  bool Matches(std::string_view Name) const;

 private:
  enum class TKind : unsigned char { Literal, AnyOne, AnyRun, Set };
  struct TRange {
    char32_t Lo, Hi;  // upper case
  };
  struct TToken {
    TKind Kind;
    bool Negated = false;
    char32_t Ch = 0;        // Literal, already upper case
    std::size_t First = 0;  // Set: its ranges are FRanges[First, First + Count)
    std::size_t Count = 0;
  };

  template <typename TChars>
  bool MatchChars(const TChars& Name) const;
  bool TokenMatches(const TToken& Token, char32_t Ch) const;

  std::vector<TToken> FTokens;
  std::vector<TRange> FRanges;
  bool FMatchAll = false;
};

// A mask as one search holds it: compiled once when the search begins. A malformed mask keeps
// its error instead, and raises it each time it is tried on a name, so that a search which never
// gets as far as trying it (an empty folder, or every name matched by an earlier mask) does not
// fail.
class TSearchMask {
 public:
  explicit TSearchMask(std::string_view Mask);

  // Throws the mask's TMaskError when it is malformed.
  bool Matches(std::string_view Name) const;

 private:
  std::optional<TFileMask> FMask;
  std::optional<TMaskError> FError;
};

// Whether one of Masks, tried in order, matches Name. A malformed mask raises its TMaskError when
// it is tried, that is when no mask before it matched.
bool MatchesAnyMask(const std::vector<TSearchMask>& Masks, std::string_view Name);

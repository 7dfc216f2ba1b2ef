#include "FileMask.h"

namespace {

// Bytes that are not part of a valid UTF-8 sequence are mapped into the surrogate range, which
// valid UTF-8 never yields, so each such byte is a character of its own that only itself matches.
constexpr char32_t kStrayByteBase = 0xDC00;

// Decodes the character at Text[At] and advances At past it.
char32_t DecodeNext(std::string_view Text, std::size_t& At) {
  const auto Lead = static_cast<unsigned char>(Text[At]);
  if (Lead < 0x80) {
    ++At;
    return Lead;
  }
  int Length = 0;
  char32_t Code = 0;
  char32_t Least = 0;
  if ((Lead & 0xE0) == 0xC0) {
    Length = 2, Code = Lead & 0x1F, Least = 0x80;
  } else if ((Lead & 0xF0) == 0xE0) {
    Length = 3, Code = Lead & 0x0F, Least = 0x800;
  } else if ((Lead & 0xF8) == 0xF0) {
    Length = 4, Code = Lead & 0x07, Least = 0x10000;
  }
  if (Length == 0 || At + Length > Text.size()) {
    ++At;
    return kStrayByteBase + Lead;
  }
  for (int k = 1; k < Length; ++k) {
    const auto Byte = static_cast<unsigned char>(Text[At + k]);
    if ((Byte & 0xC0) != 0x80) {
      ++At;
      return kStrayByteBase + Lead;
    }
    Code = (Code << 6) | (Byte & 0x3F);
  }
  // Overlong forms, surrogates and values past Unicode are not valid UTF-8.
  if (Code < Least || Code > 0x10FFFF || (Code >= 0xD800 && Code <= 0xDFFF)) {
    ++At;
    return kStrayByteBase + Lead;
  }
  At += Length;
  return Code;
}

std::u32string Decode(std::string_view Text) {
  std::u32string Out;
  Out.reserve(Text.size());
  for (std::size_t i = 0; i < Text.size();) Out.push_back(DecodeNext(Text, i));
  return Out;
}

bool IsAscii(std::string_view Text) {
  for (char Ch : Text)
    if (static_cast<unsigned char>(Ch) >= 0x80) return false;
  return true;
}

char32_t Upper(char32_t Ch) {
  return (Ch >= 'a' && Ch <= 'z') ? Ch - ('a' - 'A') : Ch;
}

// A view of an ASCII name as characters, so that the common case needs no decoding.
struct TAsciiChars {
  std::string_view Text;
  std::size_t size() const { return Text.size(); }
  char32_t operator[](std::size_t At) const { return static_cast<unsigned char>(Text[At]); }
};

}  // namespace

TMaskError::TMaskError(const std::string& Mask, int Position)
    : std::runtime_error("'" + Mask + "' is an invalid mask at (" + std::to_string(Position) + ")"),
      FPosition(Position) {}

TFileMask::TFileMask(std::string_view Mask) {
  if (Mask == "*.*") {
    FMatchAll = true;
    return;
  }
  const std::u32string Chars = Decode(Mask);
  const auto Fail = [&](std::size_t At) { throw TMaskError(std::string(Mask), int(At) + 1); };
  for (std::size_t i = 0; i < Chars.size(); ++i) {
    const char32_t Ch = Chars[i];
    if (Ch == '*') {
      if (FTokens.empty() || FTokens.back().Kind != TKind::AnyRun)
        FTokens.push_back({TKind::AnyRun});
    } else if (Ch == '?') {
      FTokens.push_back({TKind::AnyOne});
    } else if (Ch == '[') {
      const std::size_t Open = i;
      TToken Set{TKind::Set};
      Set.First = FRanges.size();
      ++i;
      if (i < Chars.size() && Chars[i] == '!') Set.Negated = true, ++i;
      for (;; ++i) {
        if (i >= Chars.size()) Fail(Open);  // no closing "]"
        if (Chars[i] == ']') break;
        // Members are compared in upper case, like the name, so "[a-Z]" is "[A-Z]" and "[A-z]"
        // holds no punctuation.
        const char32_t Lo = Upper(Chars[i]);
        char32_t Hi = Lo;
        if (i + 1 < Chars.size() && Chars[i + 1] == '-') {
          if (i + 2 >= Chars.size() || Chars[i + 2] == ']') Fail(Open);  // a range without its end
          Hi = Upper(Chars[i + 2]);
          if (Hi < Lo) Fail(Open);  // a reversed range would match nothing
          i += 2;
        }
        FRanges.push_back({Lo, Hi});
      }
      Set.Count = FRanges.size() - Set.First;
      if (Set.Count == 0) Fail(Open);  // an empty set matches nothing
      FTokens.push_back(Set);
    } else {
      FTokens.push_back({TKind::Literal, false, Upper(Ch)});
    }
  }
}

bool TFileMask::TokenMatches(const TToken& Token, char32_t Ch) const {
  switch (Token.Kind) {
    case TKind::Literal:
      return Upper(Ch) == Token.Ch;
    case TKind::AnyOne:
      return true;
    case TKind::Set: {
      const char32_t Up = Upper(Ch);
      bool In = false;
      for (std::size_t k = Token.First; k < Token.First + Token.Count && !In; ++k)
        In = Up >= FRanges[k].Lo && Up <= FRanges[k].Hi;
      return In != Token.Negated;
    }
    case TKind::AnyRun:
      break;
  }
  return false;
}

// Every token but "*" takes exactly one character, so one remembered "*" is enough to backtrack:
// on a mismatch the last "*" takes one more character and the rest is tried again.
template <typename TChars>
bool TFileMask::MatchChars(const TChars& Name) const {
  const std::size_t Count = FTokens.size();
  std::size_t n = 0, t = 0;
  std::size_t StarToken = Count, StarName = 0;
  while (n < Name.size()) {
    if (t < Count && FTokens[t].Kind == TKind::AnyRun) {
      StarToken = t++;
      StarName = n;
    } else if (t < Count && TokenMatches(FTokens[t], Name[n])) {
      ++t, ++n;
    } else if (StarToken < Count) {
      t = StarToken + 1;
      n = ++StarName;
    } else {
      return false;
    }
  }
  while (t < Count && FTokens[t].Kind == TKind::AnyRun) ++t;
  return t == Count;
}

bool TFileMask::Matches(std::string_view Name) const {
  if (FMatchAll) return true;
  if (IsAscii(Name)) return MatchChars(TAsciiChars{Name});
  return MatchChars(Decode(Name));
}

TSearchMask::TSearchMask(std::string_view Mask) {
  try {
    FMask.emplace(Mask);
  } catch (const TMaskError& Error) {
    FError.emplace(Error);
  }
}

bool TSearchMask::Matches(std::string_view Name) const {
  if (FError) throw *FError;
  return FMask->Matches(Name);
}

bool MatchesAnyMask(const std::vector<TSearchMask>& Masks, std::string_view Name) {
  for (const TSearchMask& Mask : Masks)
    if (Mask.Matches(Name)) return true;
  return false;
}

#include "FileMask.h"

namespace {

// Bytes that are not part of a valid UTF-8 sequence are mapped into the surrogate range, which
// valid UTF-8 never yields, so each such byte is a character of its own that only itself matches.
constexpr char32_t kStrayByteBase = 0xDC00;

// Decodes the character at s[i] and advances i past it.
char32_t DecodeNext(std::string_view s, std::size_t& i) {
  const auto b0 = static_cast<unsigned char>(s[i]);
  if (b0 < 0x80) {
    ++i;
    return b0;
  }
  int len = 0;
  char32_t cp = 0;
  char32_t min = 0;
  if ((b0 & 0xE0) == 0xC0) {
    len = 2, cp = b0 & 0x1F, min = 0x80;
  } else if ((b0 & 0xF0) == 0xE0) {
    len = 3, cp = b0 & 0x0F, min = 0x800;
  } else if ((b0 & 0xF8) == 0xF0) {
    len = 4, cp = b0 & 0x07, min = 0x10000;
  }
  if (len == 0 || i + len > s.size()) {
    ++i;
    return kStrayByteBase + b0;
  }
  for (int k = 1; k < len; ++k) {
    const auto b = static_cast<unsigned char>(s[i + k]);
    if ((b & 0xC0) != 0x80) {
      ++i;
      return kStrayByteBase + b0;
    }
    cp = (cp << 6) | (b & 0x3F);
  }
  // Overlong forms, surrogates and values past Unicode are not valid UTF-8.
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
    ++i;
    return kStrayByteBase + b0;
  }
  i += len;
  return cp;
}

std::u32string Decode(std::string_view s) {
  std::u32string out;
  out.reserve(s.size());
  for (std::size_t i = 0; i < s.size();) out.push_back(DecodeNext(s, i));
  return out;
}

bool IsAscii(std::string_view s) {
  for (char c : s)
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  return true;
}

char32_t Upper(char32_t c) {
  return (c >= 'a' && c <= 'z') ? c - ('a' - 'A') : c;
}

// A view of an ASCII name as characters, so that the common case needs no decoding.
struct TAsciiChars {
  std::string_view S;
  std::size_t size() const { return S.size(); }
  char32_t operator[](std::size_t i) const { return static_cast<unsigned char>(S[i]); }
};

}  // namespace

TMaskError::TMaskError(const std::string& mask, int position)
    : std::runtime_error("'" + mask + "' is an invalid mask at (" + std::to_string(position) + ")"),
      FPosition(position) {}

TFileMask::TFileMask(std::string_view mask) {
  if (mask == "*.*") {
    FMatchAll = true;
    return;
  }
  const std::u32string m = Decode(mask);
  const auto fail = [&](std::size_t at) { throw TMaskError(std::string(mask), int(at) + 1); };
  for (std::size_t i = 0; i < m.size(); ++i) {
    const char32_t c = m[i];
    if (c == '*') {
      if (FTokens.empty() || FTokens.back().Kind != TKind::AnyRun)
        FTokens.push_back({TKind::AnyRun});
    } else if (c == '?') {
      FTokens.push_back({TKind::AnyOne});
    } else if (c == '[') {
      const std::size_t open = i;
      TToken set{TKind::Set};
      set.First = FRanges.size();
      ++i;
      if (i < m.size() && m[i] == '!') set.Negated = true, ++i;
      for (;; ++i) {
        if (i >= m.size()) fail(open);  // no closing "]"
        if (m[i] == ']') break;
        // Members are compared in upper case, like the name, so "[a-Z]" is "[A-Z]" and "[A-z]"
        // holds no punctuation.
        const char32_t lo = Upper(m[i]);
        char32_t hi = lo;
        if (i + 1 < m.size() && m[i + 1] == '-') {
          if (i + 2 >= m.size() || m[i + 2] == ']') fail(open);  // a range without its end
          hi = Upper(m[i + 2]);
          if (hi < lo) fail(open);  // a reversed range would match nothing
          i += 2;
        }
        FRanges.push_back({lo, hi});
      }
      set.Count = FRanges.size() - set.First;
      if (set.Count == 0) fail(open);  // an empty set matches nothing
      FTokens.push_back(set);
    } else {
      FTokens.push_back({TKind::Literal, false, Upper(c)});
    }
  }
}

bool TFileMask::TokenMatches(const TToken& t, char32_t c) const {
  switch (t.Kind) {
    case TKind::Literal:
      return Upper(c) == t.Ch;
    case TKind::AnyOne:
      return true;
    case TKind::Set: {
      const char32_t upper = Upper(c);
      bool in = false;
      for (std::size_t k = t.First; k < t.First + t.Count && !in; ++k)
        in = upper >= FRanges[k].Lo && upper <= FRanges[k].Hi;
      return in != t.Negated;
    }
    case TKind::AnyRun:
      break;
  }
  return false;
}

// Every token but "*" takes exactly one character, so one remembered "*" is enough to backtrack:
// on a mismatch the last "*" takes one more character and the rest is tried again.
template <typename TChars>
bool TFileMask::MatchChars(const TChars& name) const {
  const std::size_t count = FTokens.size();
  std::size_t n = 0, t = 0;
  std::size_t starToken = count, starName = 0;
  while (n < name.size()) {
    if (t < count && FTokens[t].Kind == TKind::AnyRun) {
      starToken = t++;
      starName = n;
    } else if (t < count && TokenMatches(FTokens[t], name[n])) {
      ++t, ++n;
    } else if (starToken < count) {
      t = starToken + 1;
      n = ++starName;
    } else {
      return false;
    }
  }
  while (t < count && FTokens[t].Kind == TKind::AnyRun) ++t;
  return t == count;
}

bool TFileMask::Matches(std::string_view name) const {
  if (FMatchAll) return true;
  if (IsAscii(name)) return MatchChars(TAsciiChars{name});
  return MatchChars(Decode(name));
}

TSearchMask::TSearchMask(std::string_view mask) {
  try {
    FMask.emplace(mask);
  } catch (const TMaskError& e) {
    FError.emplace(e);
  }
}

bool TSearchMask::Matches(std::string_view name) const {
  if (FError) throw *FError;
  return FMask->Matches(name);
}

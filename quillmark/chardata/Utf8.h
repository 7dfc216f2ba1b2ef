#pragma once
// Reading UTF-8 text one character at a time.

#include <cstddef>
#include <string_view>

// The code point at the start of Text and its length in bytes; length 0 when Text does not
// start with well-formed UTF-8 (overlong forms, surrogates and code points past U+10FFFF are
// not).
struct TDecoded {
  char32_t Code = 0;
  size_t Length = 0;
};

inline TDecoded DecodeUtf8(std::string_view Text) {
  if (Text.empty()) return {};
  const auto Byte = [&](size_t I) { return static_cast<unsigned char>(Text[I]); };
  const unsigned char Lead = Byte(0);
  if (Lead < 0x80) return {Lead, 1};
  size_t Length = 0;
  char32_t Code = 0, Least = 0;
  if ((Lead & 0xE0) == 0xC0) {
    Length = 2, Code = Lead & 0x1F, Least = 0x80;
  } else if ((Lead & 0xF0) == 0xE0) {
    Length = 3, Code = Lead & 0x0F, Least = 0x800;
  } else if ((Lead & 0xF8) == 0xF0) {
    Length = 4, Code = Lead & 0x07, Least = 0x10000;
  } else {
    return {};
  }
  if (Text.size() < Length) return {};
  for (size_t I = 1; I < Length; ++I) {
    if ((Byte(I) & 0xC0) != 0x80) return {};
    Code = Code << 6 | (Byte(I) & 0x3F);
  }
  if (Code < Least || Code > 0x10FFFF || (Code >= 0xD800 && Code <= 0xDFFF)) return {};
  return {Code, Length};
}

// The number of characters in Text; a byte that is not UTF-8 counts as one.
inline size_t CountCharacters(std::string_view Text) {
  size_t Count = 0;
  for (size_t At = 0; At < Text.size(); ++Count) {
    const size_t Length = DecodeUtf8(Text.substr(At)).Length;
    At += Length ? Length : 1;
  }
  return Count;
}

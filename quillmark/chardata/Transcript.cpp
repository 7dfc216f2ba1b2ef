#include "Transcript.h"

#include <algorithm>

#include "Utf8.h"

namespace {

// The blanks a line of text separates words with: the C blanks, next line, no-break space and
// Unicode's space, line and paragraph separators.
bool IsBlank(char32_t Code) {
  switch (Code) {
    case U'\t':
    case U'\n':
    case U'\v':
    case U'\f':
    case U'\r':
    case U' ':
    case 0x85:
    case 0xA0:
    case 0x1680:
    case 0x2028:
    case 0x2029:
    case 0x202F:
    case 0x205F:
    case 0x3000:
      return true;
    default:
      return Code >= 0x2000 && Code <= 0x200A;
  }
}

TTranscript Refused(int Column, std::string What) {
  TTranscript Result;
  Result.Error = TTranscriptError{Column, What};
  return Result;
}

std::string InColumn(const char* What, int Column) {
  return std::string(What) + " in column " + std::to_string(Column);
}

}  // namespace

bool IsJoined(const TTranscriptItem& Item) {
  return CountCharacters(Item.Text) > 1;
}

TTranscript ParseTranscript(std::string_view Line) {
  TTranscript Result;
  size_t At = 0;
  int Column = 1;
  // The character at At, or an error for bytes that are not UTF-8.
  const auto Next = [&](TDecoded& Char) {
    Char = DecodeUtf8(Line.substr(At));
    return Char.Length != 0;
  };
  TDecoded Char;
  while (At < Line.size()) {
    if (!Next(Char)) return Refused(Column, InColumn("A byte that is not UTF-8", Column));
    const int Start = Column;
    const std::string_view Text = Line.substr(At, Char.Length);
    At += Char.Length, ++Column;
    if (IsBlank(Char.Code)) continue;
    if (Char.Code == U'_') {
      Result.Items.push_back({"", Start});
    } else if (Char.Code == U']') {
      return Refused(
          Start, InColumn("The ]", Start) + " has no [ before it; the character ] is written []]");
    } else if (Char.Code != U'[') {
      Result.Items.push_back({std::string(Text), Start});
    } else {
      // Everything up to the first ] is the glyph's text; "[]]" is the one way to write ].
      const size_t Open = At;
      if (Line.substr(At, 2) == "]]") {
        Result.Items.push_back({"]", Start});
        At += 2, Column += 2;
        continue;
      }
      for (;;) {
        if (At == Line.size())
          return Refused(Start, InColumn("The [", Start) + " has no ] after it");
        if (!Next(Char)) return Refused(Column, InColumn("A byte that is not UTF-8", Column));
        if (Char.Code == U']') break;
        if (IsBlank(Char.Code)) {
          return Refused(Column, InColumn("A blank", Column) +
                                     " lies inside brackets; one glyph's characters are "
                                     "written without blanks");
        }
        At += Char.Length, ++Column;
      }
      if (At == Open) {
        return Refused(Start, InColumn("The []", Start) +
                                  " holds no character; the character ] is written []]");
      }
      Result.Items.push_back({std::string(Line.substr(Open, At - Open)), Start});
      ++At, ++Column;
    }
  }
  return Result;
}

TTranscriptMapping MapTranscript(std::span<const TTranscriptItem> Items,
                                 std::span<const TGlyph> Glyphs, std::optional<size_t> First) {
  TTranscriptMapping Mapping;
  const size_t Start = First ? std::min(*First, Glyphs.size()) : Glyphs.size();
  const size_t Placed = std::min(Items.size(), Glyphs.size() - Start);
  Mapping.Unplaced = Items.size() - Placed;
  const auto SameLine = [&](size_t A, size_t B) {
    return Glyphs[A].LineTop == Glyphs[B].LineTop && Glyphs[A].LineBottom == Glyphs[B].LineBottom;
  };
  for (size_t K = 0; K < Placed;) {
    // The placed glyphs of one text line are judged together.
    size_t End = K + 1;
    while (End < Placed && SameLine(Start + End, Start + K)) ++End;
    std::vector<TTypedGlyph> Line;
    for (size_t J = K; J < End; ++J) {
      const TRect& Box = Glyphs[Start + J].Box;
      Line.push_back({Box.Right - Box.Left + 1, Items[J].Text});
    }
    const std::vector<TWidthCheck> Checks = CheckWidths(Line);
    for (size_t J = K; J < End; ++J) Mapping.Placed.push_back({J, Start + J, Checks[J - K]});
    K = End;
  }
  if (Start < Glyphs.size()) {
    const size_t Last = Placed ? Start + Placed - 1 : Start;
    for (size_t G = Placed ? Last + 1 : Start; G < Glyphs.size() && SameLine(G, Last); ++G)
      Mapping.LeftOver.push_back(G);
  }
  return Mapping;
}

#pragma once
// A line of Ctrl + T: the characters of consecutive glyphs as the user types them, and where
// each one lands.
//
// Each character of the line labels one glyph, in reading order, except:
//   a blank (space, tab, no-break space, ...)  skipped, as between words;
//   _                                          the glyph gets no label;
//   [text]                                     the glyph gets all of text, a joined pair or a
//                                              ligature: [rn], [fi]. Inside the brackets every
//                                              character stands for itself, so the marks are
//                                              written [_], [[] and []] for glyphs _, [ and ].
// A [ without its ], an empty [], a blank inside brackets and a ] outside them are errors: the
// line is refused as a whole, with the column of the fault.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "GlyphWidths.h"
#include "Glyphs.h"

struct TTranscriptItem {
  std::string Text;  // UTF-8; empty for "_"
  int Column = 0;    // where the item begins in the line, in characters from 1
  friend bool operator==(const TTranscriptItem&, const TTranscriptItem&) = default;
};

// "_": the item's glyph gets no label.
inline bool IsSkip(const TTranscriptItem& Item) {
  return Item.Text.empty();
}
// More than one character, from brackets: the label is kept with the page's labels, but it
// never reaches the character table.
bool IsJoined(const TTranscriptItem& Item);

struct TTranscriptError {
  int Column = 0;       // in characters from 1
  std::string Message;  // a whole sentence that names the column
  friend bool operator==(const TTranscriptError&, const TTranscriptError&) = default;
};

struct TTranscript {
  std::vector<TTranscriptItem> Items;     // one per glyph, in order; none after an error
  std::optional<TTranscriptError> Error;  // the first fault of the line
};

// The items of Line, UTF-8 (bytes that are not are an error, too).
TTranscript ParseTranscript(std::string_view Line);

// Item k of a transcript on glyph First + k.
struct TPlacement {
  size_t Item = 0;
  size_t Glyph = 0;
  TWidthCheck Width = TWidthCheck::Ok;  // judged among the placed glyphs of its text line
  friend bool operator==(const TPlacement&, const TPlacement&) = default;
};

struct TTranscriptMapping {
  std::vector<TPlacement> Placed;  // every item that has a glyph, "_" included, in order
  // Items past the last glyph; a line with any is refused, as more characters than glyphs.
  size_t Unplaced = 0;
  // The glyphs of the last placed glyph's text line after it (of First's line when no item
  // was placed): what the line leaves unlabelled there.
  std::vector<size_t> LeftOver;
};

// Lays Items onto Glyphs (in reading order) from glyph First on; no First, or one past the
// end, places nothing. Glyphs share a text line when their line spans are the same.
TTranscriptMapping MapTranscript(std::span<const TTranscriptItem> Items,
                                 std::span<const TGlyph> Glyphs, std::optional<size_t> First);

#pragma once
// The labelled samples known in a run, for suggestions and mislabel marks: the labels of every
// page whose picture was open at some time in this run, and the table's patterns.
//
// A label's ink can only be read while its picture is open, so each page's labels are noted
// then, by rectangle and text; a label that leaves its page (Remove label, an undo) stops
// counting and counts again when it comes back.

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <tuple>

#include "CharacterDocument.h"
#include "Raster.h"
#include "Samples.h"

class TRunSamples {
 public:
  // Notes the ink of the labels of the document's open page, read from Raster, that
  // picture's working raster; nothing without an open page.
  void NoteOpenPage(const TCharacterDocument& Document, const TRasterView& Raster);

  // Every sample as the document stands: the labels noted, page by page, then the table's
  // patterns in code order. Gathered again only when the labels, the table or the notes
  // changed since the last time.
  struct TIndex {
    TSampleIndex Samples;
    std::array<std::optional<size_t>, 256> OfCode;  // each table pattern's sample
  };
  const TIndex& Index(const TCharacterDocument& Document) const;

  // The nearest sample to Ink, when one is close enough (see TSampleIndex::Suggest).
  std::optional<TSuggestion> Suggest(const TCharacterDocument& Document,
                                     const TInkPattern& Ink) const;
  // For each table pattern that its neighbours say carries another character, that
  // character (UTF-8).
  std::map<uint8_t, std::string> LikelyMislabels(const TCharacterDocument& Document) const;

 private:
  using TKey = std::tuple<int32_t, int32_t, int32_t, int32_t, std::string>;
  // std::less<> finds a label's shape by a key that refers to its text, without a copy.
  std::map<std::filesystem::path, std::map<TKey, TShape, std::less<>>> FShapes;

  // What the index was gathered from: each page's labels and the table's patterns.
  struct TGathered {
    std::vector<std::pair<std::filesystem::path, std::vector<TLabel>>> Labels;
    std::array<TArea, 256> Patterns;  // an empty area for an unused slot
    bool Matches(const TCharacterDocument& Document) const;
  };
  mutable std::optional<TGathered> FGathered;  // none after a note
  mutable TIndex FIndex;
};

#include "TrainingSet.h"

#include "Boundary.h"
#include "Encoding.h"
#include "SafeFile.h"

namespace {
constexpr std::string_view kLineEnd = "\r\n";
}  // namespace

void WriteTrainingSet(TCharacterTable& Table, const std::filesystem::path& Folder) {
  const int32_t MaxX = Table.FMaxX;
  const int32_t MaxY = Table.FMaxY;
  TSafeFile Measures(Folder / kMeasuresName);
  TSafeFile Training(Folder / kTrainingName);
  const int32_t Used = Table.UsedCount();
  // Line 2 tells a reader how many blocks follow. CharCount may be larger (a store with a
  // repeated code or a cut record), so the blocks are counted instead.
  Training.Write(HeaderText(MaxX, MaxY) + std::string(kLineEnd) + std::to_string(Used) +
                 std::string(kLineEnd));
  Measures.Write(std::to_string(Used) + std::string(kLineEnd));

  const std::vector<int32_t> FillerRow(static_cast<size_t>(MaxX), 0);
  const std::string Filler = PatternRowText(FillerRow, MaxX) + std::string(kLineEnd);
  int32_t Ordinal = 0;
  std::string Lines;
  for (int Code = 0; Code < 256; ++Code) {
    TDynamicData& Slot = Table.FCharacters[Code];
    if (!Slot.Used) continue;
    const std::string Character(1, static_cast<char>(Code));
    const int32_t Width = Slot.Area.Width();
    const int32_t Height = Slot.Area.Height();
    Lines.clear();
    for (int32_t r = 0; r < Height; ++r) {
      Lines += PatternRowText(Slot.Area[r], MaxX);
      Lines += kLineEnd;
    }
    for (int32_t r = Height; r < MaxY; ++r) Lines += Filler;
    Lines += CodeLineText(Ordinal, Character);
    Lines += kLineEnd;
    Training.Write(Lines);

    // The tracer writes its normalised shape back into the table's own pattern.
    TBoundary Tracer(Slot.Area, MaxX + 1);
    Tracer.FindBoundary();
    const int32_t Components = Tracer.CountComponents();
    const int32_t Pixels = Tracer.CountPixels();
    Measures.Write(std::to_string(Height) + ' ' + std::to_string(Width) + ' ' +
                   std::to_string(Components) + ' ' + std::to_string(Pixels) + ' ' +
                   std::to_string(Tracer.LastColumn()) + ' ' + std::to_string(Tracer.LastRow()) +
                   ' ' + std::to_string(Code) + " \"" + Character + "\"\r\n");
    ++Ordinal;
  }
  Measures.Close();
  Training.Close();
  // NEURAL.TXT, the file the training program reads, is replaced first: a failure there
  // leaves both text files as they were, a failure after it leaves only ROWCOL.TXT behind.
  Training.Replace();
  Measures.Replace();
}

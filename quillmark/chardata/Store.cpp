#include "Store.h"

#include <fstream>
#include <string>
#include <vector>

#include "SafeFile.h"

namespace {

constexpr int64_t kHeadBytes = 9;
// No picture is wider or higher than this, so a larger record is not one we wrote.
constexpr int64_t kMaxPictureSide = 65535;
// A record cut short still fills its slot at the size its head gives, but only up to this many
// cells: a few damaged bytes must not claim gigabytes.
constexpr int64_t kMaxCutCells = int64_t{1} << 24;

int32_t ReadInt32(const unsigned char* Bytes) {
  return static_cast<int32_t>(
      static_cast<uint32_t>(Bytes[0]) | static_cast<uint32_t>(Bytes[1]) << 8 |
      static_cast<uint32_t>(Bytes[2]) << 16 | static_cast<uint32_t>(Bytes[3]) << 24);
}

void AppendInt32(std::string& Out, int32_t Value) {
  const auto Bits = static_cast<uint32_t>(Value);
  for (int Shift = 0; Shift < 32; Shift += 8) Out += static_cast<char>((Bits >> Shift) & 255);
}

}  // namespace

void ReadStore(TCharacterTable& Table, const std::filesystem::path& Folder) try {
  const std::filesystem::path File = Folder / kStoreName;
  // A folder, or anything else that is no plain file, is a store that cannot be opened.
  std::error_code Error;
  if (!std::filesystem::is_regular_file(File, Error)) return;
  std::ifstream In(File, std::ios::binary);
  if (!In) return;
  In.seekg(0, std::ios::end);
  const int64_t Size = In.tellg();
  In.seekg(0);
  if (Size <= 0) return;

  int64_t Position = 0;
  std::vector<unsigned char> Cells;
  while (Position < Size) {
    ++Table.FCharCount;  // counted before anything of the record is read
    unsigned char Head[kHeadBytes];
    if (Size - Position < kHeadBytes || !In.read(reinterpret_cast<char*>(Head), kHeadBytes)) {
      return;
    }
    Position += kHeadBytes;
    const uint8_t Code = Head[0];
    const int32_t Width = ReadInt32(Head + 1);
    const int32_t Height = ReadInt32(Head + 5);
    if (Width < 0 || Height < 0) return;
    const int64_t CellCount = int64_t{Width} * Height;
    const bool Complete = CellCount <= (Size - Position) / 4;
    if (CellCount == 0) continue;  // a slot without rows or columns could not be written back
    if (!Complete &&
        (Width > kMaxPictureSide || Height > kMaxPictureSide || CellCount > kMaxCutCells)) {
      return;  // a size that cannot be allocated
    }

    TArea& Pattern = Table.Fill(Code, Height, Width);
    if (!Complete) return;  // cut short: the slot keeps its sized cells

    Cells.resize(static_cast<size_t>(CellCount) * 4);
    if (!In.read(reinterpret_cast<char*>(Cells.data()),
                 static_cast<std::streamsize>(Cells.size()))) {
      return;
    }
    Position += static_cast<int64_t>(Cells.size());
    const auto Target = Pattern.Cells();
    for (size_t i = 0; i < Target.size(); ++i) Target[i] = ReadInt32(Cells.data() + 4 * i);
  }
} catch (...) {
  // A damaged store ends the load quietly; what was read completely stays.
}

void WriteStore(const TCharacterTable& Table, const std::filesystem::path& Folder) {
  TSafeFile Out(Folder / kStoreName);
  std::string Record;
  for (int Code = 0; Code < 256; ++Code) {
    const TDynamicData& Slot = Table.FCharacters[Code];
    if (!Slot.Used) continue;
    Record.clear();
    Record += static_cast<char>(Code);
    AppendInt32(Record, Slot.Area.Width());
    AppendInt32(Record, Slot.Area.Height());
    for (int32_t Cell : Slot.Area.Cells()) AppendInt32(Record, Cell);
    Out.Write(Record);
  }
  Out.Close();
  Out.Replace();
}

#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>

// The attribute kinds; a member's value is also its bit position in TSearchSpec and in
// TSearchRec::Attr.
enum TSearchAttr : int {
  faReadOnly,
  faHidden,
  faSysFile,
  faVolumeID,
  faDirectory,
  faArchive,
  faAnyFile
};

class TSearchSpec {
 public:
  TSearchSpec() = default;
  TSearchSpec(std::initializer_list<TSearchAttr> Members) {
    for (TSearchAttr Member : Members) FBits |= Bit(Member);
  }
  static TSearchSpec All() { return FromBits(0x7F); }
  static TSearchSpec FromBits(std::uint8_t Value) {
    TSearchSpec Set;
    Set.FBits = Value & 0x7F;
    return Set;
  }

  bool Contains(TSearchAttr Member) const { return (FBits & Bit(Member)) != 0; }
  bool Empty() const { return FBits == 0; }
  std::uint8_t Bits() const { return FBits; }
  friend bool operator==(TSearchSpec, TSearchSpec) = default;

 private:
  static std::uint8_t Bit(TSearchAttr Member) { return std::uint8_t(1u << Member); }
  std::uint8_t FBits = 0;
};

// One directory entry.
struct TSearchRec {
  // Attr bit for an entry that is a symbolic link; such a link to a folder is also faDirectory.
  static constexpr int SymLinkAttr = 1 << 7;

  std::string Name;       // the entry's name without its folder, as raw bytes
  int Attr = 0;           // bits 1 << TSearchAttr, plus SymLinkAttr
  std::int64_t Size = 0;  // bytes
  std::int64_t Time = 0;  // modification time, seconds since 1970-01-01 UTC

  bool Has(TSearchAttr Kind) const { return (Attr & (1 << Kind)) != 0; }
  bool IsDirectory() const { return Has(faDirectory); }
  bool IsSymLink() const { return (Attr & SymLinkAttr) != 0; }
};

// Feeds arbitrary bytes to the learner file reader: it must take them or refuse them with a
// tLearnerFileError, never crash, leak or allocate without bound. Whatever it takes must be
// written back to the very same bytes, and be a state that a trainer restores and saves alike.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "LearnerFile.h"
#include "Trainer.h"

namespace {

constexpr std::size_t kChecksumSize = 8;

// FNV-1a, 64 bits, as the file's last field holds it.
std::uint64_t Checksum(const std::string& bytes, std::size_t size) {
  std::uint64_t hash = 0xcbf29ce484222325ull;
  for (std::size_t i = 0; i < size; ++i) {
    hash ^= static_cast<unsigned char>(bytes[i]);
    hash *= 0x100000001b3ull;
  }
  return hash;
}

[[noreturn]] void Finding(const char* what) {
  std::fprintf(stderr, "learner file fuzz: %s\n", what);
  std::abort();
}

void Read(const std::string& bytes) {
  tLearnerState state;
  try {
    state = DecodeLearner(bytes, "fuzz.mvl");
  } catch (const tLearnerFileError&) {
    return;
  }
  if (EncodeLearner(state) != bytes) Finding("a file that was taken is written back otherwise");
  tTrainerView view;
  tTrainer trainer(view);
  trainer.Restore(state);
  if (EncodeLearner(trainer.Snapshot()) != bytes)
    Finding("a restored trainer saves another file than the one it was restored from");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string bytes(reinterpret_cast<const char*>(data), size);
  Read(bytes);
  // The checksum turns away nearly every changed file before its fields are read; the same bytes
  // with the checksum made to hold reach every check behind it.
  if (bytes.size() >= kChecksumSize) {
    const std::size_t end = bytes.size() - kChecksumSize;
    const std::uint64_t sum = Checksum(bytes, end);
    for (std::size_t i = 0; i < kChecksumSize; ++i)
      bytes[end + i] = static_cast<char>(sum >> (8 * i) & 0xff);
    Read(bytes);
  }
  return 0;
}

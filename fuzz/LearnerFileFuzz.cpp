// Feeds arbitrary bytes to the learner file reader: it must take them or refuse them with a
// tLearnerFileError, never crash, leak, hang or allocate without bound. Whatever it takes must be
// written back to the very same bytes, be a state that a trainer restores and saves alike, and
// run on for 1,000 cycles to a state whose file is taken again.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "LearnerFile.h"
#include "Trainer.h"

namespace {

constexpr std::size_t kChecksumSize = 8;
constexpr int kCyclesRun = 1000;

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
  // A file of the version written now is written back to its bytes; an older one to a file
  // that reads as the same state.
  const std::string written = EncodeLearner(state);
  if (bytes.compare(16, 4, written, 16, 4) == 0
          ? written != bytes
          : EncodeLearner(DecodeLearner(written, "")) != written)
    Finding("a file that was taken is written back otherwise");
  tTrainerView view;
  tTrainer trainer(view);
  trainer.Restore(state);
  if (EncodeLearner(trainer.Snapshot()) != written)
    Finding("a restored trainer saves another file than the one it was restored from");
  // Whatever is taken runs on, and what it then saves is taken again.
  for (int cycle = 0; cycle < kCyclesRun; ++cycle) trainer.RunCycle();
  try {
    DecodeLearner(EncodeLearner(trainer.Snapshot()), "fuzz.mvl, run on");
  } catch (const tLearnerFileError& error) {
    std::fprintf(stderr, "%s\n", error.what());
    Finding("a learner that was taken and ran on saves a file that is refused");
  }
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

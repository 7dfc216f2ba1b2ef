// Times an unthreaded recursive search for "*.GIF" against GNU find over the same generated tree,
// both warm, and prints the figures as "name: value" lines.
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QCoreApplication>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "FindFiles.h"

// Builds a throwaway folder tree, runs both searches once to compare their match counts with the
// number of files planted to match, then times them in turns and reports medians. The helpers
// throw on failure and main catches, so the tree is removed either way. Paths are joined by plain
// concatenation, so each folder string, the root included, ends with a slash.
extern char** environ;

namespace {

// 20 x 20 x 10 folders, 24 files in each of the 4000 deepest: 100,420 entries, 4000 of them GIFs.
constexpr int kTop = 20, kMiddle = 20, kLeaf = 10, kFilesPerLeaf = 24;
constexpr int kRuns = 5;

std::size_t MakeTree(const std::string& root) {
  std::size_t gifs = 0;
  const char* gifNames[] = {"pic.gif", "Pic.GIF", "scan.Gif"};
  for (int a = 0; a < kTop; ++a) {
    const std::string da = root + "d" + std::to_string(a) + "/";
    mkdir(da.c_str(), 0755);
    for (int b = 0; b < kMiddle; ++b) {
      const std::string db = da + "e" + std::to_string(b) + "/";
      mkdir(db.c_str(), 0755);
      for (int c = 0; c < kLeaf; ++c) {
        const std::string dc = db + "f" + std::to_string(c) + "/";
        mkdir(dc.c_str(), 0755);
        for (int f = 0; f < kFilesPerLeaf; ++f) {
          std::string name = "file_" + std::to_string(f) + ".dat";
          if (f == 0) {
            // The spellings rotate, so a search that minds case falls short of the expected count:
            // folders 1, 1, 0 give index 2, scan.Gif.
            name = gifNames[(a + b + c) % 3];
            ++gifs;
          } else if (f == 1) {
            // Holds .gif but does not end in it, so a mask matched against part of the name would
            // count too many.
            name = "note.gif.bak";
          }
          const int fd = open((dc + name).c_str(), O_CREAT | O_WRONLY, 0644);
          // The mkdir results are not checked above; a folder that could not be made shows up
          // here, as open fails.
          if (fd < 0) throw std::runtime_error("cannot create " + dc + name);
          close(fd);
        }
      }
    }
  }
  return gifs;
}

double Milliseconds(const std::function<void()>& run) {
  const auto start = std::chrono::steady_clock::now();
  run();
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
      .count();
}

// Sorts its own copy; v must not be empty. Five values give index 2, the third smallest.
double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

void RunFind(const std::string& root) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  const char* argv[] = {"find", root.c_str(), "-iname", "*.gif", nullptr};
  pid_t pid = 0;
  const int rc = posix_spawnp(&pid, "find", &actions, nullptr, const_cast<char**>(argv), environ);
  posix_spawn_file_actions_destroy(&actions);
  int status = 0;
  // posix_spawnp returns its error number, so waitpid runs only when a child exists; death by a
  // signal or a non-zero exit also counts as failure.
  if (rc != 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status))
    throw std::runtime_error("find failed");
}

std::size_t CountFindMatches(const std::string& root) {
  const std::string command = "find '" + root + "' -iname '*.gif' | wc -l";
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) throw std::runtime_error("cannot run find");
  unsigned long count = 0;
  if (fscanf(pipe, "%lu", &count) != 1) count = 0;
  pclose(pipe);
  return count;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  std::string root = std::filesystem::temp_directory_path() / "bench_findfiles-XXXXXX";
  // mkdtemp rewrites the X's in place and needs them at the very end, so the slash is added only
  // afterwards.
  if (!mkdtemp(root.data())) {
    std::perror("mkdtemp");
    return 1;
  }
  root += "/";
  int result = 0;
  try {
    const std::size_t gifs = MakeTree(root);

    TFindFiles finder;
    finder.SetFilter({"*.GIF"});
    finder.SetSearchPaths({root});
    finder.SetRecursive(true);

    // Warm both up, and check that they agree on what they find.
    finder.Execute();
    const std::size_t byFind = CountFindMatches(root);
    if (finder.FoundFiles().size() != gifs || byFind != gifs)
      throw std::runtime_error("finder found " + std::to_string(finder.FoundFiles().size()) +
                               ", find " + std::to_string(byFind) + ", expected " +
                               std::to_string(gifs));

    // Alternating runs share whatever the machine is doing meanwhile.
    std::vector<double> finderMs, findMs;
    for (int i = 0; i < kRuns; ++i) {
      finderMs.push_back(Milliseconds([&] { finder.Execute(); }));
      findMs.push_back(Milliseconds([&] { RunFind(root); }));
    }
    const double ours = Median(finderMs), theirs = Median(findMs);
    // From the inside out, each folder counting itself: 25 per leaf, 251 per middle, 5021 per top,
    // 100420 in all; the root is left out.
    std::printf("entries: %d\n", kTop * (1 + kMiddle * (1 + kLeaf * (1 + kFilesPerLeaf))));
    std::printf("finder_ms: %.1f\n", ours);
    std::printf("find_ms: %.1f\n", theirs);
    std::printf("finder_vs_find: %.2f\n", ours / theirs);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "bench_findfiles: %s\n", e.what());
    result = 1;
  }
  std::error_code ignored;
  // Reports a failed removal through the error code instead of throwing, so cleanup does not
  // change the result.
  std::filesystem::remove_all(root, ignored);
  return result;
}

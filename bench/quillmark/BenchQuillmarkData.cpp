// Times the boundary tracer against its plain form and the store and export over a full
// table, then prints the figures as "name: value" lines.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <string>

#include "Boundary.h"
#include "CharTable.h"
#include "PlainBoundary.h"
#include "Save.h"
#include "Store.h"

namespace {

TArea AllInk(int32_t N) {
  TArea Area(N, N);
  for (int32_t& Cell : Area.Cells()) Cell = 1;
  return Area;
}

void BM_Tracer(benchmark::State& State) {
  const TArea Pattern = AllInk(static_cast<int32_t>(State.range(0)));
  for (auto _ : State) {
    TArea Caller = Pattern.Clone();
    TBoundary Tracer(Caller, Caller.Width() + 1);
    Tracer.FindBoundary();
    benchmark::DoNotOptimize(Tracer.CountComponents() + Tracer.CountPixels());
  }
}
BENCHMARK(BM_Tracer)->Arg(200)->Arg(1000)->Arg(2000)->Unit(benchmark::kMillisecond);

void BM_PlainTracer(benchmark::State& State) {
  const TArea Pattern = AllInk(static_cast<int32_t>(State.range(0)));
  for (auto _ : State) {
    TArea Caller = Pattern.Clone();
    TPlainBoundary Tracer(Caller, Caller.Width() + 1);
    Tracer.FindBoundary();
    benchmark::DoNotOptimize(Tracer.CountComponents() + Tracer.CountPixels());
  }
}
BENCHMARK(BM_PlainTracer)->Arg(200)->Iterations(1)->Unit(benchmark::kMillisecond);

// A store of all 256 codes, each a 64 x 64 pattern of random ink.
std::filesystem::path FullStoreFolder() {
  static const std::filesystem::path Folder = [] {
    auto Path =
        std::filesystem::temp_directory_path() / ("qm_bench_store_" + std::to_string(::getpid()));
    std::filesystem::create_directories(Path);
    std::mt19937 Random(5);
    std::string Bytes;
    for (int Code = 0; Code < 256; ++Code) {
      Bytes += static_cast<char>(Code);
      Bytes += std::string("\x40\0\0\0\x40\0\0\0", 8);
      for (int i = 0; i < 64 * 64; ++i)
        Bytes += std::string(Random() % 2 ? "\1\0\0\0" : "\0\0\0\0", 4);
    }
    std::ofstream(Path / "NEURAL.DAT", std::ios::binary) << Bytes;
    return Path;
  }();
  return Folder;
}

void BM_Load(benchmark::State& State) {
  const auto Folder = FullStoreFolder();
  for (auto _ : State) {
    TCharacterTable Table;
    ReadStore(Table, Folder);
    benchmark::DoNotOptimize(Table.ShowAssignedCharacters());
  }
}
BENCHMARK(BM_Load)->Unit(benchmark::kMillisecond);

// Save reshapes the table it writes (the tracer moves each shape into its corner), so every
// pass saves a freshly loaded table; the load is not timed. The time includes the fsync of
// each of the three files.
void BM_Save(benchmark::State& State) {
  const auto Folder = FullStoreFolder();
  const auto Out = Folder / "out";
  std::filesystem::create_directories(Out);
  for (auto _ : State) {
    State.PauseTiming();
    TCharacterTable Table;
    ReadStore(Table, Folder);
    State.ResumeTiming();
    try {
      SaveCharacters(Table, Out);
    } catch (const std::exception& Error) {
      State.SkipWithError(Error.what());
    }
    State.PauseTiming();
    Table = TCharacterTable();  // freed outside the timed region
    State.ResumeTiming();
  }
}
BENCHMARK(BM_Save)->Unit(benchmark::kMillisecond);

// Keeps each run's mean real time in milliseconds alongside the usual console output.
class TFigureReporter : public benchmark::ConsoleReporter {
 public:
  std::map<std::string, double> Millis;
  void ReportRuns(const std::vector<Run>& Runs) override {
    for (const Run& R : Runs) Millis[R.benchmark_name()] = R.GetAdjustedRealTime();
    ConsoleReporter::ReportRuns(Runs);
  }
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  TFigureReporter Reporter;
  benchmark::RunSpecifiedBenchmarks(&Reporter);
  benchmark::Shutdown();
  std::filesystem::remove_all(FullStoreFolder());

  auto& M = Reporter.Millis;
  const double T1000 = M["BM_Tracer/1000"], T2000 = M["BM_Tracer/2000"];
  std::printf("tracer_ms_1000: %.3f\n", T1000);
  std::printf("tracer_ms_2000: %.3f\n", T2000);
  std::printf("tracer_scaling: %.2f\n", T2000 / T1000);
  std::printf("tracer_mpx_per_s_2000: %.1f\n", 2000.0 * 2000.0 / 1e6 / (T2000 / 1e3));
  std::printf("tracer_speedup_200: %.1f\n",
              M["BM_PlainTracer/200/iterations:1"] / M["BM_Tracer/200"]);
  std::printf("save_ms_256x64: %.3f\n", M["BM_Save"]);  // with three fsyncs
  std::printf("load_ms_256x64: %.3f\n", M["BM_Load"]);
  return 0;
}

// The report converter against a plain copy of the same file through buffers
// of the same size. Target: conversion takes at most 3 times as long as the
// copy, on a generated report of at least 256 MiB.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "conversion/code_table.h"
#include "conversion/report_converter.h"
#include "report_builder.h"
#include "table_file.h"

namespace {

namespace fs = std::filesystem;
using quorvane::conversion::CodeTable;
using quorvane::conversion::ReportConverter;

// 256 shifted left by 20 is 268,435,456 bytes, which is 256 MiB.
constexpr std::size_t kReportSize = std::size_t{256} << 20;
constexpr int kIterations = 5;

// The generated report and a full-size code table, written once.
struct BenchFiles {
  // Builds the whole fixture once: a private temporary folder, the generated report, and a code
  // table file that is written out and then loaded back into `codes` through the normal loader.
  BenchFiles() {
    // mkdtemp replaces the trailing XXXXXX in place and creates the folder, so the pattern has to
    // be a writable buffer.
    std::string pattern = (fs::temp_directory_path() / "quorvane-convert-bench-XXXXXX").string();
    folder = ::mkdtemp(pattern.data());
    input = folder / "REPORT";
    output = folder / "REPORT.TXT";
    quorvane::conversion::testing::WriteFile(
        input, quorvane::conversion::testing::GenerateReport(kReportSize));
    quorvane::conversion::testing::TableRecordList records;
    // Fills the table up to CodeTable::kMaxEntries. Each code maps to one of 64 values chosen by
    // its low six bits; for example, 0x4041 maps to 0xA440 + 0x01 = 0xA441.
    for (std::int32_t code = 0x4000; code < 0x4000 + CodeTable::kMaxEntries; ++code)
      records.emplace_back(code, 0xA440 + (code & 0x3F));
    quorvane::conversion::testing::WriteFile(folder / "Uni2Big",
                                             quorvane::conversion::testing::TableRecords(records));
    codes.LoadCodeTable(folder / "Uni2Big");
  }
  ~BenchFiles() { fs::remove_all(folder); }

  fs::path folder;
  fs::path input;
  fs::path output;
  CodeTable codes;
};

// The function-local static is built on the first call. main makes that call before any timing,
// and the destructor removes the folder at exit.
BenchFiles& Files() {
  static BenchFiles files;
  return files;
}

// Every iteration opens both files again. O_TRUNC starts each pass with an empty output, so the
// two benchmarks write the same amount.
struct OpenPair {
  OpenPair()
      : in(::open(Files().input.c_str(), O_RDONLY)),
        out(::open(Files().output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644)) {}
  ~OpenPair() {
    ::close(in);
    ::close(out);
  }
  int in;
  int out;
};

void BM_PlainCopy(benchmark::State& state) {
  // The buffer is left uninitialized and reused by every iteration. Its size equals the
  // converter's, so the two runs issue comparable reads.
  const auto buffer = std::make_unique_for_overwrite<char[]>(ReportConverter::kBufferSize);
  for (auto _ : state) {
    OpenPair files;
    // Reads until read returns 0 at end of file or a negative value on error.
    for (ssize_t got; (got = ::read(files.in, buffer.get(), ReportConverter::kBufferSize)) > 0;) {
      if (::write(files.out, buffer.get(), static_cast<std::size_t>(got)) != got)
        state.SkipWithError("write failed");
    }
  }
  // The byte count is iterations times the input size, for example 5 × 256 MiB = 1280 MiB.
  state.SetBytesProcessed(state.iterations() *
                          static_cast<std::int64_t>(fs::file_size(Files().input)));
}

void BM_ConvertReport(benchmark::State& state) {
  ReportConverter converter(Files().codes);
  for (auto _ : state) {
    OpenPair files;
    // The converter and its loaded table are shared by all iterations; only the descriptors are
    // new.
    converter.Convert({files.in, "REPORT"}, {files.out, "REPORT.TXT"}, "REPORT.TXT");
  }
  state.SetBytesProcessed(state.iterations() *
                          static_cast<std::int64_t>(fs::file_size(Files().input)));
}

BENCHMARK(BM_PlainCopy)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(kIterations);
BENCHMARK(BM_ConvertReport)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(kIterations);

// Prints the usual table, then the ratio of the two times.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  // Seconds per iteration is the accumulated real time divided by the run's iterations; 2.5 s over
  // 5 iterations gives 0.5 s. The value is keyed by the full benchmark name.
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs)
      seconds_per_iteration_[run.benchmark_name()] =
          run.real_accumulated_time / static_cast<double>(run.iterations);
    ConsoleReporter::ReportRuns(runs);
  }
  void PrintRatio() const {
    // These keys are the names the library builds from Iterations(kIterations) and UseRealTime. If
    // kIterations changes and these strings do not, PrintRatio prints nothing.
    const auto copy = seconds_per_iteration_.find("BM_PlainCopy/iterations:5/real_time");
    const auto convert = seconds_per_iteration_.find("BM_ConvertReport/iterations:5/real_time");
    if (copy == seconds_per_iteration_.end() || convert == seconds_per_iteration_.end())
      return;
    // Throughput is MiB divided by seconds per iteration; 256 MiB in 0.5 s is 512 MiB/s.
    const double mib = static_cast<double>(fs::file_size(Files().input)) / (1 << 20);
    std::printf("report: %.0f MiB; copy %.0f MiB/s, conversion %.0f MiB/s\n", mib,
                mib / copy->second, mib / convert->second);
    // This is the conversion time over the copy time: 1.2 s against 0.4 s prints 3.00.
    std::printf("conversion takes %.2f times as long as the copy (target: at most 3)\n",
                convert->second / copy->second);
  }

 private:
  std::map<std::string, double> seconds_per_iteration_;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  // Generating a 256 MiB report is slow, so it happens here rather than inside the first timed
  // iteration.
  Files();  // generated before any timing
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.PrintRatio();
  benchmark::Shutdown();
  return 0;
}

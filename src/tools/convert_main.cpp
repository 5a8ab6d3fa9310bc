// quorvane-convert: converts one report file into its text report, as the
// conversion workers do, for batch work on old reports.

#include <cstdio>
#include <filesystem>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>

#include "conversion/code_table.h"
#include "conversion/conversion_error.h"
#include "conversion/convert_report.h"
#include "conversion/report_converter.h"

namespace {

using quorvane::conversion::CodeTable;

constexpr const char* kUsage =
    "usage: quorvane-convert [--table FILE] INPUT OUTPUT\n"
    "Converts the report INPUT into the text report OUTPUT (whose banner names OUTPUT as\n"
    "given). The code table is FILE, or Config/Uni2Big under the current folder when present.\n";
constexpr const char* kDefaultTable = "Config/Uni2Big";

// table_given tells an explicit --table apart from the default, which changes how a missing file
// is reported.
struct Arguments {
  std::string table;
  bool table_given = false;
  std::string input;
  std::string output;
};

// --table is only recognised as the first argument: "--table T in out" gives next = 2 and leaves
// exactly INPUT and OUTPUT.
bool Parse(std::span<char*> args, Arguments& parsed) {
  std::size_t next = 0;
  if (args.size() > next && std::string_view(args[next]) == "--table") {
    if (args.size() < next + 2)
      return false;
    parsed.table = args[next + 1];
    parsed.table_given = true;
    next += 2;
  }
  // next is at most args.size() here, because it is raised to 2 only when at least two arguments
  // exist.
  if (args.size() - next != 2)
    return false;
  parsed.input = args[next];
  parsed.output = args[next + 1];
  return true;
}

int Fail(const std::string& message) {
  std::fprintf(stderr, "quorvane-convert: %s\n", message.c_str());
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  // Skips the program name, so args holds only the user's arguments.
  const std::span<char*> args(argv + 1, static_cast<std::size_t>(argc - 1));
  // Help is recognised only as the lone argument; with other arguments it falls through to Parse
  // and fails.
  if (args.size() == 1 &&
      (std::string_view(args[0]) == "--help" || std::string_view(args[0]) == "-h")) {
    std::fputs(kUsage, stdout);
    return 0;
  }
  Arguments arguments;
  if (!Parse(args, arguments)) {
    std::fputs(kUsage, stderr);
    return 1;
  }

  CodeTable codes;
  const std::string table = arguments.table_given ? arguments.table : kDefaultTable;
  // Only an explicitly named table is checked for existence here; the default path goes straight
  // to LoadCodeTable.
  if (arguments.table_given && !std::filesystem::exists(table))
    return Fail("cannot open code table " + table + ": No such file or directory");
  try {
    codes.LoadCodeTable(table);
  } catch (const std::runtime_error& error) {
    return Fail(error.what());
  }
  // Records past kMaxEntries do not stop the conversion; they are reported as a warning only.
  if (codes.IgnoredRecords() > 0)
    std::fprintf(stderr,
                 "quorvane-convert: warning: code table %s holds %lld records beyond the first %d; "
                 "they are ignored\n",
                 table.c_str(), codes.IgnoredRecords(), CodeTable::kMaxEntries);

  quorvane::conversion::ReportConverter converter(codes);
  try {
    // ConvertReport takes the output path before the input path.
    quorvane::conversion::ConvertReport(converter, arguments.output, arguments.input);
  } catch (const quorvane::conversion::ConversionError& error) {
    return Fail(error.what());
  }
  return 0;
}

/*
 * Runs the quorvane-convert executable, whose path comes from the QUORVANE_CONVERT macro, as a
 * child process in a fresh temporary directory. Each test checks the output file, the exit code
 * and standard error. Each test writes a conversion table and the shared report, then compares the
 * output with Banner, the converted line and Trailer. Relative arguments resolve against the
 * temporary directory because it is the process's working directory.
 */
#include <gtest/gtest.h>

#include <QProcess>
#include <QTemporaryDir>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "converter_harness.h"
#include "report_builder.h"
#include "table_file.h"

namespace quorvane::conversion {
namespace {

namespace fs = std::filesystem;
using testing::Bytes;
using testing::Ebcdic;
using testing::ReportBuilder;
using testing::WriteFile;

struct CliResult {
  int exit_code = -1;
  std::string err;
};

class ConvertCliTest : public ::testing::Test {
 protected:
  CliResult Convert(const QStringList& arguments) {
    QProcess process;
    process.setWorkingDirectory(dir_.path());
    process.start(QStringLiteral(QUORVANE_CONVERT), arguments);
    // A run that does not finish within 60 s fails the test, but its exit code and error text are
    // still read and returned.
    EXPECT_TRUE(process.waitForFinished(60000));
    return {process.exitCode(), process.readAllStandardError().toStdString()};
  }
  fs::path Path(const std::string& name) const {
    return fs::path(dir_.path().toStdString()) / name;
  }
  std::string Read(const std::string& name) const {
    std::ifstream in(Path(name), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }

  QTemporaryDir dir_;
  // Every test converts the same report, and only the table differs between them. The output shows
  // that table record's target bytes after 'AB '.
  const std::string report_ =
      ReportBuilder().Line(Ebcdic("AB") + Bytes({0x2B, 0x4E, 0x61, 0x2C})).EndBlock().Build();
};

TEST_F(ConvertCliTest, ConvertsWithTheDefaultTableAndNamesOutputAsTyped) {
  // Without --table, the converter reads Config/Uni2Big under the working directory. out/ must
  // exist, because a missing output folder is one of the failure cases.
  fs::create_directories(Path("Config"));
  fs::create_directories(Path("out"));
  WriteFile(Path("Config/Uni2Big"), testing::TableRecords({{0x4E61, 0xA4A4}}));
  WriteFile(Path("REPORT1"), report_);
  const CliResult run = Convert({"REPORT1", "out/REPORT1.TXT"});
  EXPECT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(run.err, "");
  // The banner repeats the output path exactly as it was typed on the command line.
  EXPECT_EQ(Read("out/REPORT1.TXT"),
            testing::Banner("out/REPORT1.TXT") + "\r\nAB \xA4\xA4 " + testing::Trailer());
}

TEST_F(ConvertCliTest, ConvertsWithAGivenTable) {
  WriteFile(Path("codes"), testing::TableRecords({{0x4E61, 0xB0B1}}));
  WriteFile(Path("REPORT1"), report_);
  // The table path after --table is resolved against the working directory, like the positional
  // arguments.
  const CliResult run = Convert({"--table", "codes", "REPORT1", "R.TXT"});
  EXPECT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(Read("R.TXT"), testing::Banner("R.TXT") + "\r\nAB \xB0\xB1 " + testing::Trailer());
}

TEST_F(ConvertCliTest, FailuresExitOneNamingTheFile) {
  WriteFile(Path("REPORT1"), report_);
  struct Case {
    QStringList arguments;
    std::string named;
  };
  // A missing input, a missing output folder and a missing table each name the offending path. Too
  // few positional arguments print the usage line instead.
  const Case cases[] = {
      {{"MISSING", "M.TXT"}, "MISSING"},
      {{"REPORT1", "no-such-folder/R.TXT"}, "no-such-folder/R.TXT"},
      {{"--table", "no-table", "REPORT1", "R.TXT"}, "no-table"},
      {{"REPORT1"}, "usage: quorvane-convert"},
      {{"--table", "codes"}, "usage: quorvane-convert"},
  };
  for (const Case& c : cases) {
    const CliResult run = Convert(c.arguments);
    EXPECT_EQ(run.exit_code, 1) << c.named;
    EXPECT_NE(run.err.find(c.named), std::string::npos) << run.err;
  }
  // No failed run leaves a partial output file behind.
  EXPECT_FALSE(fs::exists(Path("M.TXT")));
  EXPECT_FALSE(fs::exists(Path("R.TXT")));
}

}  // namespace
}  // namespace quorvane::conversion

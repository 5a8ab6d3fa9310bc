/*
 * Tests ConvertReport, which converts an input report into a text file through a ReportConverter.
 * The text is written to PartialOutputName(output) and appears under the final name only on
 * success. Failures to open the input, create the output or write to it raise a ConversionError
 * naming the file. A stop request raises ConversionCancelled. In each failing case no partial
 * output remains, and the input file is left in place.
 */
#include "conversion/convert_report.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "conversion/conversion_error.h"
#include "converter_harness.h"
#include "platform/exclusive_file.h"
#include "report_builder.h"
#include "table_file.h"

namespace quorvane::conversion {
namespace {

namespace fs = std::filesystem;
using testing::Ebcdic;
using testing::ReportBuilder;

// Reads in binary so CR LF pairs come back exactly as written.
std::string Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream content;
  content << in.rdbuf();
  return content.str();
}

class ConvertReportTest : public ::testing::Test {
 protected:
  std::string Path(const char* name) const { return dir_.filePath(name).toStdString(); }
  void WriteReport(const std::string& path, const std::string& bytes) {
    testing::WriteFile(path, bytes);
  }
  // Returns the ConversionError message from action; if nothing is thrown the test fails and the
  // empty result also fails the callers' find checks.
  std::string Message(const std::function<void()>& action) {
    try {
      action();
    } catch (const ConversionError& error) {
      return error.what();
    }
    ADD_FAILURE() << "no ConversionError";
    return {};
  }

  QTemporaryDir dir_;
  CodeTable codes_;
  // A converter over an empty code table with a 4096-byte buffer, handed to ConvertReport in each
  // test.
  ReportConverter converter_{codes_, 4096};
};

TEST_F(ConvertReportTest, WritesTheReportUnderItsNameOnlyWhenComplete) {
  const std::string input = Path("REPORT1");
  const std::string output = input + ".TXT";
  WriteReport(input, ReportBuilder().Line(Ebcdic("ABCDEF")).Build());
  // A stale partial file and an older output both exist beforehand; the conversion must replace
  // the output and leave no partial file behind.
  WriteReport(PartialOutputName(output), "stale leftover of a crash");
  WriteReport(output, "an older report");
  ConvertReport(converter_, output, input);
  EXPECT_EQ(Slurp(output), testing::Banner(output) + "\r\nABCDEF" + testing::Trailer());
  EXPECT_FALSE(fs::exists(PartialOutputName(output)));
  EXPECT_TRUE(fs::exists(input));
}

TEST_F(ConvertReportTest, OpenAndCreateFailuresNameTheFileAndLeaveNoOutput) {
  const std::string missing = Path("MISSING");
  EXPECT_NE(Message([&] { ConvertReport(converter_, missing + ".TXT", missing); }).find(missing),
            std::string::npos);
  EXPECT_FALSE(fs::exists(PartialOutputName(missing + ".TXT")));

  const std::string input = Path("REPORT2");
  WriteReport(input, "");
  // The parent folder does not exist, so creating the output fails and the message must name the
  // output path.
  const std::string nowhere = Path("no-such-folder") + "/REPORT2.TXT";
  EXPECT_NE(Message([&] { ConvertReport(converter_, nowhere, input); }).find(nowhere),
            std::string::npos);
  EXPECT_TRUE(fs::exists(input));

  std::error_code error;
  // While this handle holds the input, ConvertReport's own open of it must fail with a message
  // naming the input and create no output.
  platform::ExclusiveFile held =
      platform::ExclusiveFile::Open(input, platform::ExclusiveFile::Mode::kRead, error);
  ASSERT_TRUE(held.IsOpen());
  EXPECT_NE(Message([&] { ConvertReport(converter_, input + ".TXT", input); }).find(input),
            std::string::npos);
  EXPECT_FALSE(fs::exists(input + ".TXT"));
}

// A full disk must not yield a truncated report passed off as converted.
TEST_F(ConvertReportTest, FailedWriteFailsTheConversionAndRemovesThePartialReport) {
  const std::string input = Path("BIG");
  const std::string output = input + ".TXT";
  WriteReport(input, testing::GenerateReport(256 << 10));
  rlimit saved{};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
  // Exceeding RLIMIT_FSIZE would otherwise end the process with SIGXFSZ; ignoring the signal turns
  // the oversized write into a failed write call.
  const sighandler_t old_handler = ::signal(SIGXFSZ, SIG_IGN);
  rlimit small = saved;
  // A 64 KiB file-size limit stops the output of the 256 KiB report partway through.
  small.rlim_cur = 64 << 10;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  const std::string message = Message([&] { ConvertReport(converter_, output, input); });
  ::setrlimit(RLIMIT_FSIZE, &saved);
  ::signal(SIGXFSZ, old_handler);
  EXPECT_NE(message.find("cannot write " + output), std::string::npos) << message;
  EXPECT_FALSE(fs::exists(output));
  EXPECT_FALSE(fs::exists(PartialOutputName(output)));
  EXPECT_TRUE(fs::exists(input));
}

TEST_F(ConvertReportTest, StopRequestCancelsAndRemovesThePartialReport) {
  const std::string input = Path("REPORT3");
  const std::string output = input + ".TXT";
  WriteReport(input, testing::GenerateReport(64 << 10));
  std::stop_source stop;
  stop.request_stop();
  // The stop is already requested before the call, so the conversion must end with
  // ConversionCancelled rather than a finished report.
  EXPECT_THROW(ConvertReport(converter_, output, input, stop.get_token()), ConversionCancelled);
  EXPECT_FALSE(fs::exists(output));
  EXPECT_FALSE(fs::exists(PartialOutputName(output)));
  EXPECT_TRUE(fs::exists(input));
}

}  // namespace
}  // namespace quorvane::conversion

/*
 * Checks ReportConverter byte for byte on small report fixtures, each a raw input and the text
 * expected between the standard banner and trailer. The fixtures cover line records, block ends,
 * resynchronising after filler, double-byte runs looked up in a two-entry code table, EBCDIC
 * mapping and truncated input. The same fixtures are then run with tiny buffers, so buffer edges
 * fall inside headers, lines and runs. A large generated report is also compared across buffer
 * sizes.
 */
#include "conversion/report_converter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "converter_harness.h"
#include "report_builder.h"
#include "table_file.h"

namespace quorvane::conversion {
namespace {

using testing::Bytes;
using testing::ConvertBytes;
using testing::Ebcdic;
using testing::Framed;
using testing::ReportBuilder;

// One case: a name for the failure trace, the raw input bytes, and the expected body.
struct Fixture {
  const char* name;
  std::string input;
  std::string expected_body;  // between banner and trailer
};

// 0x4E61 -> 0xA4A4 and 0x4E62 -> 0 (written as "??").
CodeTable SampleCodes() {
  testing::TempTableFile file(testing::TableRecordList{{0x4E61, 0xA4A4}, {0x4E62, 0}});
  CodeTable codes;
  codes.LoadCodeTable(file.Path());
  return codes;
}

std::vector<Fixture> Fixtures() {
  const std::string abcdef = Ebcdic("ABCDEF");
  // In the second case the header 00 00 00 04 00 01 gives one six-byte word plus 4 / 2 = 2 bytes,
  // so eight text bytes print. The four 0x40 bytes only pad the word, and 1800 - 18 zeros finish
  // the block. In the run cases 0x2B opens and 0x2C closes a double-byte run, each printed as a
  // space around the looked-up pair.
  return {
      {"empty input", "", ""},
      {"one line with a partial word",
       Bytes({0, 0, 0, 4, 0, 1}) + Bytes({0xC1, 0xC2, 0xC3, 0xC4, 0xC5, 0xC6, 0xC7, 0xC8}) +
           Bytes({0x40, 0x40, 0x40, 0x40}) + std::string(1800 - 18, '\0'),
       "\r\nABCDEFGH"},
      {"extra empty line asked by 00 00 80",
       Bytes({0, 0, 0x80, 4, 0, 1}) + Bytes({0xC1, 0xC2, 0xC3, 0xC4, 0xC5, 0xC6, 0xC7, 0xC8}) +
           Bytes({0x40, 0x40, 0x40, 0x40}) + std::string(1800 - 18, '\0'),
       "\r\nABCDEFGH\r\n"},
      {"double-byte run with a known code",
       ReportBuilder().Line(Ebcdic("A") + Bytes({0x2B, 0x4E, 0x61, 0x2C}) + Ebcdic("B")).Build(),
       "\r\nA \xA4\xA4 B"},
      {"double-byte run with an absent code",
       ReportBuilder().Line(Ebcdic("A") + Bytes({0x2B, 0x12, 0x34, 0x2C}) + Ebcdic("B")).Build(),
       "\r\nA    B"},
      {"double-byte run with target code 0",
       ReportBuilder().Line(Ebcdic("A") + Bytes({0x2B, 0x4E, 0x62, 0x2C}) + Ebcdic("B")).Build(),
       "\r\nA ?? B"},
      {"lone last byte of a run becomes a space",
       ReportBuilder().Line(Ebcdic("ABCD") + Bytes({0x2B, 0x4E})).Build(), "\r\nABCD  "},
      {"run opened by the first text byte",
       ReportBuilder().Line(abcdef).Line(Bytes({0x2B, 0x4E, 0x61, 0x2C}) + Ebcdic("AB")).Build(),
       "\r\nABCDEF\r\n \xA4\xA4 AB"},
      {"bytes below 0x40 and unmapped EBCDIC are spaces",
       ReportBuilder().Line(Ebcdic("A") + Bytes({0x05, 0x4A, 0xB3, 0x7D, 0x4F, 0x5F})).Build(),
       "\r\nA   `|~"},
      {"low first byte is passed over before the first line",
       ReportBuilder().Line(Bytes({0x30}) + Ebcdic("ABCDE")).Line(Ebcdic("FGHIJK")).Build(),
       "\r\nFGHIJK"},
      {"low first byte is printed after the first line",
       ReportBuilder().Line(abcdef).Line(Bytes({0x30}) + Ebcdic("ABCDE")).Build(),
       "\r\nABCDEF\r\n ABCDE"},
      {"empty-line record hides its data",
       ReportBuilder()
           .Line(abcdef)
           .Raw(Bytes({0x08, 0, 0x40, 0, 0, 1}) + Ebcdic("XXXXXX"))
           .Raw(Bytes({0x08, 0, 0x80, 0, 0, 1}) + Ebcdic("YYYYYY"))
           .Line(abcdef)
           .Build(),
       "\r\nABCDEF\r\n\r\n\r\nABCDEF"},
      {"block end skips to the next block",
       ReportBuilder().Line(abcdef).EndBlock().Line(Ebcdic("GHIJKL")).EndBlock().Build(),
       "\r\nABCDEF\r\nGHIJKL"},
      {"garbage after the block end is left unread",
       ReportBuilder()
           .Line(abcdef)
           .Raw(std::string(6, '\0') + Ebcdic("ZZZZZZZZ"))
           .EndBlock()
           .Line(Ebcdic("GHIJKL"))
           .Build(),
       "\r\nABCDEF\r\nGHIJKL"},
      {"resync finds a header two bytes into the next block",
       ReportBuilder().Line(abcdef).EndBlock().Raw(Bytes({0, 0})).Line(Ebcdic("GHIJKL")).Build(),
       "\r\nABCDEF\r\nGHIJKL"},
      {"CR LF inside a header counts as one byte", Bytes({0, 0x0D, 0x0A, 0, 0, 0, 1}) + abcdef,
       "\r\nABCDEF"},
      {"unrecognised header is passed over six bytes at a time",
       ReportBuilder()
           .Line(abcdef)
           .Raw(Bytes({0x18, 1, 2, 3, 4, 5}))
           .Line(Ebcdic("GHIJKL"))
           .Build(),
       "\r\nABCDEF\r\nGHIJKL"},
      {"input ending inside a line gives spaces for the rest",
       Bytes({0, 0, 0, 0, 0, 2}) + Ebcdic("ABC"), "\r\nABC         "},
      {"EBCDIC punctuation and both letter cases",
       ReportBuilder()
           .Line(Ebcdic("aZ09.") +
                 Bytes({0x4C, 0x4D, 0x4E, 0x50, 0x5A, 0x5B, 0x5C, 0x5D, 0x5E, 0x60, 0x61, 0x6B,
                        0x6C, 0x6E, 0x6F, 0x79, 0x7A, 0x7B, 0x7C, 0x7E, 0x7F, 0xC0, 0xD0}))
           .Build(),
       "\r\naZ09.<(+&!$*);-/,%>?`:#@=\"{}"},
  };
}

// Loads the table once for every test; the temporary file is removed when SampleCodes returns, so
// lookups rely only on what was loaded into memory.
CodeTable& Codes() {
  static CodeTable codes = SampleCodes();
  return codes;
}

TEST(ReportConverterTest, FixturesConvertByteExactly) {
  for (const Fixture& fixture : Fixtures()) {
    SCOPED_TRACE(fixture.name);
    EXPECT_EQ(ConvertBytes(fixture.input, Codes()), Framed(fixture.expected_body));
  }
}

// Every buffer edge falls somewhere else with tiny buffers; the bytes must
// not change.
TEST(ReportConverterTest, TinyBuffersGiveTheSameBytes) {
  for (const Fixture& fixture : Fixtures()) {
    SCOPED_TRACE(fixture.name);
    const std::string expected = Framed(fixture.expected_body);
    // Sizes 1, 2, 5 and 7 are smaller than a six-byte header or word, so every field is split
    // across reads.
    for (const std::size_t buffer : {1u, 2u, 5u, 7u, 64u})
      EXPECT_EQ(ConvertBytes(fixture.input, Codes(), buffer), expected) << "buffer " << buffer;
  }
}

TEST(ReportConverterTest, BannerHoldsTheOutputNameAsGiven) {
  const std::string name = "/srv/FTPInput/sub dir/REPORT1.TXT";
  EXPECT_EQ(ConvertBytes("", Codes(), ReportConverter::kBufferSize, name),
            testing::Banner(name) + testing::Trailer());
}

TEST(ReportConverterTest, LargeReportMatchesUnlimitedBuffers) {
  const std::string input = testing::GenerateReport(12 << 20);
  ASSERT_GT(input.size(), ReportConverter::kBufferSize);
  // A buffer larger than the whole input converts it in one read, giving the reference text.
  const std::string unlimited = ConvertBytes(input, Codes(), input.size() + (1 << 20));
  ASSERT_GT(unlimited.size(), ReportConverter::kBufferSize);
  // Comparing the result with true keeps a failure from printing both multi-megabyte strings.
  EXPECT_EQ(ConvertBytes(input, Codes()) == unlimited, true);
  // 4093 shares no factor with the 1800-byte block size, so block ends fall at shifting offsets
  // within the buffers.
  EXPECT_EQ(ConvertBytes(input, Codes(), 4093) == unlimited, true);
  // The generated ledger line survives intact in the middle of the text.
  EXPECT_NE(unlimited.find("\r\nACCOUNT 000123 BRANCH 0042 BALANCE 1234567.89", 9 << 20),
            std::string::npos);
}

}  // namespace
}  // namespace quorvane::conversion

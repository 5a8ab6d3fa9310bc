/*
 * Checks how CodeTable loads a table file of 8-byte little-endian source/target records and
 * answers lookups. A missing file loads nothing, and records are matched exactly. A short final
 * record is padded with zeros. Only the first kMaxEntries records are kept, with the rest counted
 * as ignored. A path that exists but cannot be read throws. The table files come from
 * TempTableFile, which writes the records into a temporary file named Uni2Big.
 */
#include "conversion/code_table.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>
#include <string>

#include "table_file.h"

namespace quorvane::conversion {
namespace {

using testing::TempTableFile;

TEST(CodeTableTest, MissingFileGivesAnEmptyTable) {
  QTemporaryDir dir;
  CodeTable codes;
  // The directory is empty, so this path names no file; loading it is not an error and leaves
  // Count at 0.
  codes.LoadCodeTable(dir.filePath("Uni2Big").toStdString());
  EXPECT_EQ(codes.Count(), 0);
  EXPECT_EQ(codes.LookupCode(0x4E61), CodeTable::kAbsent);
}

TEST(CodeTableTest, OneRecordIsFoundExactly) {
  TempTableFile file(testing::TableRecordList{{0x4E61, 0xA4A4}});
  CodeTable codes;
  codes.LoadCodeTable(file.Path());
  EXPECT_EQ(codes.Count(), 1);
  EXPECT_EQ(codes.LookupCode(0x4E61), 0xA4A4);
  // The codes one below and one above the stored source miss and get 0x2020, so lookup matches the
  // source exactly.
  EXPECT_EQ(codes.LookupCode(0x4E60), 0x2020);
  EXPECT_EQ(codes.LookupCode(0x4E62), 0x2020);
}

TEST(CodeTableTest, TargetZeroIsReturnedAsZero) {
  TempTableFile file(testing::TableRecordList{{0x1000, 0x0000}, {0x2000, 0xA440}});
  CodeTable codes;
  codes.LoadCodeTable(file.Path());
  // A stored target of 0 comes back as 0, distinct from the 0x2020 a miss gives.
  EXPECT_EQ(codes.LookupCode(0x1000), 0);
  EXPECT_EQ(codes.LookupCode(0x2000), 0xA440);
}

TEST(CodeTableTest, ShortLastRecordIsZeroFilled) {
  // 12 bytes: one whole record and the source code of a second.
  TempTableFile file(testing::RawTableBytes{
      testing::TableRecords({{0x0101, 0xA1A1}, {0x0202, 0x7777}}).substr(0, 12)});
  CodeTable codes;
  codes.LoadCodeTable(file.Path());
  // Bytes 8 to 11 hold the second source 0x0202; its missing four target bytes are read as zero,
  // so the record still counts and maps to 0.
  EXPECT_EQ(codes.Count(), 2);
  EXPECT_EQ(codes.LookupCode(0x0101), 0xA1A1);
  EXPECT_EQ(codes.LookupCode(0x0202), 0);
}

TEST(CodeTableTest, KeepsTheFirst15000RecordsOfALargerFile) {
  testing::TableRecordList records;
  for (std::int32_t code = 0; code < 15003; ++code)
    records.emplace_back(code * 2, 0x8000 + code);
  TempTableFile file(records);
  CodeTable codes;
  codes.LoadCodeTable(file.Path());
  EXPECT_EQ(codes.Count(), CodeTable::kMaxEntries);
  // Records 15000, 15001 and 15002 are dropped and counted, which is why source 15000 * 2 misses
  // below.
  EXPECT_EQ(codes.IgnoredRecords(), 3);
  EXPECT_EQ(codes.LookupCode(0), 0x8000);
  EXPECT_EQ(codes.LookupCode(14999 * 2), 0x8000 + 14999);
  EXPECT_EQ(codes.LookupCode(15000 * 2), 0x2020);
  EXPECT_EQ(codes.LookupCode(7777 * 2), 0x8000 + 7777);
  // An odd source lying between two stored even ones still misses.
  EXPECT_EQ(codes.LookupCode(7777 * 2 + 1), 0x2020);
}

TEST(CodeTableTest, UnreadableFileIsAnErrorNamingIt) {
  QTemporaryDir dir;
  const std::string path = dir.filePath("Uni2Big").toStdString();
  ASSERT_TRUE(QDir(dir.path()).mkdir("Uni2Big"));  // exists, but no table can be read from it
  CodeTable codes;
  try {
    codes.LoadCodeTable(path);
    FAIL() << "no error";
  } catch (const std::runtime_error& error) {
    // The message must contain the full path, so the error shows which table could not be read.
    EXPECT_NE(std::string(error.what()).find(path), std::string::npos) << error.what();
  }
  EXPECT_EQ(codes.Count(), 0);
}

}  // namespace
}  // namespace quorvane::conversion

#include "extras/tunnel.h"

#include <gtest/gtest.h>

#include <sstream>

#include "core/errors.h"
#include "extras_test_support.h"

namespace korvanta {
namespace {

using testing_support::ReadLines;
using testing_support::TempDir;

TEST(TunnelTables, CellsKeepTheFirstRingPointThatLandsOnThem) {
  const TunnelTables t = ComputeTunnelTables();
  // Only the ring of radius 15.4 reaches (x 30, y 15): first at angle 0.
  EXPECT_EQ(t.angle[15][30], 0);
  EXPECT_EQ(t.distance[15][30], 15);
  // A quarter turn down: the same ring lands on (x 15, y 30) first at a = 7.375.
  EXPECT_EQ(t.angle[30][15], 7);
  EXPECT_EQ(t.distance[30][15], 15);
  // The centre is reached only by the innermost ring, whose distance rounds to 0, so every one
  // of its points writes the cell again and the last one (a = 31.375) stays.
  EXPECT_EQ(t.angle[15][15], 31);
  EXPECT_EQ(t.distance[15][15], 0);
  // Cells first reached at a halfway angle store the even neighbour: a = 18.5 and 24.5.
  EXPECT_EQ(t.angle[1][0], 18);
  EXPECT_EQ(t.distance[1][0], 21);
  EXPECT_EQ(t.angle[3][21], 24);
  // The corner lies 21.2 from the centre at 225 degrees (a = 18.75); ring 22.0 cannot reach
  // it, ring 21.4 first does just after a = 18.5.
  EXPECT_EQ(t.angle[0][0], 19);
  EXPECT_EQ(t.distance[0][0], 21);
}

TEST(TunnelTables, FileHasSixtyFourLinesOfThirtyTwoValuesEachEndingInAComma) {
  TempDir dir;
  const std::string path = dir.File("TunnelData.asm");
  WriteTunnelTables(path);
  const std::vector<std::string> lines = ReadLines(path);
  ASSERT_EQ(lines.size(), 64u);
  const TunnelTables t = ComputeTunnelTables();
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::string prefix = i == 0 ? "Tunnel1 DB " : i == 32 ? "Tunnel2 DB " : " DB ";
    ASSERT_EQ(lines[i].rfind(prefix, 0), 0u) << "line " << i + 1 << ": " << lines[i];
    ASSERT_EQ(lines[i].back(), ',') << "line " << i + 1;
    std::istringstream values(lines[i].substr(prefix.size()));
    const auto& row = i < 32 ? t.angle[i] : t.distance[i - 32];
    std::string value;
    std::size_t count = 0;
    while (std::getline(values, value, ',')) {
      ASSERT_LT(count, 32u) << "line " << i + 1;
      const int number = std::stoi(value);
      EXPECT_EQ(std::to_string(number), value) << "no padding or leading zeros";
      EXPECT_GE(number, 0);
      EXPECT_LE(number, 31);
      EXPECT_EQ(number, row[count]);
      ++count;
    }
    EXPECT_EQ(count, 32u) << "line " << i + 1;
  }
}

TEST(TunnelTables, SecondRunReplacesTheFileWithIdenticalBytes) {
  TempDir dir;
  const std::string path = dir.File("TunnelData.asm");
  WriteTunnelTables(path);
  const std::string first = ReadWholeFile(path);
  {
    TextFile garbage;
    garbage.Open(path);
    for (int i = 0; i < 100; ++i) garbage.WriteLine("left over from an earlier run");
    garbage.Close();
  }
  WriteTunnelTables(path);
  EXPECT_EQ(ReadWholeFile(path), first);
}

TEST(TunnelTables, UnwritableFileRaisesTheFileError) {
  TempDir dir;
  EXPECT_THROW(WriteTunnelTables(dir.File("missing-folder/TunnelData.asm")), EInOutError);
}

}  // namespace
}  // namespace korvanta

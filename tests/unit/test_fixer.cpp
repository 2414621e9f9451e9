#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor/mission/mission.h"
#include "editor/mission/mission_export.h"
#include "editor/mission/mission_ops.h"
#include "editor/data/sunsets.h"
#include "fixer/bms_fix.h"
#include "tests/unit/builders.h"

namespace {

Bytes exported(std::initializer_list<int32_t> types) {
  Mission* m = mission_New();
  for (int32_t t : types) mission_AddNewItem(*m, t, 0, 0, 0);
  SunsetTable none;
  const Bytes b = mission_BuildBinary(*m, none);
  mission_Delete(m);
  return b;
}

int32_t at32(const Bytes& b, size_t at) {
  return static_cast<int32_t>(b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<uint32_t>(b[at + 3]) << 24);
}

TEST(Fixer, PatchesNameCamoAndCounts) {
  Bytes b = exported({6003, 6002, 6004, 6003, 1001, 6003});
  ASSERT_TRUE(bms_Patch(b, std::string(31, 'm'), 2));
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&b[4])), std::string(31, 'm'));
  EXPECT_EQ(b[116], 2);
  EXPECT_EQ(at32(b, 240), 3);
  EXPECT_EQ(at32(b, 244), 1);
  EXPECT_EQ(at32(b, 248), 1);
  BmsInfo info;
  ASSERT_TRUE(bms_ReadInfo(b, info));
  EXPECT_EQ(info.items_offset, 520u);
  EXPECT_EQ(info.camo, 2);
}

TEST(Fixer, EmptyMissionAndOldLayout) {
  Bytes b = exported({});
  ASSERT_TRUE(bms_Patch(b, "x", 0));
  EXPECT_EQ(at32(b, 240), 0);
  EXPECT_EQ(at32(b, 244), 0);
  EXPECT_EQ(at32(b, 248), 0);
  EXPECT_EQ(bms_ItemsOffset(14), 268u);  // older files keep their records at 268
}

TEST(Fixer, CountsPastTheEndLeaveTheFileAlone) {
  TempDir dir;
  Bytes b = exported({6003});
  b[153] = 1;  // 257 item records: far more than the file holds
  dir.write("bad.bms", b);
  EXPECT_FALSE(bms_FixFile(dir.file("bad.bms"), "new", 1));
  EXPECT_EQ(readFile(dir.file("bad.bms")), b);
  EXPECT_FALSE(bms_FixFile(dir.file("absent.bms"), "new", 1));
  Bytes tiny(100, 0);
  EXPECT_FALSE(bms_Patch(tiny, "x", 0));
}

TEST(Fixer, PackParameters) {
  EXPECT_EQ(bms_PackParameters({"a.bms", "b.bms"}), "kvbase.pff  a.bms b.bms /force");
}

}  // namespace

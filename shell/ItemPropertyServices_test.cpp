/*
 * Tests the installed services from the enumerators' side: column functions are called with a
 * path, and the answers must come from the shell layer's items. The services are shared by the
 * whole process, so the fixture installs them before each of its tests and puts the defaults back
 * afterwards. The variant test calls the conversion directly and needs no services.
 */
#include "shell/ItemPropertyServices.h"

#include <gtest/gtest.h>

#include <string>

#include "columns/InternalColumns.h"
#include "columns/ShellColumns.h"
#include "core/files/ComStream.h"
#include "enumerators/FileSystemColumnValues.h"
#include "shell/ItemIdListTypes.h"
#include "shell/ItemProperties.h"
#include "tests/PathsTesting.h"

namespace qel {
namespace {

class ItemPropertyServicesTest : public ::testing::Test {
 protected:
  void SetUp() override { InstallShellPropertyServices(); }
  // Without this reset, later tests in the same process would still find the services installed.
  void TearDown() override { SetShellPropertyServices({}); }
  testing::TTemporaryFolder fFolder;
};

TEST_F(ItemPropertyServicesTest, TheColumnsReachTheItems) {
  const std::string file = fFolder.WriteFile("a.txt", "abc");
  const std::shared_ptr<IItemIdList> item = GetFileSystemColumnValue(file, ItemIdListColumn).AsInterface<IItemIdList>();
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(item->Path(), file);
  EXPECT_TRUE(GetFileSystemColumnValue("", ItemIdListColumn).IsNull());

  EXPECT_EQ(GetShellPropertyVariant(file, TShellColumns::Size()).ToInt64(), 3);
  // A column without a value and a missing file look the same to the caller: both are Null.
  EXPECT_TRUE(GetShellPropertyVariant(file, TShellColumns::Title()).IsNull());
  EXPECT_TRUE(GetShellPropertyVariant(fFolder / "gone", TShellColumns::Size()).IsNull());
  const TShellColumnId columns[] = {TShellColumns::Title(), ContentTypeColumn()};
  // The title has no text for this file, and it leaves no gap or separator in front of the content
  // type.
  EXPECT_EQ(GetShellPropertyDisplayText(file, columns), "text/plain");

  // Times travel as file-time ticks (UTC), both ways.
  const std::int64_t ticks = 131000000000000000;
  EXPECT_EQ(SetShellPropertyValue(file, TShellColumns::WriteTime(), TVariant(ticks)), 0);
  EXPECT_EQ(GetShellPropertyVariant(file, TShellColumns::WriteTime()).ToInt64(), ticks);
  EXPECT_EQ(SetShellPropertyValue(file, TShellColumns::Title(), TVariant("t")), E_NOTIMPL);

  // Taken away in mid-test to show that reads fall back to Null and writes to E_NOTIMPL.
  SetShellPropertyServices({});
  EXPECT_TRUE(GetShellPropertyVariant(file, TShellColumns::Size()).IsNull()) << "defaults back";
  EXPECT_EQ(SetShellPropertyValue(file, TShellColumns::WriteTime(), TVariant(ticks)), E_NOTIMPL);
}

TEST(ItemPropertyVariantTest, ValuesKeepTheirMeaning) {
  const TQelFileTime moment = TQelFileTime::FromInt64(131000000000000000);
  EXPECT_EQ(ShellPropertyToVariant(TShellPropertyValue::FromFileTime(moment)).ToInt64(), 131000000000000000);
  const TShellPropertyValue local =
      TShellPropertyValue::FromDate(TShellPropertyValue::FromFileTime(moment).ToDateTime());
  const std::optional<std::int64_t> back = ShellPropertyToVariant(local).ToInt64();
  ASSERT_TRUE(back);
  // The detour over a floating-point date costs some ticks; 10000 ticks of 100 ns are 1 ms.
  EXPECT_NEAR(static_cast<double>(*back), 131000000000000000.0, 10000.0);
  EXPECT_EQ(ShellPropertyToVariant(TShellPropertyValue::FromUInt64(7)).ToInt64(), 7);
  EXPECT_EQ(*ShellPropertyToVariant(TShellPropertyValue::FromString("x")).AsString(), "x");
  EXPECT_TRUE(ShellPropertyToVariant(TShellPropertyValue()).IsNull());
  // Empty and Null are two different property values, yet both become the Null variant.
  EXPECT_TRUE(ShellPropertyToVariant(TShellPropertyValue::CreateNull()).IsNull());
}

}  // namespace
}  // namespace qel

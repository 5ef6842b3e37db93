#include "shell/DesktopFolderWrapper.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "shell/DesktopFolder.h"
#include "shell/ItemAttributes.h"
#include "shell/ShellFolderTesting.h"

namespace qel {
namespace {

using testing::TFakeFolderCall;
using testing::TFakeShellFolder;

class DesktopFolderWrapperTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetDesktopFolderSource([fake = fDesktop]() -> std::shared_ptr<IInterface> { return fake; });
    ReleaseDesktopFolder();
  }
  void TearDown() override {
    SetDesktopFolderSource({});
    ReleaseDesktopFolder();
  }

  std::shared_ptr<TFakeShellFolder> fDesktop = std::make_shared<TFakeShellFolder>(
      std::vector<TFakeShellFolder::TChild>{{"folder", SFGAO_FOLDER}, {"file", SFGAO_STREAM}});
};

TEST_F(DesktopFolderWrapperTest, AnswersAsTheDesktopWithItsDataObject) {
  TQelDesktopFolder plain(nullptr);
  EXPECT_EQ(plain.GetDataObject(), nullptr);
  std::vector<TItemIdList> children;
  ASSERT_EQ(plain.EnumObjects(SHCONTF_FOLDERS | SHCONTF_NONFOLDERS, children), S_OK);
  ASSERT_EQ(children.size(), 2u);
  std::string name;
  ASSERT_EQ(plain.GetDisplayNameOf(children[1], SHGDN_INFOLDER, name), S_OK);
  EXPECT_EQ(name, "file");
  std::uint32_t attributes = SFGAO_FOLDER | SFGAO_STREAM;
  ASSERT_EQ(plain.GetAttributesOf(std::span<const TItemIdList>(children.data(), 1), attributes), S_OK);
  EXPECT_EQ(attributes, SFGAO_FOLDER);
  TItemIdList parsed;
  ASSERT_EQ(plain.ParseDisplayName("folder", parsed, nullptr), S_OK);
  EXPECT_EQ(parsed, children[0]);
  std::shared_ptr<IShellFolder> bound;
  EXPECT_EQ(plain.BindToObject(children[0], bound), S_OK);
  EXPECT_NE(bound, nullptr);
  EXPECT_EQ(fDesktop->CallCount(TFakeFolderCall::Bind), 1);

  // A failed listing leaves no children of an earlier one behind.
  fDesktop->InjectResult(TFakeFolderCall::Enumerate, E_FAIL);
  EXPECT_EQ(plain.EnumObjects(SHCONTF_FOLDERS, children), E_FAIL);
  EXPECT_TRUE(children.empty());

  const auto data = std::make_shared<TDragDataObject>(TDragData{});
  const TQelDesktopFolder prepared(data);
  EXPECT_EQ(prepared.GetDataObject(), data);
}

}  // namespace
}  // namespace qel

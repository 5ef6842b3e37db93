#include "shell/controls/ShellListModel.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "shell/controls/BaseShellListViewTesting.h"
#include "ui/kit/KitTesting.h"

namespace qel {
namespace {

// Work-item results name their item by tag: the tag must lead to that item
// wherever its row went, and to nothing once it is gone.
TEST(ShellListModel, TagsFindTheirItemsAfterRowsMoveAndAreForgottenWithThem) {
  testing::TTestShellList list;
  auto& model = list.Model();
  const std::int64_t b = list.Add("b").Tag();
  const std::int64_t d = list.Add("d").Tag();
  const std::int64_t a = list.InsertItem(0).Tag();
  model.Item(0).SetCaption("a");
  list.BeginUpdate();
  const std::int64_t c = list.InsertItem(2).Tag();
  model.Item(2).SetCaption("c");
  list.EndUpdate();
  model.SortItems([](TQelCheckableListItem& left, TQelCheckableListItem& right) {
    return left.GetCaption() > right.GetCaption();
  });
  ASSERT_EQ(list.Captions(), (std::vector<std::string>{"d", "c", "b", "a"}));
  list.DeleteItem(1);  // "c"

  struct TCase {
    std::int64_t Tag;
    const char* Caption;  // nullptr: no item
  };
  for (const TCase& test : {TCase{a, "a"}, TCase{b, "b"}, TCase{c, nullptr}, TCase{d, "d"}, TCase{0, nullptr}}) {
    auto* item = model.ItemOfTag(test.Tag);
    if (test.Caption == nullptr) {
      EXPECT_EQ(item, nullptr) << test.Tag;
    } else {
      ASSERT_NE(item, nullptr) << test.Caption;
      EXPECT_EQ(item->GetCaption(), test.Caption);
      EXPECT_EQ(&model.Item(model.IndexOf(*item)), item);
    }
  }
  list.ClearItems();
  for (const std::int64_t tag : {a, b, d}) EXPECT_EQ(model.ItemOfTag(tag), nullptr) << tag;
}

}  // namespace
}  // namespace qel

#include "shell/ItemIdList.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

#include "core/Exceptions.h"

namespace qel {
namespace {

TItemIdBytes ItemIdListTestBytes(const std::initializer_list<int> values) {
  TItemIdBytes bytes;
  for (const int value : values) bytes.push_back(std::byte(value));
  return bytes;
}

TItemIdBytes ItemIdListTestId(const std::string& payload) {
  TItemIdBytes bytes;
  for (const char character : payload) bytes.push_back(std::byte(character));
  return MakeItemId(bytes);
}

struct TItemIdListByteCase {
  const char* Name;
  TItemIdBytes Bytes;
  std::optional<std::size_t> Size;  // none: no list
  int Depth;
};

TEST(ItemIdListTest, ListsFromBytesAreCheckedAgainstTheirLength) {
  const std::vector<TItemIdListByteCase> cases = {
      {"empty list is the desktop", ItemIdListTestBytes({0, 0}), 2, 0},
      {"one id", ItemIdListTestBytes({3, 0, 'a', 0, 0}), 5, 1},
      {"nested ids", ItemIdListTestBytes({3, 0, 'a', 4, 0, 'b', 'c', 0, 0}), 9, 2},
      {"bytes after the end are not the list's", ItemIdListTestBytes({3, 0, 'a', 0, 0, 7, 7}), 5, 1},
      {"no bytes", {}, std::nullopt, 0},
      {"half an end", ItemIdListTestBytes({0}), std::nullopt, 0},
      {"end missing after an id", ItemIdListTestBytes({3, 0, 'a'}), std::nullopt, 0},
      {"end cut in half", ItemIdListTestBytes({3, 0, 'a', 0}), std::nullopt, 0},
      {"size runs past the bytes", ItemIdListTestBytes({9, 0, 'a', 0, 0}), std::nullopt, 0},
      {"size of the largest id past short bytes", ItemIdListTestBytes({0xFF, 0xFF, 0, 0}), std::nullopt, 0},
      {"size 1 is below the size field", ItemIdListTestBytes({1, 0, 0, 0}), std::nullopt, 0},
      {"second id runs past the bytes", ItemIdListTestBytes({3, 0, 'a', 5, 0, 'b', 0, 0}), std::nullopt, 0},
  };
  for (const TItemIdListByteCase& testCase : cases) {
    SCOPED_TRACE(testCase.Name);
    EXPECT_EQ(TItemIdList::MeasureBytes(testCase.Bytes), testCase.Size);
    const std::optional<TItemIdList> list = TItemIdList::FromBytes(testCase.Bytes);
    ASSERT_EQ(list.has_value(), testCase.Size.has_value());
    if (list) {
      EXPECT_EQ(list->Depth(), testCase.Depth);
      EXPECT_EQ(list->ByteSize(), *testCase.Size);
      EXPECT_EQ(list->IsDesktop(), testCase.Depth == 0);
    }
  }
}

TEST(ItemIdListTest, StructuralOperationsKeepWholeIds) {
  const TItemIdBytes a = ItemIdListTestId("a");
  const TItemIdBytes bc = ItemIdListTestId("bc");
  const TItemIdBytes d = ItemIdListTestId("d");
  const TItemIdList desktop;
  const TItemIdList abcd = desktop.Append(a).Append(bc).Append(d);
  ASSERT_EQ(abcd.Depth(), 3);
  EXPECT_EQ(abcd.ByteSize(), a.size() + bc.size() + d.size() + 2);

  EXPECT_EQ(abcd.Start(0), desktop);
  EXPECT_EQ(abcd.Start(2), desktop.Append(a).Append(bc));
  EXPECT_EQ(abcd.Start(3), abcd);
  EXPECT_EQ(abcd.Start(99), abcd);
  EXPECT_EQ(abcd.Parent(), desktop.Append(a).Append(bc));
  EXPECT_EQ(desktop.Parent(), std::nullopt);
  EXPECT_EQ(abcd.LastPart(), TItemIdList::FromId(d));
  EXPECT_EQ(desktop.LastPart(), desktop);
  EXPECT_TRUE(desktop.LastId().empty());

  const TItemIdList head = abcd.Start(1);
  const TItemIdList tail = TItemIdList::FromId(bc).Append(d);
  EXPECT_EQ(head.Concat(tail), abcd);
  EXPECT_EQ(desktop.Concat(abcd), abcd);
  EXPECT_EQ(abcd.Concat(desktop), abcd);
  EXPECT_EQ(head.FindChild(abcd), tail);
  EXPECT_EQ(abcd.FindChild(abcd), desktop);
  EXPECT_EQ(desktop.FindChild(abcd), abcd);
  EXPECT_EQ(abcd.FindChild(head), std::nullopt) << "a parent is not below its child";
  // Same first bytes but not a whole id: "b" is not the parent of "bc".
  EXPECT_EQ(TItemIdList::FromId(ItemIdListTestId("b")).FindChild(TItemIdList::FromId(bc)), std::nullopt);

  EXPECT_EQ(abcd.ElementOffset(0), 0u);
  EXPECT_EQ(abcd.ElementOffset(1), a.size());
  EXPECT_EQ(abcd.ElementOffset(5), abcd.ByteSize() - 2) << "the end for a shorter list";
  EXPECT_EQ(std::vector<std::byte>(abcd.Id(1).begin(), abcd.Id(1).end()), bc);
  EXPECT_THROW((void)abcd.Id(3), EArgumentOutOfRangeException);
  EXPECT_THROW((void)abcd.Id(-1), EArgumentOutOfRangeException);
}

TEST(ItemIdListTest, NegativeCountsAndMalformedIdsRaise) {
  const TItemIdList list = TItemIdList::FromId(ItemIdListTestId("a"));
  try {
    (void)list.Start(-1);
    FAIL() << "no exception";
  } catch (const EArgumentException& error) {
    EXPECT_STREQ(error.what(),
                 "TQelItemIdList.GetStartItemIdList: The paramter pFragments must be greater or equal 0.");
  }
  EXPECT_THROW((void)list.ElementOffset(-1), EArgumentException);
  EXPECT_THROW((void)list.Append(ItemIdListTestBytes({5, 0, 'a'})), EArgumentException);
  EXPECT_THROW((void)list.Append(ItemIdListTestBytes({0, 0})), EArgumentException) << "an end is no id";
  EXPECT_THROW((void)list.Append(ItemIdListTestBytes({1})), EArgumentException);
  EXPECT_THROW((void)MakeItemId(TItemIdBytes(kMaxItemIdSize - 1)), EArgumentException);
  EXPECT_EQ(MakeItemId(TItemIdBytes(kMaxItemIdSize - 2)).size(), kMaxItemIdSize);
}

TEST(ItemIdListTest, CopiesAndMovesOwnTheirBytes) {
  std::optional<TItemIdList> original = TItemIdList::FromId(ItemIdListTestId("abc"));
  const TItemIdList copy = *original;
  TItemIdList moved = std::move(*original);
  original.reset();  // the source's bytes are gone; the others must not use them
  EXPECT_EQ(copy, moved);
  EXPECT_EQ(copy.Depth(), 1);
  EXPECT_NE(copy.Data(), moved.Data());
  moved = moved.Append(ItemIdListTestId("d"));
  EXPECT_EQ(copy.Depth(), 1);
  EXPECT_EQ(moved.Depth(), 2);
}

}  // namespace
}  // namespace qel

#include "core/paths/PathComparer.h"

#include <gtest/gtest.h>

#include <unordered_map>

namespace qel {
namespace {

TEST(TConcurrentPathComparer, OneTrailingDelimiterNeverMakesKeysDiffer) {
  const auto comparer = TConcurrentPathComparer::Instance();
  EXPECT_TRUE(comparer->Equals("/data", "/data/"));
  EXPECT_TRUE(comparer->Equals("/", "/"));
  EXPECT_FALSE(comparer->Equals("/Data", "/data"));
  EXPECT_FALSE(comparer->Equals("/data", "/data//"));
  EXPECT_EQ(comparer->GetHashCode("/data"), comparer->GetHashCode("/data/"));

  std::unordered_map<std::string, int, TComparerHash, TComparerEqual> byPath(0, TComparerHash{comparer},
                                                                             TComparerEqual{comparer});
  byPath["/data/"] = 1;
  byPath["/Data"] = 2;
  EXPECT_EQ(byPath.size(), 2u);
  EXPECT_EQ(byPath.at("/data"), 1);
}

TEST(TConcurrentPathComparer, HasItsOwnSharedInstance) {
  EXPECT_EQ(TConcurrentPathComparer::Instance().get(), TConcurrentPathComparer::Instance().get());
  EXPECT_NE(TConcurrentPathComparer::Instance().get(), TConcurrentIStringComparer::Instance().get());
  EXPECT_TRUE(TConcurrentIStringComparer::Instance()->Equals("/Data", "/data"));
  EXPECT_NE(TConcurrentPathComparer::CreateInstance().get(), TConcurrentPathComparer::Instance().get());
}

}  // namespace
}  // namespace qel

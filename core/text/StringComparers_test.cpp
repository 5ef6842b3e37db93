/*
 * Checks the case-insensitive comparer on its own, as a base class and as the key comparer of an
 * unordered_map. A small derived class that normalizes paths stands in for real subclasses and
 * shows that Equals and GetHashCode both go through the overridden NormalizeValue. The shared
 * instances live in function-local statics, so they outlast the single test, and a test must not
 * assume that it is the first to ask for one. Two tests use several threads, one for the creation
 * of an instance and one for its use.
 */
#include "core/text/StringComparers.h"

#include <gtest/gtest.h>

#include <thread>
#include <unordered_map>
#include <vector>

namespace qel {
namespace {

// What TConcurrentPathComparer will look like: a trailing
// delimiter is appended so that paths with and without one are one key.
class TTestPathComparer : public TConcurrentIStringComparer {
 public:
  static std::shared_ptr<IStringEqualityComparer> Instance() { return SharedInstance<TTestPathComparer>(); }
  static std::shared_ptr<IStringEqualityComparer> CreateInstance() { return New<TTestPathComparer>(); }
  std::string NormalizeValue(std::string_view value) const override {
    std::string result(value);
    // The empty string also becomes "/", so "" and "/" are one key.
    if (result.empty() || result.back() != '/') result += '/';
    return result;
  }
};

TEST(TConcurrentIStringComparer, EqualityIsTheFoldedComparison) {
  auto comparer = TConcurrentIStringComparer::Instance();
  EXPECT_TRUE(comparer->Equals("Readme.TXT", "readme.txt"));
  EXPECT_TRUE(comparer->Equals("\xC3\x84pfel", "\xC3\xA4PFEL"));  // Latin-1 capitals fold
  EXPECT_FALSE(comparer->Equals("\xD0\x96", "\xD0\xB6"));         // Cyrillic does not
  EXPECT_FALSE(comparer->Equals("abc", "abcd"));
}

TEST(TConcurrentIStringComparer, HashAgreesWithEquality) {
  auto comparer = TConcurrentIStringComparer::Instance();
  // Equal keys must hash alike, or a hash table would look for them in different buckets.
  EXPECT_EQ(comparer->GetHashCode("Readme.TXT"), comparer->GetHashCode("readme.txt"));
  EXPECT_EQ(comparer->GetHashCode("\xC3\x84pfel"), comparer->GetHashCode("\xC3\xA4PFEL"));
}

TEST(TConcurrentIStringComparer, InstanceIsShared) {
  auto first = TConcurrentIStringComparer::Instance();
  auto second = TConcurrentIStringComparer::Instance();
  EXPECT_EQ(first.get(), second.get());
  // CreateInstance bypasses the shared slot and makes a separate object.
  auto created = TConcurrentIStringComparer::CreateInstance();
  EXPECT_NE(created.get(), first.get());
}

TEST(TConcurrentIStringComparer, InstanceIsPublishedOnceUnderContention) {
  // The base slot may already be filled by another test; the derived slot
  // of a fresh class shows the race.
  class TRaceComparer : public TConcurrentIStringComparer {
   public:
    static std::shared_ptr<IStringEqualityComparer> Instance() { return SharedInstance<TRaceComparer>(); }
    static std::shared_ptr<IStringEqualityComparer> CreateInstance() { return New<TRaceComparer>(); }
  };
  constexpr int kThreads = 8;
  // Sized before the threads start, so each one writes only its own element and needs no lock.
  std::vector<const IStringEqualityComparer*> seen(kThreads);
  std::vector<std::thread> threads;
  for (int i = 0; i < kThreads; ++i)
    threads.emplace_back([&seen, i] { seen[i] = TRaceComparer::Instance().get(); });
  for (auto& thread : threads) thread.join();
  for (int i = 1; i < kThreads; ++i) EXPECT_EQ(seen[i], seen[0]);
  // The raw pointers stay valid after the threads end because the static keeps its own reference.
  EXPECT_EQ(TRaceComparer::Instance().get(), seen[0]);
}

TEST(TConcurrentIStringComparer, DerivedClassNormalizesAndKeepsItsOwnInstance) {
  auto paths = TTestPathComparer::Instance();
  auto strings = TConcurrentIStringComparer::Instance();
  EXPECT_NE(static_cast<const void*>(paths.get()), static_cast<const void*>(strings.get()));
  EXPECT_EQ(paths.get(), TTestPathComparer::Instance().get());
  EXPECT_NE(dynamic_cast<const TTestPathComparer*>(paths.get()), nullptr);
  EXPECT_EQ(dynamic_cast<const TTestPathComparer*>(strings.get()), nullptr);

  // The left side is normalized to "/Home/User/", after which only the case differs.
  EXPECT_TRUE(paths->Equals("/Home/User", "/home/user/"));
  EXPECT_EQ(paths->GetHashCode("/Home/User"), paths->GetHashCode("/home/user/"));
  EXPECT_FALSE(strings->Equals("/Home/User", "/home/user/"));
}

TEST(TConcurrentIStringComparer, ServesAsKeyComparerOfAnUnorderedMap) {
  std::unordered_map<std::string, int, TComparerHash, TComparerEqual> map;
  map["Readme.TXT"] = 1;
  // Finds the entry made above and raises it to 2; the stored key keeps its first spelling.
  map["readme.txt"] += 1;
  ASSERT_EQ(map.size(), 1u);
  EXPECT_EQ(map.begin()->second, 2);
  // Looked up without building a std::string, which works because both functors declare
  // is_transparent.
  EXPECT_TRUE(map.contains(std::string_view("README.TXT")));

  auto paths = TTestPathComparer::Instance();
  // Both functors need the same comparer; left to their defaults they would use the base class,
  // which keeps "/data" and "/DATA/" apart.
  std::unordered_map<std::string, int, TComparerHash, TComparerEqual> folders(0, TComparerHash{paths},
                                                                              TComparerEqual{paths});
  folders["/data"] = 1;
  EXPECT_EQ(folders.count("/DATA/"), 1u);
}

TEST(TConcurrentIStringComparer, ManyThreadsMayUseOneComparer) {
  auto comparer = TConcurrentIStringComparer::Instance();
  std::vector<std::thread> threads;
  std::atomic<int> failures{0};
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([&] {
      for (int i = 0; i < 1000; ++i)
        if (!comparer->Equals("Some File Name.txt", "SOME FILE NAME.TXT")) ++failures;
    });
  for (auto& thread : threads) thread.join();
  EXPECT_EQ(failures.load(), 0);
}

}  // namespace
}  // namespace qel

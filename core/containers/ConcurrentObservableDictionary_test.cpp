/*
 * Checks which keys a dictionary announces, with which operation, and how often its value factory
 * runs. The fixture supplies a dictionary whose factory counts its calls and an observer that
 * records what it hears; tests without a factory build their own dictionary. The last test hangs a
 * callback on the observer to read the dictionary from a second thread while a notification is
 * still running.
 */
#include "core/containers/ConcurrentObservableDictionary.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "core/Core.h"
#include "core/Exceptions.h"
#include "core/containers/ContainersTesting.h"
#include "tests/ConcurrentTesting.h"

namespace qel {
namespace {

using testing::TRecordingObserver;
using TNamedValues = TConcurrentObservableDictionary<std::string, std::shared_ptr<int>>;
using THeardKeys = std::vector<std::pair<std::string, TElementOperation>>;
constexpr auto kKeyAdd = TElementOperation::tvoAdd;
constexpr auto kKeyRemove = TElementOperation::tvoRemove;
constexpr auto kKeyChanged = TElementOperation::tvoChanged;

class ConcurrentObservableDictionaryTest : public ::testing::Test {
 protected:
  // Values count how often the factory ran.
  std::shared_ptr<TNamedValues> MakeDictionary() {
    // The factory writes to the fixture's counter, so the fixture must outlive any lookup that
    // makes a value. The first value holds 1, the second 2.
    auto dictionary = New<TNamedValues>([this](const std::string&) { return std::make_shared<int>(++fMade); });
    dictionary->Subscribe(fObserver);
    return dictionary;
  }

  std::atomic<int> fMade{0};
  const std::shared_ptr<TRecordingObserver<std::string>> fObserver = New<TRecordingObserver<std::string>>();
};

TEST_F(ConcurrentObservableDictionaryTest, AnAbsentKeyGetsItsValueMadeOnceAndAnnouncedOnce) {
  const auto dictionary = MakeDictionary();
  const auto first = dictionary->GetItem("a");
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(dictionary->GetItem("a"), first);
  std::shared_ptr<int> value;
  EXPECT_TRUE(dictionary->TryGetValue("a", value));
  EXPECT_EQ(value, first);
  EXPECT_EQ(fMade, 1);
  EXPECT_EQ(fObserver->Heard(), (THeardKeys{{"a", kKeyAdd}}));
  // Looking without making leaves other keys absent.
  EXPECT_FALSE(dictionary->TryGetExistingValue("b", value));
  // Until this lookup value still held the pointer for "a"; the failed search has reset it to
  // null.
  EXPECT_EQ(value, nullptr);
  EXPECT_FALSE(dictionary->ContainsKey("b"));
}

TEST_F(ConcurrentObservableDictionaryTest, ThreadsAskingForOneNewKeyAtOnceShareOneValue) {
  const auto dictionary = MakeDictionary();
  std::mutex lock;
  std::set<std::shared_ptr<int>> values;
  testing::RunConcurrently(8, [&](int) {
    const auto value = dictionary->GetItem("shared");
    // GetItem has released the dictionary's lock by now, so the set needs its own. It compares
    // pointers, so two separately made values would count as two.
    const std::lock_guard guard(lock);
    values.insert(value);
  });
  EXPECT_EQ(values.size(), 1U);
  EXPECT_EQ(fMade, 1);
  EXPECT_EQ(fObserver->Heard(), (THeardKeys{{"shared", kKeyAdd}}));
}

TEST_F(ConcurrentObservableDictionaryTest, ChangesAnnounceTheirKeys) {
  struct TCase {
    std::string Name;
    std::function<void(TNamedValues&)> Change;
    THeardKeys Heard;
  };
  // Each case starts from "a" and "b". Storing null over null under "a" still counts as
  // tvoChanged, because the dictionary asks whether the key is present and doesn't compare values.
  const std::vector<TCase> cases = {
      {"Add", [](auto& d) { d.Add("c", nullptr); }, {{"c", kKeyAdd}}},
      {"AddOrSetValue new", [](auto& d) { d.AddOrSetValue("c", nullptr); }, {{"c", kKeyAdd}}},
      {"AddOrSetValue present", [](auto& d) { d.AddOrSetValue("a", nullptr); }, {{"a", kKeyChanged}}},
      {"Remove", [](auto& d) { d.Remove("a"); }, {{"a", kKeyRemove}}},
      {"Remove absent", [](auto& d) { d.Remove("z"); }, {}},
      {"Clear", [](auto& d) { d.Clear(); }, {{"a", kKeyRemove}, {"b", kKeyRemove}}},
  };
  for (const auto& testCase : cases) {
    SCOPED_TRACE(testCase.Name);
    const auto dictionary = New<TNamedValues>();
    dictionary->Add("a", nullptr);
    dictionary->Add("b", nullptr);
    const auto observer = New<TRecordingObserver<std::string>>();
    // Subscribed after the two Adds, so only the change under test is heard.
    dictionary->Subscribe(observer);
    testCase.Change(*dictionary);
    auto heard = observer->Heard();
    // Clear announces keys in the inner map's iteration order; sorting by key makes the result
    // comparable with the table.
    std::sort(heard.begin(), heard.end());
    EXPECT_EQ(heard, testCase.Heard);
  }
}

TEST_F(ConcurrentObservableDictionaryTest, WithoutFactoryAnAbsentKeyStaysAbsentAndDuplicatesRaise) {
  const auto dictionary = New<TNamedValues>();
  dictionary->Subscribe(fObserver);
  std::shared_ptr<int> value;
  EXPECT_FALSE(dictionary->TryGetValue("a", value));
  EXPECT_THROW((void)dictionary->GetItem("a"), EArgumentException);
  dictionary->Add("a", nullptr);
  EXPECT_THROW(dictionary->Add("a", nullptr), EArgumentException);
  // The second Add raised in the base class before reaching Notify, so one announcement remains.
  EXPECT_EQ(fObserver->Heard(), (THeardKeys{{"a", kKeyAdd}}));
}

TEST_F(ConcurrentObservableDictionaryTest, ObserversRunWithTheLockReleased) {
  const auto dictionary = MakeDictionary();
  std::vector<bool> readable;
  fObserver->OnUpdate = [&](const std::string& key, TElementOperation) {
    readable.push_back(testing::ReadsFromAnotherThread([&] { return dictionary->ContainsKey(key); }));
  };
  (void)dictionary->GetItem("made");
  dictionary->AddOrSetValue("set", nullptr);
  dictionary->AddOrSetValue("set", nullptr);
  dictionary->Remove("set");
  dictionary->Clear();
  // Five notifications: "made" added, "set" added, changed and removed, then Clear removing
  // "made", the one key left.
  EXPECT_EQ(readable, std::vector<bool>(5, true));
}

}  // namespace
}  // namespace qel

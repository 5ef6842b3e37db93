/*
 * Drives the cache with a fake supplier that can be held, made to fail or made to answer
 * provisionally, so that a query stands still at a known point. Lifetimes run on a counter that
 * the tests advance themselves, while waits for other threads use real time with a bound. The
 * fixture's tests act as the main thread and need the process-wide no-async level to be zero at
 * their start, so each has to leave it at zero. The last tests do without the fixture and cover
 * the process-wide state and the placeholder suppliers.
 */
#include "model/MetaDataCache.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "columns/InternalColumns.h"
#include "columns/ShellColumns.h"
#include "columns/ViewTypes.h"
#include "core/Exceptions.h"
#include "core/logging/MessageManager.h"
#include "model/MetaDataSupplier.h"
#include "model/MetaDataTesting.h"
#include "tests/TestMessageHandler.h"

namespace qel {
namespace {

using namespace std::chrono_literals;
using testing::TFakeMetaDataSupplier;
using testing::TMetaDataTestItem;
using testing::TMetaDataUpdateRecorder;
using testing::TScopedIntermediateValueSupplier;

// One slow and one cheap own column, the two kinds that GetValue treats differently.
const TShellColumnId kMetaDataMD5Column = TViewTypeHelper::ToMetaData(TViewType::vt_MD5);
const TShellColumnId kMetaDataNameColumn = TViewTypeHelper::ToMetaData(TViewType::vt_Name);

// Waits (bounded) until the condition holds.
template <class Condition>
bool MetaDataEventually(Condition condition) {
  // The bound makes a condition that never comes true fail the test instead of hanging it.
  const auto deadline = std::chrono::steady_clock::now() + testing::kMetaDataTestPatience;
  while (!condition()) {
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(2ms);
  }
  return true;
}

class MetaDataCacheTest : public ::testing::Test {
 protected:
  void TearDown() override {
    // A held supplier call has to be let go first, or the wait below would run out with its query
    // still blocked.
    fSupplier->Release();
    // Queries hold the cache and its callback into this fixture: let them end first.
    EXPECT_TRUE(MetaDataEventually([&] { return fCache->RunningWorkers() == 0; }));
    fCache->Dispose();
    // The level outlives the fixture, so a section left open here would change the results of
    // later tests.
    EXPECT_TRUE(TMetaDataCache::AsyncAllowed());
  }

  [[nodiscard]] TVariant Get(const TShellColumnId& column, bool compute = true) {
    return fCache->GetValue(column, fItem, compute);
  }
  // The value once the query under way has stored it.
  [[nodiscard]] TVariant GetArrived(const TShellColumnId& column, std::size_t updates = 1) {
    // Counts the notifications since the start of the test, not since the request: a second
    // arrival needs updates = 2.
    EXPECT_TRUE(fUpdates.WaitForUpdates(updates));
    // The callback runs while the query still exists, so the notification alone does not mean that
    // the count is back to zero.
    EXPECT_TRUE(MetaDataEventually([&] { return fCache->RunningWorkers() == 0; }));
    return Get(column);
  }

  // Members are built from top to bottom and destroyed in reverse, so the clock, the recorder and
  // the supplier have to stand above the cache that uses them.
  std::atomic<std::uint64_t> fNow{1'000'000};
  TMetaDataUpdateRecorder fUpdates;
  // Its text differs from the "computed" of fSupplier, so a test can tell a provisional answer
  // from a real one.
  TScopedIntermediateValueSupplier fIntermediate{New<TFakeMetaDataSupplier>("calculating...")};
  std::shared_ptr<TFakeMetaDataSupplier> fSupplier = New<TFakeMetaDataSupplier>();
  std::shared_ptr<IMetaDataFormatter> fItem = New<TMetaDataTestItem>();
  // The flag true makes Dispose wait for workers. The clock reads fNow, so no value expires until
  // a test moves it.
  std::shared_ptr<TMetaDataCache> fCache =
      TMetaDataCache::Create(fSupplier, fUpdates.Callback(), true, [this] { return fNow.load(); });
};

TEST_F(MetaDataCacheTest, SlowColumnOnTheMainThreadGivesTheIntermediateValueAndQueuesOneQuery) {
  // With the supplier held, the query cannot finish between the two requests, which makes the
  // pending state certain.
  fSupplier->Hold();
  EXPECT_EQ(Get(kMetaDataMD5Column), TVariant("calculating..."));
  EXPECT_EQ(fCache->RunningWorkers(), 1);
  ASSERT_TRUE(fSupplier->WaitForCalls(1));
  // Asked again before the value arrived: the same answer, no second query.
  EXPECT_EQ(Get(kMetaDataMD5Column), TVariant("calculating..."));
  // The pending entry answered the second request; a count of 2 would mean that it had queued
  // another query.
  EXPECT_EQ(fCache->RunningWorkers(), 1);

  fSupplier->Release();
  EXPECT_EQ(GetArrived(kMetaDataMD5Column), TVariant("computed"));
  EXPECT_EQ(fSupplier->Calls(), 1);
  EXPECT_EQ(fUpdates.Columns(), std::vector{kMetaDataMD5Column});
  // Announced on the worker that computed and stored it.
  EXPECT_EQ(fUpdates.OnMainThread(), std::vector{false});
  EXPECT_EQ(fUpdates.Threads(), fSupplier->Threads());
  EXPECT_NE(fSupplier->Threads().front(), std::this_thread::get_id());
}

TEST_F(MetaDataCacheTest, WhereAndWhenAColumnIsComputedAsynchronously) {
  const TShellColumnId author = TShellColumns::Author();
  EXPECT_TRUE(TMetaDataCache::IsAsynchronous(kMetaDataMD5Column));
  EXPECT_TRUE(TMetaDataCache::IsAsynchronous(TViewTypeHelper::ToMetaData(TViewType::vt_Owner)));
  // A column of another property set, slow because it is not among the listed exceptions.
  EXPECT_TRUE(TMetaDataCache::IsAsynchronous(author));
  EXPECT_FALSE(TMetaDataCache::IsAsynchronous(kMetaDataNameColumn));
  EXPECT_FALSE(TMetaDataCache::IsAsynchronous(ItemIdListColumn));
  // A property id beyond the view types is no slow own column.
  EXPECT_FALSE(TMetaDataCache::IsAsynchronous(TShellColumnId(ViewTypeFmtid, 1000)));
  {
    const TMetaDataNoAsyncSection section;
    EXPECT_FALSE(TMetaDataCache::AsyncAllowed());
    EXPECT_FALSE(TMetaDataCache::IsAsynchronous(kMetaDataMD5Column));
    EXPECT_FALSE(TMetaDataCache::IsAsynchronous(author));
  }
  // The level is zero again here, so only the thread makes the difference.
  std::async(std::launch::async, [&] {
    EXPECT_FALSE(TMetaDataCache::IsAsynchronous(kMetaDataMD5Column));
    EXPECT_FALSE(TMetaDataCache::IsAsynchronous(author));
  }).get();
}

TEST_F(MetaDataCacheTest, InsideANoAsyncSectionSlowColumnsAreComputedAtOnceAndKept) {
  {
    const TMetaDataNoAsyncSection section;
    EXPECT_EQ(Get(kMetaDataMD5Column), TVariant("computed"));
    EXPECT_EQ(Get(kMetaDataMD5Column), TVariant("computed"));
  }
  EXPECT_EQ(fSupplier->Calls(), 1);
  EXPECT_EQ(fCache->RunningWorkers(), 0);
  // The stored value is found before the question of a query comes up, so the main thread gets it
  // at once outside the section too.
  EXPECT_EQ(Get(kMetaDataMD5Column), TVariant("computed"));
  // Stored without notification.
  EXPECT_TRUE(fUpdates.Columns().empty());
}

TEST_F(MetaDataCacheTest, CheapColumnsAreComputedAtOnceAndKeptOnlyWhenFinal) {
  // The counts follow isFinal through ComputeNow. The name column goes in as false, so nothing is
  // kept and two requests cost two calls. ItemIdListColumn goes in as true: its value is kept
  // after one call, unless the provisional supplier turns the flag to false, which makes it two.
  const struct {
    TShellColumnId column;
    bool provisional;
    int callsForTwoRequests;
  } cases[] = {
      // An own cheap column starts as not final: only a supplier that says
      // final has it kept.
      {kMetaDataNameColumn, false, 2},
      {kMetaDataNameColumn, true, 2},
      // Other columns start as final.
      {ItemIdListColumn, false, 1},
      {ItemIdListColumn, true, 2},
  };
  for (const auto& [column, provisional, calls] : cases) {
    auto supplier = New<TFakeMetaDataSupplier>("x");
    supplier->SetProvisional(provisional);
    // A new cache for each case, so that no value kept in one case answers the next.
    auto cache = TMetaDataCache::Create(supplier, fUpdates.Callback(), true);
    EXPECT_EQ(cache->GetValue(column, fItem, true), TVariant("x"));
    EXPECT_EQ(cache->GetValue(column, fItem, true), TVariant("x"));
    EXPECT_EQ(supplier->Calls(), calls) << ShellColumnIdToDebugText(column) << " provisional " << provisional;
    EXPECT_EQ(cache->RunningWorkers(), 0);
    // TearDown disposes only fCache, so this one has to be disposed here.
    cache->Dispose();
  }
  EXPECT_TRUE(fUpdates.Columns().empty());
}

TEST_F(MetaDataCacheTest, AMissWithoutComputingGivesNullAndAsksNobody) {
  EXPECT_EQ(Get(kMetaDataMD5Column, false), TVariant::Null());
  EXPECT_EQ(Get(kMetaDataNameColumn, false), TVariant::Null());
  EXPECT_EQ(fSupplier->Calls(), 0);
  EXPECT_EQ(fCache->RunningWorkers(), 0);
  // A value stored from outside is a hit, so it is returned although compute is not set.
  fCache->StoreValue(kMetaDataNameColumn, "stored", -1);
  EXPECT_EQ(Get(kMetaDataNameColumn, false), TVariant("stored"));
}

TEST_F(MetaDataCacheTest, StoringNotifiesOnlyWhenTheValueChanges) {
  // The column is missing at first, which counts as a change, so this call notifies and the equal
  // one after it does not.
  fCache->StoreValue(kMetaDataNameColumn, std::int32_t{1}, -1);
  fCache->StoreValue(kMetaDataNameColumn, std::int32_t{1}, -1);
  EXPECT_EQ(fUpdates.Columns().size(), 1u);
  // The same number as another kind is a change.
  fCache->StoreValue(kMetaDataNameColumn, std::int64_t{1}, -1);
  // Text in place of a number is a change again, and the repeat is silent: five calls give three
  // notifications.
  fCache->StoreValue(kMetaDataNameColumn, "1", 0);
  fCache->StoreValue(kMetaDataNameColumn, "1", 0);
  EXPECT_EQ(fUpdates.Columns(), (std::vector{kMetaDataNameColumn, kMetaDataNameColumn, kMetaDataNameColumn}));
  // StoreValue calls back on the thread that stores, here the main thread.
  EXPECT_EQ(fUpdates.OnMainThread(), (std::vector{true, true, true}));
  EXPECT_EQ(Get(kMetaDataNameColumn, false), TVariant("1"));
}

TEST_F(MetaDataCacheTest, AProvisionalValueIsAskedForAgainAfterFiveSecondsAndShownMeanwhile) {
  fSupplier->SetValue("first");
  fSupplier->SetProvisional(true);
  EXPECT_EQ(Get(kMetaDataMD5Column), TVariant("calculating..."));
  EXPECT_EQ(GetArrived(kMetaDataMD5Column), TVariant("first"));

  // At 4999 of 5000 ms the value is still an ordinary hit and no query starts.
  fNow += kProvisionalMetaDataLifetime - 1;
  EXPECT_EQ(Get(kMetaDataMD5Column), TVariant("first"));
  EXPECT_EQ(fCache->RunningWorkers(), 0);

  fSupplier->SetValue("second");
  fSupplier->SetProvisional(false);
  // Held before the clock moves on, so that the new query cannot deliver "second" before the old
  // value has been checked.
  fSupplier->Hold();
  // Exactly 5000 ms after the value was stored, which already counts as expired.
  fNow += 1;
  // Expired: asked again, while the old value stays on view without a notification.
  EXPECT_EQ(Get(kMetaDataMD5Column), TVariant("first"));
  EXPECT_EQ(fCache->RunningWorkers(), 1);
  ASSERT_TRUE(fSupplier->WaitForCalls(2));
  // The old value was stored again under the number of the query, so this request is a plain hit
  // and queues nothing.
  EXPECT_EQ(Get(kMetaDataMD5Column), TVariant("first"));
  EXPECT_EQ(fCache->RunningWorkers(), 1);
  // The one notification is that of "first"; putting the expired value back is silent.
  EXPECT_EQ(fUpdates.Columns().size(), 1u);

  fSupplier->Release();
  EXPECT_EQ(GetArrived(kMetaDataMD5Column, 2), TVariant("second"));
  // A final value has no lifetime, so even 50000 ms later it is returned without a third call.
  fNow += 10 * kProvisionalMetaDataLifetime;
  EXPECT_EQ(Get(kMetaDataMD5Column), TVariant("second"));
  EXPECT_EQ(fSupplier->Calls(), 2);
}

TEST_F(MetaDataCacheTest, AReaderOffTheMainThreadWaitsForTheQueryUnderWay) {
  fSupplier->Hold();
  EXPECT_EQ(Get(kMetaDataMD5Column), TVariant("calculating..."));
  ASSERT_TRUE(fSupplier->WaitForCalls(1));
  auto reader = std::async(std::launch::async, [&] { return Get(kMetaDataMD5Column); });
  // The timeout is the wanted result: it shows that the reader is still waiting after about three
  // of its 50 ms polls.
  EXPECT_EQ(reader.wait_for(150ms), std::future_status::timeout);
  fSupplier->Release();
  ASSERT_EQ(reader.wait_for(testing::kMetaDataTestPatience), std::future_status::ready);
  EXPECT_EQ(reader.get(), TVariant("computed"));
  // The reader took the result of the query that the main thread had started, without a call of
  // its own.
  EXPECT_EQ(fSupplier->Calls(), 1);
}

TEST_F(MetaDataCacheTest, AQueryWhoseSupplierRaisesLeavesNothingPendingAndIsLogged) {
  auto log = New<testing::TTestMessageHandler>();
  log->SetMessageLevel(TMessageLevel::mlDebug);
  TMessageManager::Enregister(log);
  // Only the first call raises, so the request at the end of the test can succeed.
  fSupplier->FailFirstCalls(1);
  fSupplier->Hold();
  EXPECT_EQ(Get(kMetaDataMD5Column), TVariant("calculating..."));
  ASSERT_TRUE(fSupplier->WaitForCalls(1));
  // Waits for the pending value, which never comes.
  auto reader = std::async(std::launch::async, [&] { return Get(kMetaDataMD5Column, false); });
  EXPECT_EQ(reader.wait_for(150ms), std::future_status::timeout);
  fSupplier->Release();
  const bool readerEnded = reader.wait_for(testing::kMetaDataTestPatience) == std::future_status::ready;
  if (!readerEnded) fCache->Dispose();  // frees the reader so that the test can end
  ASSERT_TRUE(readerEnded);
  // The failed query removed its entry, so the reader asked afresh, and without compute that ends
  // in null.
  EXPECT_EQ(reader.get(), TVariant::Null());
  ASSERT_TRUE(MetaDataEventually([&] { return fCache->RunningWorkers() == 0; }));
  TMessageManager::Deregister(log);
  ASSERT_EQ(log->ExceptionTexts().size(), 1u);
  EXPECT_NE(log->ExceptionTexts().front().find("supplier failed"), std::string::npos);
  EXPECT_TRUE(fUpdates.Columns().empty());

  // The next request asks again.
  EXPECT_EQ(Get(kMetaDataMD5Column), TVariant("calculating..."));
  EXPECT_EQ(GetArrived(kMetaDataMD5Column), TVariant("computed"));
  // One call that raised and one that delivered.
  EXPECT_EQ(fSupplier->Calls(), 2);
}

TEST_F(MetaDataCacheTest, ThreeBlanksAreAValueLikeAnyOther) {
  fSupplier->SetValue("   ");
  EXPECT_EQ(Get(kMetaDataMD5Column), TVariant("calculating..."));
  EXPECT_EQ(GetArrived(kMetaDataMD5Column), TVariant("   "));
  // Off the main thread a pending entry would make the reader wait, so this also shows that blanks
  // are held as an arrived value.
  EXPECT_EQ(std::async(std::launch::async, [&] { return Get(kMetaDataMD5Column); }).get(), TVariant("   "));
  fCache->StoreValue(kMetaDataNameColumn, "   ", -1);
  EXPECT_EQ(Get(kMetaDataNameColumn), TVariant("   "));
  // The name column was filled from outside, so the one call is that for MD5.
  EXPECT_EQ(fSupplier->Calls(), 1);
}

TEST_F(MetaDataCacheTest, InvalidateAndClearMakeTheNextRequestAskAgain) {
  // Inside the section a miss is computed on this thread, so the test needs no waiting for
  // workers.
  const TMetaDataNoAsyncSection section;
  EXPECT_EQ(Get(kMetaDataMD5Column), TVariant("computed"));
  fSupplier->SetValue("later");
  fCache->Invalidate(kMetaDataMD5Column);
  EXPECT_EQ(Get(kMetaDataMD5Column), TVariant("later"));
  fCache->StoreValue(kMetaDataNameColumn, "kept", -1);
  fCache->Clear();
  // Clear drops values stored from outside too, even those without expiry.
  EXPECT_EQ(Get(kMetaDataNameColumn, false), TVariant::Null());
  EXPECT_EQ(Get(kMetaDataMD5Column, false), TVariant::Null());
  // The first request and the one after Invalidate; the two reads after Clear do not compute.
  EXPECT_EQ(fSupplier->Calls(), 2);
}

TEST_F(MetaDataCacheTest, DisposeWaitsForQueriesOnOtherThreadsWhichThenStoreNothing) {
  fSupplier->Hold();
  EXPECT_EQ(Get(kMetaDataMD5Column), TVariant("calculating..."));
  ASSERT_TRUE(fSupplier->WaitForCalls(1));
  // Disposing on another thread leaves this one free to release the supplier; here it would block
  // for ever, since the query waits for that release.
  auto disposing = std::async(std::launch::async, [&] { fCache->Dispose(); });
  EXPECT_EQ(disposing.wait_for(150ms), std::future_status::timeout);
  // True while Dispose is still waiting, because the supplier is dropped before the wait begins.
  EXPECT_TRUE(fCache->IsCancellationRequested());
  fSupplier->Release();
  ASSERT_EQ(disposing.wait_for(testing::kMetaDataTestPatience), std::future_status::ready);
  EXPECT_EQ(fCache->RunningWorkers(), 0);
  // The result came after the supplier and the callback were dropped, so it was not announced.
  EXPECT_TRUE(fUpdates.Columns().empty());
}

TEST_F(MetaDataCacheTest, DisposeFromInsideTheUpdateCallbackDoesNotWaitForItself) {
  std::atomic<bool> disposed{false};
  // Runs on the worker, inside its own query: the count is 1 and the thread is listed as in a
  // callback, so Dispose accepts one remaining worker and returns.
  fCache->SetOnMetaDataUpdated([&](const TShellColumnId&) {
    fCache->Dispose();
    disposed = true;
  });
  EXPECT_EQ(Get(kMetaDataMD5Column), TVariant("calculating..."));
  EXPECT_TRUE(MetaDataEventually([&] { return disposed.load(); }));
}

TEST_F(MetaDataCacheTest, ADisposedCacheGivesNullAndStoresNothing) {
  fCache->StoreValue(kMetaDataNameColumn, "before", -1);
  fCache->Dispose();
  // The value was stored earlier, but GetValue looks at the supplier before the store, so it gives
  // null.
  EXPECT_EQ(Get(kMetaDataNameColumn), TVariant::Null());
  EXPECT_EQ(Get(kMetaDataMD5Column), TVariant::Null());
  fCache->StoreValue(kMetaDataNameColumn, "after", -1);
  EXPECT_EQ(Get(kMetaDataNameColumn), TVariant::Null());
  EXPECT_EQ(fSupplier->Calls(), 0);
  EXPECT_EQ(fCache->RunningWorkers(), 0);
  // The one notification belongs to "before"; the later store ended at the missing supplier.
  EXPECT_EQ(fUpdates.Columns().size(), 1u);
}

TEST_F(MetaDataCacheTest, VolumeSpaceColumnsWaitAMomentForTheirValue) {
  // With the "calculating..." of the fixture a provisional value would exist and the wait would be
  // skipped.
  const TScopedIntermediateValueSupplier noIntermediateValue(New<TNullSupplier>());
  fSupplier->Hold();
  const auto start = std::chrono::steady_clock::now();
  // The supplier is held, so the whole wait passes without a value and null comes back.
  EXPECT_EQ(Get(TShellColumns::Volume_FreeSpace()), TVariant::Null());
  // The wait is set to 300 ms; 270 leaves a margin.
  EXPECT_GE(std::chrono::steady_clock::now() - start, 270ms);
  // The end of the wait does not end the query, which goes on until TearDown releases the
  // supplier.
  EXPECT_EQ(fCache->RunningWorkers(), 1);
}

TEST(MetaDataNoAsync, EndingMoreSectionsThanBegunRaisesAndKeepsAsyncOff) {
  try {
    // No section is open, so this takes the level from 0 to -1.
    TMetaDataCache::EndNoAsync();
    ADD_FAILURE() << "no error";
  } catch (const EArgumentOutOfRangeException& error) {
    EXPECT_EQ(error.Message(),
              "lAsyncLevel was <0, which indicates an asynchronous call count between BeginNoAsnyc() and "
              "EndNoAsync().");
  }
  // Only zero allows queries, so -1 keeps them off just as an open section does.
  EXPECT_FALSE(TMetaDataCache::AsyncAllowed());
  // Brings the level from -1 back to 0, which the other tests need.
  TMetaDataCache::BeginNoAsync();
  EXPECT_TRUE(TMetaDataCache::AsyncAllowed());
}

TEST(MetaDataIntermediateSupplier, OnlyOneRealSupplierMayRegister) {
  // Puts a TNullSupplier in place, so that the first real registration is accepted.
  const TScopedIntermediateValueSupplier scope(New<TNullSupplier>());
  const auto first = New<TFakeMetaDataSupplier>();
  TMetaDataCache::SetIntermediateValueSupplier(first);
  EXPECT_EQ(TMetaDataCache::IntermediateValueSupplier(), first);
  // Neither a null supplier nor an absent one replaces it.
  TMetaDataCache::SetIntermediateValueSupplier(New<TNullSupplier>());
  TMetaDataCache::SetIntermediateValueSupplier(nullptr);
  EXPECT_EQ(TMetaDataCache::IntermediateValueSupplier(), first);
  try {
    TMetaDataCache::SetIntermediateValueSupplier(New<TFakeMetaDataSupplier>());
    ADD_FAILURE() << "no error";
  } catch (const EInvalidOperation& error) {
    EXPECT_EQ(error.Message(),
              "Duplicate registration for an IntermediateValueSupplier is not possible! Please disambiguate. Old "
              "class: TFakeMetaDataSupplier");
  }
  // The error is raised before anything is stored, so the first supplier stays registered.
  EXPECT_EQ(TMetaDataCache::IntermediateValueSupplier(), first);
}

TEST(MetaDataSuppliers, PlaceholderSuppliers) {
  bool isFinal = true;
  const auto item = New<TMetaDataTestItem>();
  EXPECT_EQ(New<TNullSupplier>()->GetMetaData(item, kMetaDataNameColumn, isFinal), TVariant::Null());
  // Not final, so a cache asks this supplier again on each request for a cheap own column instead
  // of keeping the null.
  EXPECT_FALSE(isFinal);
  try {
    (void)New<TNoMetaDataSupplier>()->GetMetaData(item, kMetaDataNameColumn, isFinal);
    ADD_FAILURE() << "no error";
  } catch (const sys::ENotImplemented& error) {
    EXPECT_EQ(error.Message(), "This is a dummy used for a cache that can be filled externally only!");
  }
  // A cache with it is filled from outside only.
  auto cache = TMetaDataCache::Create(New<TNoMetaDataSupplier>(), nullptr, true);
  cache->StoreValue(kMetaDataNameColumn, "outside", -1);
  // The stored value is found first, so the supplier that raises is not reached although compute
  // is set.
  EXPECT_EQ(cache->GetValue(kMetaDataNameColumn, item, true), TVariant("outside"));
  // A cheap own column with nothing stored: ComputeNow calls the supplier on this thread, and its
  // error reaches the caller.
  EXPECT_THROW((void)cache->GetValue(TViewTypeHelper::ToMetaData(TViewType::vt_Extension), item, true),
               sys::ENotImplemented);
}

}  // namespace
}  // namespace qel

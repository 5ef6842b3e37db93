/*
 * Checks the life-cycle hooks that New runs, the update counter, the main-thread test and the
 * default failure of Assign. Small local classes record what happens to them, through a member or
 * a counter that outlives the object.
 */
#include "core/Core.h"

#include <gtest/gtest.h>

#include <thread>

#include "core/Exceptions.h"

namespace qel {
namespace {

class TProbe : public TInterfacedObjectWithConstructorFlag {
 public:
  // Read here because New clears the flag in AfterConstruction before the caller gets the object.
  TProbe() { constructingInConstructor = IsConstructing(); }
  bool constructingInConstructor = false;
};

class TResource : public TDisposableObject {
 public:
  explicit TResource(int& disposeCount) : fDisposeCount(disposeCount) {}
  void Dispose() override { ++fDisposeCount; }

 private:
  int& fDisposeCount;
};

TEST(ConstructorFlag, IsSetOnlyWhileTheConstructorRuns) {
  const auto probe = New<TProbe>();
  EXPECT_TRUE(probe->constructingInConstructor);
  EXPECT_FALSE(probe->IsConstructing());
}

TEST(DisposableObject, IsDisposedOnceWhenTheLastReferenceGoes) {
  int disposeCount = 0;
  auto resource = New<TResource>(disposeCount);
  auto second = resource;
  resource.reset();
  EXPECT_EQ(disposeCount, 0);
  second.reset();
  EXPECT_EQ(disposeCount, 1);
}

TEST(Updatable, CallsTheHandlerOnlyWhenTheOutermostUpdateEnds) {
  int calls = 0;
  TObject* sender = nullptr;
  TUpdatable updatable([&](TObject* s) {
    ++calls;
    sender = s;
  });
  updatable.BeginUpdate();
  updatable.BeginUpdate();
  updatable.EndUpdate();
  EXPECT_EQ(calls, 0);
  EXPECT_TRUE(updatable.IsUpdating());
  updatable.EndUpdate();
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(sender, &updatable);
  EXPECT_FALSE(updatable.IsUpdating());

  // An unmatched EndUpdate goes negative; only an EndUpdate that reaches 0 calls.
  updatable.EndUpdate();
  // The count goes from -1 through 0 to 1. Reaching 0 from below calls nothing, while the next
  // EndUpdate brings it from 1 to 0 and does.
  updatable.BeginUpdate();
  updatable.BeginUpdate();
  EXPECT_EQ(calls, 1);
  updatable.EndUpdate();
  EXPECT_EQ(calls, 2);
}

TEST(IsInterfaceDestroying, IsFalseForObjectsOutsideTheProgramsBase) {
  class TPlain : public virtual IInterface {};
  TPlain plain;
  // The cast to TInterfacedObject fails here; for the probe below it succeeds and the flag is
  // still false.
  EXPECT_FALSE(IsInterfaceDestroying(&plain));
  const auto probe = New<TProbe>();
  EXPECT_FALSE(IsInterfaceDestroying(probe.get()));
}

TEST(MainThread, IsTheThreadThatStartedTheProgram) {
  EXPECT_TRUE(IsMainThread());
  // Starts as true so that the check fails if the thread never stores its answer.
  bool onWorker = true;
  std::thread([&] { onWorker = IsMainThread(); }).join();
  EXPECT_FALSE(onWorker);
}

TEST(PersistentAssign, RaisesForClassesThatCannotTakeEachOther) {
  class TA : public TInterfacedPersistentRefCount {};
  class TB : public TInterfacedPersistentRefCount {};
  TA a;
  TB b;
  // Ends in the base AssignTo of b, which neither class overrides.
  EXPECT_THROW(a.Assign(b), EConvertError);
}

}  // namespace
}  // namespace qel

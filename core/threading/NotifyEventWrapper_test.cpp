/*
 * Checks that events work after the code that made them has left its scope, and that an event
 * follows its wrapper rather than one closure.
 */
#include "core/threading/NotifyEventWrapper.h"

#include <gtest/gtest.h>

namespace qel {
namespace {

TEST(NotifyEventWrapperTest, EventsCallTheirClosuresAndOutliveTheCodeThatMadeThem) {
  int plainCalls = 0;
  TObject* seenSender = nullptr;
  TNotifyEvent plain;
  TNotifyEvent withSender;
  {
    plain = MakeNotifyEvent([&] { ++plainCalls; });
    withSender = MakeNotifyEvent([&](TObject* sender) { seenSender = sender; });
  }
  TObject sender;
  plain(&sender);
  // A null sender is fine here, as the stored adapter drops the argument.
  plain(nullptr);
  withSender(&sender);
  EXPECT_EQ(plainCalls, 2);
  EXPECT_EQ(seenSender, &sender);
}

TEST(NotifyEventWrapperTest, AnEventCallsWhatTheWrapperHoldsWhenItFires) {
  auto wrapper = std::make_shared<TNotifyEventWrapper>();
  std::string called;
  const auto first = wrapper->SetProcedure([&] { called += "first "; });
  first(nullptr);
  wrapper->SetProcedureWithSender([&](TObject*) { called += "second"; });
  // The first event is bound to the wrapper, so it now runs the replacement closure.
  first(nullptr);
  EXPECT_EQ(called, "first second");
}

}  // namespace
}  // namespace qel

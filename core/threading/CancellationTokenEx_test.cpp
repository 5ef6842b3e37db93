/*
 * Checks when the cancel handler runs and that a token without one still cancels.
 */
#include "core/threading/CancellationTokenEx.h"

#include <gtest/gtest.h>

namespace qel {
namespace {

TEST(CancellationTokenExTest, TheHandlerRunsBeforeTheTokenReadsCancelledOncePerCancel) {
  auto token = New<TCancellationTokenEx>();
  std::vector<bool> cancelledWhenCalled;
  TObject* sender = nullptr;
  token->SetOnCancel([&](TObject* s) {
    sender = s;
    cancelledWhenCalled.push_back(token->IsCancellationRequested());
  });

  token->Cancel();
  EXPECT_TRUE(token->IsCancellationRequested());
  EXPECT_EQ(sender, token.get());
  token->Cancel();
  // The handler runs on both calls: the first finds the flag still false, the second finds it true
  // from the first.
  EXPECT_EQ(cancelledWhenCalled, (std::vector<bool>{false, true}));
}

TEST(CancellationTokenExTest, WithoutHandlerItIsAPlainToken) {
  std::shared_ptr<ICancellationToken> token = New<TCancellationTokenEx>();
  // An unset handler reads back as empty.
  EXPECT_FALSE(Supports<ICancellationEvent>(token)->GetOnCancel());
  token->Cancel();
  EXPECT_TRUE(token->IsCancellationRequested());
}

}  // namespace
}  // namespace qel

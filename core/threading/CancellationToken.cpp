#include "core/threading/CancellationToken.h"

namespace qel {

std::shared_ptr<ICancellationToken> CancellationToken::Token() {
  // A Reset between filling and reading the slot empties it again; then the
  // next round makes the following token.
  for (;;) {
    EnsureInterfaceInitialized<ICancellationToken>(
        fCancellationToken, [] { return TCustomCancellationToken::Construct<TCancellationToken>(); });
    if (auto token = fCancellationToken.Load()) return token;
  }
}

void CancellationToken::Cancel() {
  if (auto token = fCancellationToken.Load()) token->Cancel();
}

void CancellationToken::Reset() {
  // Take the token out first, so that exactly the token removed is the one
  // cancelled even when another thread makes a new one meanwhile.
  if (auto token = fCancellationToken.Exchange(nullptr)) token->Cancel();
}

}  // namespace qel

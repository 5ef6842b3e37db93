#pragma once
// Test support: calling something that must not wait on a FIFO, without
// letting a regression hang the test program.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <future>
#include <string>

namespace qel::testing {

// Runs the call on a thread of its own. When it still waits after a generous
// while, a writer opens and closes the FIFO, so that a blocked open or read
// returns; the test then fails instead of hanging.
template <class TCall>
auto CallBesideFifo(const std::string& pFifoPath, TCall pCall) {
  auto result = std::async(std::launch::async, std::move(pCall));
  if (result.wait_for(std::chrono::seconds(20)) == std::future_status::timeout) {
    ADD_FAILURE() << "the call waits on the FIFO " << pFifoPath;
    while (result.wait_for(std::chrono::milliseconds(100)) == std::future_status::timeout) {
      const int writer = ::open(pFifoPath.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
      if (writer >= 0) ::close(writer);
    }
  }
  return result.get();
}

}  // namespace qel::testing

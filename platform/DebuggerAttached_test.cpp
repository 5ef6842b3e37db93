#include "platform/DebuggerAttached.h"

#include <gtest/gtest.h>

#include <string_view>

namespace qel::platform {
namespace {

TEST(DebuggerAttached, ReadsTheTracerFromTheStatusText) {
  struct Case {
    std::string_view Text;
    bool Traced;
  };
  const Case cases[] = {
      {"Name:\tx\nTracerPid:\t0\nUid:\t1\n", false},
      {"Name:\tx\nTracerPid:\t4711\nUid:\t1\n", true},
      {"TracerPid:\t00\n", false},
      {"TracerPid:\t10", true},  // the last line without a line break
      {"Name:\tx\n", false},     // no such line
      {"TracerPid:\t-1\n", false},
      {"XTracerPid:\t5\n", false},  // only a line that starts with the key counts
  };
  for (const auto& c : cases) EXPECT_EQ(StatusShowsTracer(c.Text), c.Traced) << c.Text;
}

}  // namespace
}  // namespace qel::platform

#include "core/system/WebLinks.h"

#include <gtest/gtest.h>

namespace qel {
namespace {

TEST(WebLinks, OnlyWebAndMailAddressesAreOpenable) {
  const struct {
    const char* address;
    bool openable;
  } cases[] = {
      {"https://kb.tolvane.com/index.php", true},
      {"HTTP://www.tolvane.com", true},
      {"mailto:support@tolvane.com", true},
      {"file:///etc/passwd", false},
      {"javascript:alert(1)", false},
      {"smb://server/share", false},
      {"/usr/bin/xterm", false},
      {"", false},
  };
  for (const auto& c : cases) EXPECT_EQ(IsOpenableWebAddress(c.address), c.openable) << c.address;
  EXPECT_FALSE(OpenWebAddress("file:///bin/sh"));
}

}  // namespace
}  // namespace qel

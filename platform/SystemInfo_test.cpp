/*
 * Feeds literal command-line texts to ParseProcessCommandLine and compares the fields, without
 * reading procfs.
 */
#include "platform/SystemInfo.h"

#include <gtest/gtest.h>

namespace qel::platform {
namespace {

using namespace std::string_literals;

TEST(ProcessCommandLine, FieldsEndAtEachNul) {
  struct Case {
    const char* Name;
    std::string Text;
    std::vector<std::string> Fields;
  };
  // The s suffix keeps each literal's full length; built from a plain char pointer, the text would
  // stop at its first NUL.
  const Case cases[] = {
      {"as the kernel writes it", "tolvane\0/PATH\0/tmp/a b\0"s, {"tolvane", "/PATH", "/tmp/a b"}},
      {"last NUL missing", "tolvane\0/X"s, {"tolvane", "/X"}},
      {"empty arguments kept", "tolvane\0\0/Y\0\0"s, {"tolvane", "", "/Y", ""}},
      {"nothing", "", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(ParseProcessCommandLine(c.Text), c.Fields);
  }
}

}  // namespace
}  // namespace qel::platform

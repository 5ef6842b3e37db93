#include "platform/StackTrace.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <sstream>

#include "tests/PathsTesting.h"

// Outside any anonymous namespace, so that the program's symbol table names it.
[[gnu::noinline]] void TolvaneStackTraceTestWriter(int fd) {
  qel::platform::WriteRawStackTrace(fd, 0);
  qel::platform::WriteModuleMap(fd);
}
[[gnu::noinline]] void TolvaneStackTraceTestCaller(int fd) {
  TolvaneStackTraceTestWriter(fd);
  asm volatile("");  // not a tail call: this frame stays on the stack
}

namespace qel::platform {
namespace {

TEST(CrashStackTraceTest, RawFramesAndTheModuleMapAreNamedAfterwards) {
  const testing::TTemporaryFolder folder;
  const std::string path = folder / "crash.raw";
  FILE* file = std::fopen(path.c_str(), "w+");
  ASSERT_NE(file, nullptr);
  PrepareSignalSafeStackTrace();
  TolvaneStackTraceTestCaller(::fileno(file));
  WriteText(::fileno(file), "number ");
  WriteDecimal(::fileno(file), -4711);
  WriteText(::fileno(file), " ");
  WriteHex(::fileno(file), 0xBEEF);
  WriteText(::fileno(file), "\n");
  std::fclose(file);

  std::ifstream in(path);
  std::vector<std::uintptr_t> frames;
  std::string maps;
  std::string numbers;
  bool inModules = false;
  for (std::string line; std::getline(in, line);) {
    if (line == "modules") inModules = true;
    else if (line == "end modules") inModules = false;
    else if (inModules) maps += line + "\n";
    else if (line.starts_with("frame 0x")) frames.push_back(std::stoull(line.substr(8), nullptr, 16));
    else numbers = line;
  }
  EXPECT_EQ(numbers, "number -4711 0xbeef");
  ASSERT_GE(frames.size(), 3u);
  EXPECT_NE(maps.find("r-xp"), std::string::npos);
  const auto names = SymbolizeCrashFrames(frames, maps);
  ASSERT_EQ(names.size(), frames.size());
  EXPECT_NE(names[0].find("TolvaneStackTraceTestWriter"), std::string::npos) << names[0];
  EXPECT_NE(names[1].find("TolvaneStackTraceTestCaller"), std::string::npos) << names[1];
  // An address in no module of the map stays a number.
  EXPECT_EQ(SymbolizeCrashFrames({0x10}, maps), std::vector<std::string>{"? 0x10"});
}

}  // namespace
}  // namespace qel::platform

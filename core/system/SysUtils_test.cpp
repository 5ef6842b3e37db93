#include "core/system/SysUtils.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <cfenv>
#include <cmath>
#include <cstdlib>
#include <filesystem>

namespace qel {
namespace {

TEST(TConvertTest, HalvesJoinWithTheLowWordTakenUnsigned) {
  struct Case {
    std::uint32_t Low, High;
    std::int64_t Signed;
    std::uint64_t Unsigned;
  };
  const Case cases[] = {
      {0xFFFFFFFFu, 0, 4294967295LL, 4294967295ULL},
      {0, 1, 4294967296LL, 4294967296ULL},
      {0x89ABCDEFu, 0x01234567u, 0x0123456789ABCDEFLL, 0x0123456789ABCDEFULL},
      {0xFFFFFFFFu, 0xFFFFFFFFu, -1, 0xFFFFFFFFFFFFFFFFULL},
      {0, 0x80000000u, INT64_MIN, 0x8000000000000000ULL},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.Low << " " << c.High);
    EXPECT_EQ(TConvert::DoubleDWORDToInt64(c.Low, c.High), c.Signed);
    EXPECT_EQ(TConvert::DoubleDWORDToUInt64(c.Low, c.High), c.Unsigned);

    std::uint32_t low = 1, high = 1;
    TConvert::Int64ToDoubleDWord(c.Signed, low, high);
    EXPECT_EQ(low, c.Low);
    EXPECT_EQ(high, c.High);
    low = high = 1;
    TConvert::UInt64ToDoubleDWord(c.Unsigned, low, high);
    EXPECT_EQ(low, c.Low);
    EXPECT_EQ(high, c.High);
  }
}

TEST(TSystemTest, AccessDeniedErrorsAreTheDeniedAndUnreachableCodes) {
  for (const std::uint32_t code : {5u, 53u, 64u, 65u, 1326u, 1920u})
    EXPECT_TRUE(TSystem::IsAccessDeniedError(code)) << code;
  for (const std::uint32_t code : {0u, 2u, 3u, 32u, 1223u, 1921u})
    EXPECT_FALSE(TSystem::IsAccessDeniedError(code)) << code;
}

TEST(TSystemTest, DescriptorsFromZeroOnAreValid) {
  EXPECT_TRUE(TSystem::IsValidHandle(0));
  EXPECT_TRUE(TSystem::IsValidHandle(17));
  EXPECT_FALSE(TSystem::IsValidHandle(-1));
}

TEST(TSystemTest, ExecutingFileIsThisTestProgramAndItsDirEndsInASlash) {
  const std::string file = TSystem::GetExecutingFile();
  const std::string dir = TSystem::GetExecutingDir();
  ASSERT_FALSE(file.empty());
  EXPECT_EQ(std::filesystem::path(file).filename(), "core_system_tests");
  EXPECT_TRUE(std::filesystem::exists(file));
  ASSERT_FALSE(dir.empty());
  EXPECT_EQ(dir.back(), '/');
  EXPECT_EQ(dir + "core_system_tests", file);
}

TEST(TSystemTest, TimeIsElapsedByTheUnsignedDifference) {
  const std::uint64_t first = TSystem::TickCount();
  EXPECT_LE(first, TSystem::TickCount());
  EXPECT_TRUE(TSystem::IsTimeElapsed(first, 0));
  EXPECT_FALSE(TSystem::IsTimeElapsed(first, 1000ULL * 60 * 60 * 24 * 365));
  // A start ahead of the clock wraps to a huge difference: elapsed.
  EXPECT_TRUE(TSystem::IsTimeElapsed(first + 1'000'000, 10));
}

TEST(TSystemTest, ComputerNameHasAHostAndNoAnswerForTheEndMarker) {
  const std::string host = TSystem::GetComputerName(COMPUTER_NAME_FORMAT::ComputerNameDnsHostname);
  EXPECT_FALSE(host.empty());
  EXPECT_EQ(host.find('.'), std::string::npos);
  EXPECT_EQ(TSystem::GetComputerName(COMPUTER_NAME_FORMAT::ComputerNameDnsHostname), host);
  const std::string qualified = TSystem::GetComputerName(COMPUTER_NAME_FORMAT::ComputerNameDnsFullyQualified);
  EXPECT_EQ(qualified.substr(0, host.size()), host);
  EXPECT_EQ(TSystem::GetComputerName(COMPUTER_NAME_FORMAT::ComputerNameMax), "");
}

TEST(TSystemTest, EnvironmentErrorTextAndMemoryOfTheProcess) {
  constexpr const char* kName = "TOLVANE_SYSUTILS_TEST";
  EXPECT_TRUE(TSystem::SetEnvironmentVariable(kName, "a=b"));
  EXPECT_STREQ(std::getenv(kName), "a=b");
  ::unsetenv(kName);
  EXPECT_FALSE(TSystem::SetEnvironmentVariable("A=B", "1")) << "a name with \"=\" would set another variable";
  EXPECT_FALSE(TSystem::SetEnvironmentVariable("", "1"));

  errno = 0;
  EXPECT_EQ(TSystem::GetLastErrorMessage(), "");
  errno = ENOENT;
  EXPECT_FALSE(TSystem::GetLastErrorMessage().empty());

  EXPECT_GT(TSystem::GetWorkingSetSize(), 0);
  EXPECT_GT(TSystem::GetFreeAvailableMemory(), 0);
  EXPECT_GE(TSystem::GetMemoryAllocationGranularity(), 4096u);
  EXPECT_EQ(TSystem::SystemRootDrive(), "/");
}

TEST(TSystemTest, MaskedFloatingPointErrorsGiveValuesInsteadOfSignals) {
  // Traps that a component may have switched on are switched off again.
  feenableexcept(FE_INVALID | FE_DIVBYZERO);
  TSystem::MaskFloatingPointExceptions();
  EXPECT_EQ(fegetexcept() & (FE_INVALID | FE_DIVBYZERO), 0);
  volatile double zero = 0.0;
  EXPECT_TRUE(std::isnan(zero / zero));
  EXPECT_TRUE(std::isinf(1.0 / zero));
}

}  // namespace
}  // namespace qel

#include "core/system/ComputerName.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>

namespace qel {
namespace {

using enum COMPUTER_NAME_FORMAT;

TEST(SplitHostNamesTest, DomainComesFromTheKernelNameOrACanonicalNameOfThisHost) {
  struct Case {
    const char* Kernel;
    const char* Canonical;
    const char* Host;
    const char* Domain;
  };
  const Case cases[] = {
      {"tolhost.example.com", "", "tolhost", "example.com"},
      {"tolhost.example.com", "other.net", "tolhost", "example.com"},
      {"tolhost", "tolhost.corp.local", "tolhost", "corp.local"},
      {"tolhost", "TOLHOST.corp.local", "tolhost", "corp.local"},
      {"tolhost", "tolhost", "tolhost", ""},
      {"tolhost", "localhost", "tolhost", ""},
      {"tolhost", "tolhostile.net", "tolhost", ""},
      {"tolhost", "tolhost.", "tolhost", ""},
      {"tolhost", "", "tolhost", ""},
      {"", "x.y", "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.Kernel << " / " << c.Canonical);
    const THostNames names = SplitHostNames(c.Kernel, c.Canonical);
    EXPECT_EQ(names.Host, c.Host);
    EXPECT_EQ(names.Domain, c.Domain);
  }
}

TEST(ComputerNameForTest, EachFormatGivesItsPartAndMissingPartsGiveEmpty) {
  const THostNames withDomain{"tolhost", "corp.local"};
  const THostNames withoutDomain{"tolhost", ""};
  struct Case {
    COMPUTER_NAME_FORMAT Format;
    const char* WithDomain;
    const char* WithoutDomain;
  };
  const Case cases[] = {
      {ComputerNameNetBIOS, "tolhost", "tolhost"},
      {ComputerNameDnsHostname, "tolhost", "tolhost"},
      {ComputerNameDnsDomain, "corp.local", ""},
      {ComputerNameDnsFullyQualified, "tolhost.corp.local", "tolhost"},
      {ComputerNamePhysicalNetBIOS, "tolhost", "tolhost"},
      {ComputerNamePhysicalDnsHostname, "tolhost", "tolhost"},
      {ComputerNamePhysicalDnsDomain, "corp.local", ""},
      {ComputerNamePhysicalDnsFullyQualified, "tolhost.corp.local", "tolhost"},
      {ComputerNameMax, "", ""},
      {static_cast<COMPUTER_NAME_FORMAT>(42), "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.Format));
    EXPECT_EQ(ComputerNameFor(c.Format, withDomain), c.WithDomain);
    EXPECT_EQ(ComputerNameFor(c.Format, withoutDomain), c.WithoutDomain);
  }
  EXPECT_EQ(ComputerNameFor(ComputerNameDnsHostname, THostNames{}), "");
  EXPECT_EQ(ComputerNameFor(ComputerNameDnsFullyQualified, THostNames{"", "corp.local"}), "");
}

TEST(TComputerNameCacheTest, KeepsFoundNamesAndAsksAgainAfterAnEmptyAnswer) {
  std::atomic<int> queries{0};
  const TComputerNameCache cache([&queries](COMPUTER_NAME_FORMAT format) {
    ++queries;
    return format == ComputerNameDnsHostname ? std::string("tolhost") : std::string();
  });

  EXPECT_EQ(cache.Get(ComputerNameDnsHostname), "tolhost");
  EXPECT_EQ(cache.Get(ComputerNameDnsHostname), "tolhost");
  EXPECT_EQ(queries, 1);

  EXPECT_EQ(cache.Get(ComputerNameDnsDomain), "");
  EXPECT_EQ(cache.Get(ComputerNameDnsDomain), "");
  EXPECT_EQ(queries, 3);
  EXPECT_EQ(cache.CachedCount(), 1);
}

}  // namespace
}  // namespace qel

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "core/Exceptions.h"
#include "core/logging/SecretMask.h"
#include "enumerators/NetworkAddressEnumerator.h"
#include "enumerators/NetworkComputerEnumerator.h"
#include "enumerators/NetworkFolderEnumerator.h"
#include "enumerators/NetworkPaths.h"
#include "enumerators/NetworkShareEnumerator.h"

namespace qel {
namespace {

using namespace std::chrono_literals;

// The factory's tests declare classes of these names for themselves; these
// tests mean the real ones.
using TShareEnumeratorUnderTest = qel::TShareEnumerator;
using TComputerEnumeratorUnderTest = qel::TNetworkComputerEnumerator;
using TAddressEnumeratorUnderTest = qel::TIpV4ClassCNetEnumerator;

std::vector<std::string> NetworkTestNames(IHierarchicalEnumerator& enumerator) {
  std::vector<std::string> names;
  while (enumerator.Next()) names.push_back(enumerator.GetObjectName());
  return names;
}

// Patterns of the last number, and the addresses they give: never .1 or .255.
TEST(IpV4ClassCNetEnumeratorTest, GeneratesTheMatchingAddressesOfTheSubnet) {
  struct TCase {
    std::string Path;
    std::size_t Count;
    std::string First;
    std::string Last;
  };
  const std::vector<TCase> cases = {
      {"\\\\127.0.0.*", 253, "127.0.0.2", "127.0.0.254"},
      {"127.0.0.1?", 10, "127.0.0.10", "127.0.0.19"},
      {"\\\\127.0.0.2*\\", 66, "127.0.0.2", "127.0.0.254"},
      {"smb://127.0.0.?", 8, "127.0.0.2", "127.0.0.9"},
      {"127.0.0.25?", 5, "127.0.0.250", "127.0.0.254"},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(test.Path);
    const auto enumerator = TAddressEnumeratorUnderTest::CreateForPath(test.Path, {});
    ASSERT_TRUE(enumerator);
    const auto names = NetworkTestNames(*enumerator);
    ASSERT_EQ(names.size(), test.Count);
    EXPECT_EQ(names.front(), test.First);
    EXPECT_EQ(names.back(), test.Last);
  }
}

TEST(IpV4ClassCNetEnumeratorTest, TakesOnlyAddressesWithAWildcardInTheLastNumber) {
  for (const std::string path : {"127.0.0.1", "\\\\127.0.0.12", "127.0.*.1", "127.0.0", "\\\\server", "\\\\*",
                                 "smb://127.0.0.1/share", "127.0.0.3*1"})
    EXPECT_FALSE(TAddressEnumeratorUnderTest::CreateForPath(path, {})) << path;
}

TEST(IpV4ClassCNetEnumeratorTest, StartsOverAfterTheLastAddressAndNamesItsItemsAsComputers) {
  const auto enumerator = TAddressEnumeratorUnderTest::CreateForPath("\\\\127.0.0.1?", {});
  ASSERT_TRUE(enumerator);
  EXPECT_EQ(enumerator->GetEnumeratedPath(), "smb://127.0.0.1?");
  ASSERT_EQ(NetworkTestNames(*enumerator).size(), 10U);
  // Used up, it begins again at the first address.
  ASSERT_TRUE(enumerator->Next());
  EXPECT_EQ(enumerator->GetObjectName(), "127.0.0.10");
  EXPECT_EQ(enumerator->GetFullPath(), "smb://127.0.0.10");
  EXPECT_TRUE(enumerator->IsFolder());
  EXPECT_TRUE(std::dynamic_pointer_cast<IHighLatency>(enumerator));
  const auto shares = std::dynamic_pointer_cast<TShareEnumeratorUnderTest>(enumerator->GetChildHierarchicalEnumerator());
  ASSERT_TRUE(shares);
  EXPECT_EQ(shares->GetEnumeratedPath(), "smb://127.0.0.10");
}

TEST(NetworkPathsTest, NamesTheComputerOfAPathThatNamesOnlyAComputer) {
  struct TCase {
    std::string Path;
    std::string Server;
  };
  const std::vector<TCase> cases = {
      {"\\\\fileserver", "fileserver"}, {"\\\\fileserver\\", "fileserver"}, {"smb://fileserver", "fileserver"},
      {"SMB://fileserver/", "fileserver"}, {"\\\\", ""}, {"\\\\*", ""}, {"smb://", ""}, {"smb://*", ""},
      {"\\\\fileserver\\share", ""}, {"smb://fileserver/share", ""}, {"fileserver", ""}, {"/srv/share", ""},
      // A sign-in in the URL is not part of the computer's name.
      {"smb://alice:S3cretPw99@fileserver", "fileserver"}, {"smb://OFFICE;alice@fileserver:4455/", "fileserver:4455"},
      {"smb://alice:S3cretPw99@fileserver/share", ""},
  };
  for (const auto& test : cases) EXPECT_EQ(NetworkServerOfPath(test.Path), test.Server) << test.Path;
}

TEST(ShareEnumeratorTest, IsMadeForAComputerOnlyAndPutsTheSchemeInFront) {
  EXPECT_FALSE(TShareEnumeratorUnderTest::CreateForPath("\\\\*", {}));
  EXPECT_FALSE(TShareEnumeratorUnderTest::CreateForPath("\\\\", {}));
  EXPECT_FALSE(TShareEnumeratorUnderTest::CreateForPath("smb://host/share", {}));
  const auto typed = TShareEnumeratorUnderTest::CreateForPath("\\\\Host", {});
  ASSERT_TRUE(typed);
  EXPECT_EQ(typed->GetEnumeratedPath(), "smb://Host");
  EXPECT_EQ(TShareEnumeratorUnderTest("host").GetEnumeratedPath(), "smb://host");
  EXPECT_EQ(TShareEnumeratorUnderTest("smb://host/").GetEnumeratedPath(), "smb://host");
  // Nothing is read before the first Next.
  EXPECT_EQ(TShareEnumeratorUnderTest("host").GetObjectName(), "");
  EXPECT_THROW(TShareEnumeratorUnderTest(""), EArgumentNilException);
}

// A computer's URL with a sign-in: the enumerator's path goes without it
// and the password is masked in every log text, however the URL came.
TEST(ShareEnumeratorTest, APasswordInTheUrlLeavesThePathAndIsMasked) {
  struct TCase {
    std::string Path;
    std::string Computer;
    std::vector<std::string> Secrets;
  };
  const std::vector<TCase> cases = {
      {"smb://alice:S3cretPw99@fileserver", "smb://fileserver", {"S3cretPw99"}},
      {"smb://OFFICE;alice:Pa%40ss%2Fword@fileserver:4455/", "smb://fileserver:4455", {"Pa@ss/word", "Pa%40ss%2Fword"}},
      {"smb://alice@fileserver", "smb://fileserver", {}},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(test.Path);
    const auto made = TShareEnumeratorUnderTest::CreateForPath(test.Path, {});
    ASSERT_TRUE(made);
    EXPECT_EQ(made->GetEnumeratedPath(), test.Computer);
    EXPECT_EQ(TShareEnumeratorUnderTest(test.Path).GetEnumeratedPath(), test.Computer);
    for (const auto& secret : test.Secrets) {
      EXPECT_EQ(MaskSecrets("password " + secret), "password " + std::string(kSecretMask));
      UnregisterSecret(secret);
    }
  }
}

TEST(NetworkComputerEnumeratorTest, ListsTheWholeNetworkForEveryFormOfItsRoot) {
  for (const std::string path : {"\\\\", "\\\\*", "smb://", "smb://*"}) {
    const auto enumerator = TComputerEnumeratorUnderTest::CreateForPath(path, {});
    ASSERT_TRUE(enumerator) << path;
    EXPECT_EQ(enumerator->GetEnumeratedPath(), "smb://");
  }
  EXPECT_FALSE(TComputerEnumeratorUnderTest::CreateForPath("\\\\host", {}));
  EXPECT_FALSE(TComputerEnumeratorUnderTest::CreateForPath("smb://host", {}));
}

TEST(SmbFolderEnumeratorTest, IsMadeForFoldersBelowAComputerOnly) {
  EXPECT_TRUE(TSmbFolderEnumerator::CreateForPath("smb://host/share", {}));
  EXPECT_TRUE(TSmbFolderEnumerator::CreateForPath("smb://host/share/folder/", {}));
  for (const std::string path : {"smb://", "smb://host", "smb://host/", "\\\\host\\share", "/srv/share"})
    EXPECT_FALSE(TSmbFolderEnumerator::CreateForPath(path, {})) << path;
}

// User information in the URL signs in and is seen nowhere: the folder's
// path goes without it and the password is masked in every log text.
TEST(SmbFolderEnumeratorTest, APasswordInTheUrlLeavesThePathAndIsMasked) {
  struct TCase {
    std::string Path;
    std::string Folder;
    std::vector<std::string> Secrets;
  };
  const std::vector<TCase> cases = {
      {"smb://alice:S3cretPw99@fileserver/share/docs", "smb://fileserver/share/docs", {"S3cretPw99"}},
      {"smb://OFFICE;alice:Pa%40ss%2Fword@fileserver:4455/share/", "smb://fileserver:4455/share",
       {"Pa@ss/word", "Pa%40ss%2Fword"}},
      {"smb://alice@fileserver/share", "smb://fileserver/share", {}},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(test.Path);
    const auto folder = std::dynamic_pointer_cast<TSmbFolderEnumerator>(TSmbFolderEnumerator::CreateForPath(test.Path, {}));
    ASSERT_TRUE(folder);
    EXPECT_EQ(folder->GetEnumeratedPath(), test.Folder);
    for (const auto& secret : test.Secrets) {
      EXPECT_EQ(MaskSecrets("password " + secret), "password " + std::string(kSecretMask));
      UnregisterSecret(secret);
    }
  }
}

// A browse that answers from a script of answers, one per call.
struct TScriptedBrowse {
  std::shared_ptr<std::vector<std::vector<std::string>>> Answers = std::make_shared<std::vector<std::vector<std::string>>>();
  std::shared_ptr<int> Calls = std::make_shared<int>(0);

  [[nodiscard]] TNetworkBrowser Browser() const {
    return [answers = Answers, calls = Calls](const std::string&) {
      const auto index = static_cast<std::size_t>((*calls)++);
      return index < answers->size() ? (*answers)[index] : std::vector<std::string>{};
    };
  }
};

TNetworkBrowseTiming ShortBrowseTiming(std::chrono::milliseconds window) {
  return {window, 1ms, 0ms, 0ms};
}

TEST(NetworkComputerEnumeratorTest, TriesAnEmptyBrowseAgainWithinTheWindow) {
  TScriptedBrowse browse;
  *browse.Answers = {{}, {}, {"alpha", "beta"}, {"alpha", "beta", "gamma"}};
  TComputerEnumeratorUnderTest enumerator("", {}, browse.Browser(), ShortBrowseTiming(5s));
  // The browse after the first two ends returns only the computer that came since.
  EXPECT_EQ(NetworkTestNames(enumerator), (std::vector<std::string>{"alpha", "beta", "gamma"}));
  EXPECT_EQ(*browse.Calls, 5);
  EXPECT_EQ(enumerator.GetObjectName(), "");
}

TEST(NetworkComputerEnumeratorTest, ComputersOfTheLastBrowseAfterTheWindowMayComeAgain) {
  TScriptedBrowse browse;
  // The window is over after the first browse; the last browse's computers
  // are not remembered, so the browse after them returns them again.
  *browse.Answers = {{}, {"alpha"}, {"alpha"}, {"alpha"}};
  TComputerEnumeratorUnderTest enumerator("", {}, browse.Browser(), ShortBrowseTiming(0ms));
  EXPECT_EQ(NetworkTestNames(enumerator), (std::vector<std::string>{"alpha", "alpha"}));
  EXPECT_EQ(*browse.Calls, 4);
}

TEST(NetworkComputerEnumeratorTest, GivesUpAfterTheWindowAndStartsAfreshAfterReset) {
  TScriptedBrowse browse;
  *browse.Answers = {{}, {}, {}, {}, {"alpha"}};
  TComputerEnumeratorUnderTest enumerator("", {}, browse.Browser(), ShortBrowseTiming(0ms));
  EXPECT_FALSE(enumerator.Next());
  EXPECT_EQ(*browse.Calls, 2);
  EXPECT_FALSE(enumerator.Next());
  EXPECT_EQ(*browse.Calls, 4);
  enumerator.Reset({});
  ASSERT_TRUE(enumerator.Next());
  EXPECT_EQ(enumerator.GetObjectName(), "alpha");
  EXPECT_EQ(enumerator.GetFullPath(), "smb://alpha");
  EXPECT_TRUE(enumerator.IsFolder());
  const auto shares = std::dynamic_pointer_cast<TShareEnumeratorUnderTest>(enumerator.GetChildHierarchicalEnumerator());
  ASSERT_TRUE(shares);
  EXPECT_EQ(shares->GetEnumeratedPath(), "smb://alpha");
}

TEST(NetworkComputerEnumeratorTest, BrowsesTheGivenDomain) {
  std::vector<std::string> asked;
  TComputerEnumeratorUnderTest enumerator(
      "OFFICE", {},
      [&asked](const std::string& domain) {
        asked.push_back(domain);
        return std::vector<std::string>{"alpha"};
      },
      ShortBrowseTiming(0ms));
  EXPECT_EQ(enumerator.GetEnumeratedPath(), "smb://OFFICE");
  EXPECT_EQ(NetworkTestNames(enumerator), (std::vector<std::string>{"alpha"}));
  EXPECT_EQ(asked, (std::vector<std::string>{"OFFICE", "OFFICE"}));
}

}  // namespace
}  // namespace qel

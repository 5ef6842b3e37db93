// The network enumerators against an smbd that this test program starts.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/Exceptions.h"
#include "core/logging/SecretMask.h"
#include "core/security/Network.h"
#include "enumerators/EnumeratorFactory.h"
#include "enumerators/NetworkComputerEnumerator.h"
#include "enumerators/NetworkFolderEnumerator.h"
#include "enumerators/NetworkPaths.h"
#include "enumerators/NetworkShareEnumerator.h"
#include "platform/OsError.h"
#include "tests/SambaServer.h"

namespace qel {
namespace {

using namespace std::chrono_literals;
using testing::SambaTestServer;
using testing::TSambaServerEnvironment;
using testing::TSambaTestServer;

const auto* const kSambaEnvironment = ::testing::AddGlobalTestEnvironment(new TSambaServerEnvironment);

struct TListedItem {
  std::string Path;
  std::uint32_t Attributes = 0;
  std::int64_t Size = 0;

  friend bool operator==(const TListedItem&, const TListedItem&) = default;
};

std::vector<TListedItem> ListNetworkLevel(IHierarchicalEnumerator& enumerator) {
  std::vector<TListedItem> items;
  while (enumerator.Next())
    items.push_back({enumerator.GetFullPath(), enumerator.GetAttributes().Bits(), enumerator.GetSize()});
  std::sort(items.begin(), items.end(), [](const auto& left, const auto& right) { return left.Path < right.Path; });
  return items;
}

class SambaSharesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (const std::string reason = TSambaTestServer::MissingReason(); !reason.empty()) GTEST_SKIP() << reason;
    ASSERT_TRUE(SambaTestServer() && SambaTestServer()->Running()) << "smbd did not start";
    RegisterProgramEnumerators();
  }

  [[nodiscard]] static TSambaTestServer& Server() { return *SambaTestServer(); }
};

TEST_F(SambaSharesTest, ListsTheSharesThatSmbclientListsButIpc) {
  std::vector<std::string> expected;
  for (const auto& name : Server().SmbclientShareNames())
    if (name != "IPC$") expected.push_back(Server().Url(name));
  std::sort(expected.begin(), expected.end());
  ASSERT_EQ(expected.size(), 3U) << "smbclient -L saw other shares than the fixture has";

  const auto shares = THierarchicalEnumeratorFactory::CreateForPath("\\\\" + Server().Host(), {}, true);
  ASSERT_TRUE(std::dynamic_pointer_cast<TShareEnumerator>(shares));
  const auto items = ListNetworkLevel(*shares);
  std::vector<std::string> paths;
  std::map<std::string, std::uint32_t> attributes;
  for (const auto& item : items) {
    paths.push_back(item.Path);
    attributes[item.Path] = item.Attributes;
  }
  EXPECT_EQ(paths, expected);
  // An administrative share is shown hidden; the others are plain folders.
  EXPECT_EQ(attributes[Server().Url("hidden$")], 0x12U);
  EXPECT_EQ(attributes[Server().Url("public")], 0x10U);

  // Rewound, the same shares come again.
  shares->Reset({});
  EXPECT_EQ(ListNetworkLevel(*shares), items);
}

TEST_F(SambaSharesTest, ListsTheFoldersOfAShareAsTheyAreOnTheServer) {
  const auto share = THierarchicalEnumeratorFactory::CreateForPath(Server().Url("public"), {}, true);
  ASSERT_TRUE(std::dynamic_pointer_cast<TSmbFolderEnumerator>(share));
  std::vector<TListedItem> expected;
  for (const auto& entry : std::filesystem::directory_iterator(Server().Folder() + "/public")) {
    const bool folder = entry.is_directory();
    expected.push_back({Server().Url("public/") + entry.path().filename().string(), 0,
                        folder ? 0 : static_cast<std::int64_t>(entry.file_size())});
  }
  std::sort(expected.begin(), expected.end(), [](const auto& left, const auto& right) { return left.Path < right.Path; });
  auto items = ListNetworkLevel(*share);
  ASSERT_EQ(items.size(), expected.size());
  for (std::size_t index = 0; index < items.size(); ++index) {
    EXPECT_EQ(items[index].Path, expected[index].Path);
    EXPECT_EQ(items[index].Size, expected[index].Size) << items[index].Path;
  }

  // Into a sub-folder, from the share enumerator down.
  TShareEnumerator shares(Server().Host());
  std::shared_ptr<IHierarchicalEnumerator> docs;
  while (shares.Next() && !docs) {
    if (shares.GetObjectName() != "public") continue;
    const auto publicShare = shares.GetChildHierarchicalEnumerator();
    while (publicShare->Next())
      if (publicShare->GetObjectName() == "docs") docs = publicShare->GetChildHierarchicalEnumerator();
  }
  ASSERT_TRUE(docs);
  ASSERT_TRUE(docs->Next());
  EXPECT_EQ(docs->GetFullPath(), Server().Url("public/docs/readme.txt"));
  EXPECT_EQ(docs->GetSize(), 13);
  EXPECT_FALSE(docs->IsFolder());
  EXPECT_NE(docs->GetLastChangeDate().Date(), 0U);
  EXPECT_FALSE(docs->Next());
}

TEST_F(SambaSharesTest, AShareOrFolderThatCannotBeReadRaisesTheError) {
  struct TCase {
    std::string Path;
    std::uint32_t Error;
  };
  const std::vector<TCase> cases = {
      {Server().Url("missing"), platform::winerror::ERROR_BAD_NET_NAME},
      {Server().Url("public/missing"), platform::winerror::ERROR_BAD_NET_NAME},
      {Server().Url("private"), platform::winerror::ERROR_ACCESS_DENIED},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(test.Path);
    const auto folder = TSmbFolderEnumerator::CreateForPath(test.Path, {});
    ASSERT_TRUE(folder);
    try {
      (void)folder->Next();
      ADD_FAILURE() << "listed";
    } catch (const EOSError& error) {
      EXPECT_EQ(error.ErrorCode(), test.Error);
    }
  }
}

TEST_F(SambaSharesTest, AConnectedShareIsListedWithItsCredentials) {
  const std::string share = Server().Url("private");
  ASSERT_EQ(TNetwork::ConnectToNetworkResource(share, testing::kSambaTestUser, testing::kSambaTestPassword, "", 0), 0U);
  TSmbFolderEnumerator folder(share);
  const auto items = ListNetworkLevel(folder);
  (void)TNetwork::DisconnectNetworkResource(share, true);
  ASSERT_EQ(items.size(), 1U);
  EXPECT_EQ(items[0].Path, share + "/secret.txt");
}

// The user name and password of the URL reach the server, down into
// sub-folders, and appear in no path and no error text.
TEST_F(SambaSharesTest, AShareIsListedWithTheCredentialsOfItsUrl) {
  // A sub-folder for this test only: the share's other tests count its items.
  struct TPlansFolder {
    std::string Path;
    explicit TPlansFolder(std::string path) : Path(std::move(path)) {
      std::filesystem::create_directories(Path);
      std::ofstream(Path + "/2025.txt") << "plans";
    }
    ~TPlansFolder() {
      std::error_code ignored;
      std::filesystem::remove_all(Path, ignored);
    }
  } const plans(Server().Folder() + "/private/plans");
  const std::string signIn =
      std::string(testing::kSambaTestUser) + ":" + std::string(testing::kSambaTestPassword) + "@";
  const auto share = THierarchicalEnumeratorFactory::CreateForPath("smb://" + signIn + Server().Host() + "/private",
                                                                    {}, true);
  ASSERT_TRUE(std::dynamic_pointer_cast<TSmbFolderEnumerator>(share));
  EXPECT_EQ(std::dynamic_pointer_cast<TSmbFolderEnumerator>(share)->GetEnumeratedPath(), Server().Url("private"));
  std::vector<std::string> paths;
  while (share->Next()) {
    paths.push_back(share->GetFullPath());
    if (!share->IsFolder()) continue;
    const auto folder = share->GetChildHierarchicalEnumerator();
    ASSERT_TRUE(folder);
    for (const auto& item : ListNetworkLevel(*folder)) paths.push_back(item.Path);
  }
  std::sort(paths.begin(), paths.end());
  EXPECT_EQ(paths, (std::vector<std::string>{Server().Url("private/plans"), Server().Url("private/plans/2025.txt"),
                                             Server().Url("private/secret.txt")}));

  const std::string password = "S3cretPw99";
  const auto missing = TSmbFolderEnumerator::CreateForPath("smb://alice:" + password + "@" + Server().Host() + "/gone", {});
  ASSERT_TRUE(missing);
  try {
    (void)missing->Next();
    ADD_FAILURE() << "listed";
  } catch (const EOSError& error) {
    const std::string text = error.what();
    EXPECT_EQ(text.find(password), std::string::npos) << text;
    EXPECT_NE(text.find(Server().Url("gone")), std::string::npos) << text;
  }
  EXPECT_EQ(MaskSecrets(password), kSecretMask);
  UnregisterSecret(password);
}

// A computer's URL with a user name and password lists its shares, and a
// share below it with that sign-in; no path and no error text carries them.
TEST_F(SambaSharesTest, AComputerIsListedWithTheCredentialsOfItsUrl) {
  std::vector<std::string> expected;
  for (const auto& name : Server().SmbclientShareNames())
    if (name != "IPC$") expected.push_back(Server().Url(name));
  for (const auto& entry : std::filesystem::directory_iterator(Server().Folder() + "/private"))
    expected.push_back(Server().Url("private/") + entry.path().filename().string());
  std::sort(expected.begin(), expected.end());

  const std::string signIn =
      std::string(testing::kSambaTestUser) + ":" + std::string(testing::kSambaTestPassword) + "@";
  const auto shares = THierarchicalEnumeratorFactory::CreateForPath("smb://" + signIn + Server().Host(), {}, true);
  ASSERT_TRUE(std::dynamic_pointer_cast<TShareEnumerator>(shares));
  EXPECT_EQ(std::dynamic_pointer_cast<TShareEnumerator>(shares)->GetEnumeratedPath(), "smb://" + Server().Host());
  std::vector<std::string> paths;
  while (shares->Next()) {
    paths.push_back(shares->GetFullPath());
    if (shares->GetObjectName() != "private") continue;
    // The share admits the URL's user only.
    const auto share = shares->GetChildHierarchicalEnumerator();
    ASSERT_TRUE(share);
    for (const auto& item : ListNetworkLevel(*share)) paths.push_back(item.Path);
  }
  std::sort(paths.begin(), paths.end());
  EXPECT_EQ(paths, expected);

  const std::string password = "S3cretPw99";
  const std::string unreachable = "127.0.0.1:" + std::to_string(testing::FreeLoopbackPort());
  const auto gone = THierarchicalEnumeratorFactory::CreateForPath("smb://alice:" + password + "@" + unreachable, {}, true);
  ASSERT_TRUE(std::dynamic_pointer_cast<TShareEnumerator>(gone));
  try {
    (void)gone->Next();
    ADD_FAILURE() << "listed";
  } catch (const EOSError& error) {
    const std::string text = error.what();
    EXPECT_EQ(text.find(password), std::string::npos) << text;
    EXPECT_NE(text.find("smb://" + unreachable), std::string::npos) << text;
  }
  EXPECT_EQ(MaskSecrets(password), kSecretMask);
  UnregisterSecret(password);
}

TEST_F(SambaSharesTest, BrowsingWithoutABrowseMasterEndsEmptyAfterTheWindow) {
  // The client resolves names through DNS and hosts only: nothing answers a browse here.
  TNetworkComputerEnumerator computers("", {}, &BrowseNetworkComputers, {50ms, 10ms, 0ms, 0ms});
  const auto start = std::chrono::steady_clock::now();
  EXPECT_FALSE(computers.Next());
  EXPECT_LT(std::chrono::steady_clock::now() - start, 20s);
}

// A location's sign-in, taken where it entered, still reaches the server
// when the share is later listed by its plain URL. Last: the sign-in stays
// kept for the server for the rest of the program.
TEST_F(SambaSharesTest, ASignInTakenFromALocationListsTheShareByItsPlainUrl) {
  const std::string signIn =
      std::string(testing::kSambaTestUser) + ":" + std::string(testing::kSambaTestPassword) + "@";
  const std::string plain = TakeSmbSignIn("smb://" + signIn + Server().Host() + "/private");
  EXPECT_EQ(plain, Server().Url("private"));
  const auto share = THierarchicalEnumeratorFactory::CreateForPath(plain, {}, true);
  ASSERT_TRUE(share);
  const auto items = ListNetworkLevel(*share);
  ASSERT_EQ(items.size(), 1U);
  EXPECT_EQ(items[0].Path, plain + "/secret.txt");
}

}  // namespace
}  // namespace qel

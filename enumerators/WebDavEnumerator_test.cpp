/*
 * Checks the WebDAV enumerator against a real local lighttpd, comparing what it lists with the
 * files on disk. Tests that list folders share one server and one served tree, set up by whichever
 * test asks first, so a test that adds files has to take them away again. Enumerators come from
 * the factory, and the helpers run them to the end with Next, turning a listing into sorted names,
 * a map or the raised error. The last test needs no server, since it only looks at which paths the
 * factory accepts.
 */
#include "enumerators/WebDavEnumerator.h"

#include <sys/stat.h>
#include <sys/time.h>

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <map>
#include <string>
#include <vector>

#include "core/Exceptions.h"
#include "core/dates/DateClock.h"
#include "core/logging/SecretMask.h"
#include "core/paths/MountTable.h"
#include "core/paths/PathUtils.h"
#include "enumerators/StorageServiceAuthentication.h"
#include "enumerators/WebDavTesting.h"
#include "platform/OsError.h"

namespace qel {
namespace {

// The factory's tests declare classes of the same name for themselves; this
// test means the real one.
using TWebDavEnumeratorUnderTest = qel::TWebDavEnumerator;

namespace fs = std::filesystem;
using testing::TWebDavTestServer;

// The space and the percent sign have to be percent-encoded in an address, while "&" may stand as
// it is; FullPathsAreAddressesThatOpenAgain spells out the expected form.
constexpr std::string_view kOddName = "name with space & 100%.txt";
// The literal is split because a hex escape takes every hex digit that follows: unsplit, the "be"
// of the name would be read as part of \xBC. A "#" left bare in an address would start the
// fragment and cut the name short.
constexpr std::string_view kUnicodeName = "\xC3\xBC" "bersicht #1.dat";

// Writes a file of size bytes and sets its access and modification times. The time is given in
// whole seconds because an HTTP date carries nothing finer.
void WriteWebDavTestFile(const std::string& path, std::size_t size, std::int64_t unixSeconds) {
  // The stream is a temporary, closed at the end of this statement. The order matters: a write
  // that reached the file after utimes would replace the time set there.
  std::ofstream(path, std::ios::binary) << std::string(size, 'x');
  const timeval times[2] = {{static_cast<time_t>(unixSeconds), 0}, {static_cast<time_t>(unixSeconds), 0}};
  ASSERT_EQ(::utimes(path.c_str(), times), 0) << path;
}

// The one server of this test program, serving a small tree; null when no
// server can run here. One that did not start stays, to tell why.
TWebDavTestServer* SharedWebDavServer() {
  // A function-local static, so the lambda runs once, on the first call, and each later call gets
  // the same server and tree.
  static const std::unique_ptr<TWebDavTestServer> server = []() -> std::unique_ptr<TWebDavTestServer> {
    if (!TWebDavTestServer::MissingReason().empty()) return nullptr;
    auto started = std::make_unique<TWebDavTestServer>();
    // Returned before any file is written, so that the caller finds Running() false and can print
    // ErrorLog().
    if (!started->Running()) return started;
    const std::string root = started->Root();
    fs::create_directories(root + "/folder/deeper");
    fs::create_directories(root + "/empty folder");
    fs::create_directories(root + "/changing");
    // Sizes and times differ from file to file, so a value attached to the wrong item shows up in
    // the comparison. This time is 2020-01-02 03:04:05 UTC.
    WriteWebDavTestFile(root + "/small.txt", 5, 1577934245);
    WriteWebDavTestFile(root + "/empty.bin", 0, 946684800);
    WriteWebDavTestFile(root + "/" + std::string(kOddName), 300, 1234567890);
    WriteWebDavTestFile(root + "/" + std::string(kUnicodeName), 17, 1600000000);
    WriteWebDavTestFile(root + "/.hidden", 1, 1500000000);
    WriteWebDavTestFile(root + "/folder/nested.txt", 4097, 1400000000);
    WriteWebDavTestFile(root + "/folder/deeper/leaf.txt", 70000, 1300000000);
    // No folder is created for this file here; "secret" has to exist below the root already, or
    // utimes in the helper fails.
    WriteWebDavTestFile(root + "/secret/classified.txt", 9, 1200000000);
    return started;
  }();
  return server.get();
}

// Skips only where lighttpd or its WebDAV module is not installed, as the
// SMB tests skip only without smbd; a server that is installed and does not
// start (a broken configuration) fails the test.
#define REQUIRE_RUNNING_WEBDAV_SERVER(server)                                                   \
  if (const std::string reason = TWebDavTestServer::MissingReason(); !reason.empty()) {       \
    GTEST_SKIP() << reason;                                                                    \
  }                                                                                            \
  ASSERT_TRUE((server) != nullptr && (server)->Running())                                      \
      << "lighttpd did not start: " << ((server) != nullptr ? (server)->ErrorLog() : std::string())

// A macro and not a function because it declares the variable in the test's own scope, and because
// the skip and the fatal assertion work by returning from the function they stand in.
#define REQUIRE_WEBDAV_SERVER(server)                      \
  TWebDavTestServer* const server = SharedWebDavServer(); \
  REQUIRE_RUNNING_WEBDAV_SERVER(server)

// Wraps the macro in a function, so that its fatal failure ends this function and not the test
// that expects the failure.
void RequireRunningWebDavServer(const TWebDavTestServer* server) { REQUIRE_RUNNING_WEBDAV_SERVER(server); }

TEST(WebDavTestServerTest, AnInstalledServerThatDoesNotStartFailsTheTest) {
  if (const std::string reason = TWebDavTestServer::MissingReason(); !reason.empty()) GTEST_SKIP() << reason;
  // EXPECT_FATAL_FAILURE sees no local variables.
  static std::unique_ptr<TWebDavTestServer> broken;
  // The extra configuration line names a module that cannot be loaded, which keeps lighttpd from
  // starting although it is installed.
  broken = std::make_unique<TWebDavTestServer>("server.modules += (\"mod_not_installed_anywhere\")\n");
  ASSERT_FALSE(broken->Running());
  EXPECT_FATAL_FAILURE(RequireRunningWebDavServer(broken.get()), "lighttpd did not start");
  // The variable is static, so without this the object would live until the program ends.
  broken.reset();
}

// What the disk and the listing can both tell about an item. Times are cut to seconds, and the
// defaulted comparison lets whole trees be compared with one EXPECT_EQ.
struct TWebDavListedItem {
  bool IsFolder = false;
  std::int64_t Size = 0;
  std::int64_t LastChangeSeconds = 0;
  friend bool operator==(const TWebDavListedItem&, const TWebDavListedItem&) = default;
};

// Lets GoogleTest print readable values when two trees differ.
std::ostream& operator<<(std::ostream& out, const TWebDavListedItem& item) {
  return out << (item.IsFolder ? "folder" : "file") << " size " << item.Size << " mtime " << item.LastChangeSeconds;
}

using TWebDavTree = std::map<std::string, TWebDavListedItem>;

// The tree below a local folder by relative path, leaving out `skipped`.
void ListLocalTree(const std::string& folder, const std::string& prefix, std::string_view skipped, TWebDavTree& tree) {
  for (const auto& entry : fs::directory_iterator(folder)) {
    const std::string name = entry.path().filename().string();
    struct stat status{};
    ASSERT_EQ(::stat(entry.path().c_str(), &status), 0);
    const bool isFolder = S_ISDIR(status.st_mode);
    // A folder counts as size 0, as in a WebDAV listing; stat would report the size of the
    // directory entry itself.
    tree[prefix + name] = {isFolder, isFolder ? 0 : status.st_size, status.st_mtim.tv_sec};
    // The skipped folder is still recorded as an item and only its contents are left out.
    // ListWebDavTree does the same, so the two maps stay comparable.
    if (isFolder && name != skipped) ListLocalTree(entry.path().string(), prefix + name + "/", skipped, tree);
  }
}

// The counterpart of ListLocalTree, read through the enumerator. It uses the enumerator up:
// another listing needs a Reset or a new one.
void ListWebDavTree(IHierarchicalEnumerator& enumerator, const std::string& prefix, std::string_view skipped,
                    TWebDavTree& tree) {
  while (enumerator.Next()) {
    const std::string name = enumerator.GetObjectName();
    const auto ticks = static_cast<std::int64_t>(enumerator.GetLastChangeDate().Date());
    // Ticks are 100 ns long, 10,000,000 to the second. Taking off the ticks of the Unix epoch
    // first gives Unix seconds, the unit of st_mtim.tv_sec.
    tree[prefix + name] = {enumerator.IsFolder(), enumerator.GetSize(),
                           (ticks - static_cast<std::int64_t>(kUnixEpochFileTimeTicks)) / 10'000'000};
    if (enumerator.IsFolder() && name != skipped) {
      // The child is fetched while the parent still stands on the folder, since it belongs to the
      // current item. A failed assertion leaves only this level of the recursion.
      const auto child = enumerator.GetChildHierarchicalEnumerator();
      ASSERT_NE(child, nullptr) << name;
      ListWebDavTree(*child, prefix + name + "/", skipped, tree);
    }
  }
}

// Reads the enumerator to its end. Sorting makes the result independent of the order in which the
// server answers.
std::vector<std::string> WebDavNames(IHierarchicalEnumerator& enumerator) {
  std::vector<std::string> names;
  while (enumerator.Next()) names.push_back(enumerator.GetObjectName());
  std::sort(names.begin(), names.end());
  return names;
}

// A nil enumerator is recorded as a test failure but still returned, so a caller that must not
// dereference it has to check for itself.
std::shared_ptr<TWebDavEnumeratorUnderTest> WebDavFor(const std::string& path) {
  auto enumerator = TWebDavEnumeratorUnderTest::CreateForPath(path, THierarchicalEnumeratorOptions::Empty());
  EXPECT_NE(enumerator, nullptr) << path;
  return enumerator;
}

// The error that the first Next raises.
std::optional<EOSError> WebDavListingError(const std::string& path) {
  // The result is empty in two cases: no enumerator was created, which WebDavFor has already
  // reported, or the listing ended without an error.
  const auto enumerator = WebDavFor(path);
  if (!enumerator) return std::nullopt;
  try {
    while (enumerator->Next()) {
    }
  } catch (const EOSError& error) {
    return error;
  }
  return std::nullopt;
}

TEST(TWebDavEnumerator, ListsLikeTheServedTree) {
  REQUIRE_WEBDAV_SERVER(server);
  TWebDavTree local;
  // "secret" asks for a sign-in and this address carries none, so neither side descends into it.
  ListLocalTree(server->Root(), "", "secret", local);
  TWebDavTree listed;
  ListWebDavTree(*WebDavFor(server->Url()), "", "secret", listed);
  EXPECT_EQ(listed, local);
  // Two empty trees would be equal as well; these two lines prove that the odd name and the second
  // folder level were really reached.
  EXPECT_TRUE(listed.contains(std::string(kOddName)));
  EXPECT_TRUE(listed.contains("folder/deeper/leaf.txt"));
}

TEST(TWebDavEnumerator, FullPathsAreAddressesThatOpenAgain) {
  REQUIRE_WEBDAV_SERVER(server);
  const auto root = WebDavFor(server->Url());
  EXPECT_EQ(root->GetEnumeratedPath(), server->Url());
  std::map<std::string, std::string> fullPaths;
  while (root->Next()) fullPaths[root->GetObjectName()] = root->GetFullPath();
  EXPECT_EQ(fullPaths.at("small.txt"), server->Url("small.txt"));
  EXPECT_EQ(fullPaths.at("folder"), server->Url("folder/"));
  EXPECT_EQ(fullPaths.at("empty folder"), server->Url("empty%20folder/"));
  EXPECT_EQ(fullPaths.at(std::string(kOddName)), server->Url("name%20with%20space%20&%20100%25.txt"));
  // Every path names its item again: the parent's listing holds the name.
  for (const auto& [name, path] : fullPaths) {
    // The parsed path has to give back the plain name. The trailing "/" of a folder is removed
    // first because filename() of "/empty folder/" is empty.
    const TURL url = TURL::Create(path);
    EXPECT_EQ(fs::path(TPathUtils::ExcludeTrailingPathDelimiter(url.Path)).filename().string(), name) << path;
  }
  // A folder's path lists what its child enumerator lists, with or without the trailing "/".
  const std::vector<std::string> nested{"deeper", "nested.txt"};
  EXPECT_EQ(WebDavNames(*WebDavFor(fullPaths.at("folder"))), nested);
  EXPECT_EQ(WebDavNames(*WebDavFor(server->Url("folder"))), nested);
  // Without its trailing "/" the same folder is enumerated, and the enumerated path gains one.
  EXPECT_EQ(WebDavFor(server->Url("folder"))->GetEnumeratedPath(), server->Url("folder/"));
  EXPECT_TRUE(WebDavNames(*WebDavFor(fullPaths.at("empty folder"))).empty());
}

TEST(TWebDavEnumerator, ItemsCarryTheWebDavFeatureAndTheirAttributes) {
  REQUIRE_WEBDAV_SERVER(server);
  const auto root = WebDavFor(server->Url());
  EXPECT_EQ(root->GetProtocolPrefix(), "webdav:");
  EXPECT_EQ(root->GetFeatures() & kEnumeratorFeatureWebDav, kEnumeratorFeatureWebDav);
  // Nothing is current before the first Next, and again after Next has returned false, which the
  // GetSize check at the end covers.
  EXPECT_THROW((void)root->GetObjectName(), EInvalidOperation);
  std::map<std::string, std::uint32_t> attributes;
  while (root->Next()) attributes[root->GetObjectName()] = root->GetAttributes().Bits();
  EXPECT_EQ(attributes.at("folder"), 0x10u);
  EXPECT_EQ(attributes.at("small.txt"), 0u);
  EXPECT_EQ(attributes.at(".hidden"), 0x2u);
  EXPECT_THROW((void)root->GetSize(), EInvalidOperation);
}

TEST(TWebDavEnumerator, ResetReadsTheFolderAgain) {
  REQUIRE_WEBDAV_SERVER(server);
  const std::string folder = server->Root() + "/changing";
  const auto enumerator = WebDavFor(server->Url("changing/"));
  // The first listing must find the folder empty, otherwise the added file would prove nothing
  // about Reset.
  EXPECT_TRUE(WebDavNames(*enumerator).empty());
  std::ofstream(folder + "/added.txt") << "new";
  enumerator->Reset(THierarchicalEnumeratorFlags{THierarchicalEnumeratorFlag::heoDefault});
  EXPECT_EQ(WebDavNames(*enumerator), std::vector<std::string>{"added.txt"});
  // Leaves the shared folder empty again, as the first listing of this test expects when the tests
  // are repeated in one run.
  fs::remove(folder + "/added.txt");
}

TEST(TWebDavEnumerator, MissingFoldersAndUnreachableServersRaiseFromNext) {
  REQUIRE_WEBDAV_SERVER(server);
  struct TCase {
    std::string Path;
    std::uint32_t Code;
  };
  // The first two cases cover a missing folder with and without the trailing "/". The last needs a
  // port where nothing listens, so that the connection is refused at once.
  const std::vector<TCase> cases{
      {server->Url("missing/"), platform::winerror::ERROR_PATH_NOT_FOUND},
      {server->Url("folder/missing"), platform::winerror::ERROR_PATH_NOT_FOUND},
      // A file is no folder to list.
      {server->Url("small.txt"), platform::winerror::ERROR_PATH_NOT_FOUND},
      {"http://127.0.0.1:1/", platform::winerror::ERROR_CONNECTION_REFUSED},
  };
  for (const auto& testCase : cases) {
    const auto error = WebDavListingError(testCase.Path);
    ASSERT_TRUE(error.has_value()) << testCase.Path;
    EXPECT_EQ(error->ErrorCode(), testCase.Code) << testCase.Path << ": " << error->Message();
    // The message has to name the address, so that a user can tell which folder failed.
    EXPECT_NE(error->Message().find(testCase.Path), std::string::npos) << error->Message();
  }
}

TEST(TWebDavEnumerator, CredentialsOfTheAddressSignInAndAreShownNowhere) {
  REQUIRE_WEBDAV_SERVER(server);
  const std::string plain = server->Url("secret/");
  const std::string withCredentials = "http://" + std::string(testing::kWebDavTestUser) + ":" +
                                      std::string(testing::kWebDavTestPassword) + "@127.0.0.1:" +
                                      std::to_string(server->Port()) + "/secret/";
  const std::string wrongPassword = "http://" + std::string(testing::kWebDavTestUser) +
                                    ":not-the-Pa55word@127.0.0.1:" + std::to_string(server->Port()) + "/secret/";
  // A missing sign-in and a wrong one must give the same error code. The message shows the address
  // without its user and password, which is why both are compared with plain.
  for (const auto& rejected : {plain, wrongPassword}) {
    const auto error = WebDavListingError(rejected);
    ASSERT_TRUE(error.has_value()) << rejected;
    EXPECT_EQ(error->ErrorCode(), kStorageSignInRejected) << error->Message();
    EXPECT_NE(error->Message().find(plain), std::string::npos) << error->Message();
    EXPECT_EQ(error->Message().find("not-the-Pa55word"), std::string::npos) << error->Message();
  }
  // The test never registers the password for masking; having appeared in an address is enough for
  // MaskSecrets to replace it in other text.
  EXPECT_EQ(MaskSecrets("x not-the-Pa55word"), "x " + std::string(kSecretMask));

  const auto enumerator = WebDavFor(withCredentials);
  EXPECT_EQ(enumerator->GetEnumeratedPath(), plain);
  ASSERT_TRUE(enumerator->Next());
  EXPECT_EQ(enumerator->GetObjectName(), "classified.txt");
  EXPECT_EQ(enumerator->GetSize(), 9);
  EXPECT_EQ(enumerator->GetFullPath(), plain + "classified.txt");
  // "classified.txt" must be the only item here, so other tests may leave nothing behind in
  // "secret".
  EXPECT_FALSE(enumerator->Next());
}

TEST(TWebDavEnumerator, ChildFoldersKeepTheSignIn) {
  REQUIRE_WEBDAV_SERVER(server);
  fs::create_directories(server->Root() + "/secret/inner");
  std::ofstream(server->Root() + "/secret/inner/deep.txt") << "abc";
  // Only this address carries the credentials. The child is made from the parent's item, so it can
  // list "inner" only if the sign-in was handed on.
  const auto enumerator = WebDavFor("http://" + std::string(testing::kWebDavTestUser) + ":" +
                                    std::string(testing::kWebDavTestPassword) + "@127.0.0.1:" +
                                    std::to_string(server->Port()) + "/secret/");
  std::shared_ptr<IHierarchicalEnumerator> child;
  while (enumerator->Next())
    if (enumerator->GetObjectName() == "inner") child = enumerator->GetChildHierarchicalEnumerator();
  ASSERT_NE(child, nullptr);
  EXPECT_EQ(WebDavNames(*child), std::vector<std::string>{"deep.txt"});
  // CredentialsOfTheAddressSignInAndAreShownNowhere expects a single item in "secret" and would
  // fail if this folder stayed.
  fs::remove_all(server->Root() + "/secret/inner");
}

TEST(TWebDavEnumerator, UncFormsAndMountedSharesReachTheSameFolder) {
  REQUIRE_WEBDAV_SERVER(server);
  const std::vector<std::string> nested{"deeper", "nested.txt"};
  const std::string port = std::to_string(server->Port());
  // DavWWWRoot stands for the server's root and is no folder of its own, so both spellings have to
  // lead to the same address, with or without a trailing backslash.
  for (const std::string& unc : {"\\\\127.0.0.1@" + port + "\\DavWWWRoot\\folder", "\\\\127.0.0.1@" + port + "\\folder\\"}) {
    const auto enumerator = WebDavFor(unc);
    ASSERT_NE(enumerator, nullptr);
    EXPECT_EQ(enumerator->GetEnumeratedPath(), server->Url("folder/")) << unc;
    EXPECT_EQ(WebDavNames(*enumerator), nested) << unc;
  }

  // The table replaces the machine's real mounts while this object lives. Its second line maps
  // /mnt/tolvane-dav to the server's address, so "/mnt/tolvane-dav/folder" is read over HTTP as
  // "folder/" without a real mount.
  const TScopedMountTable mounts(platform::ParseMountInfo("1 0 8:1 / / rw - ext4 /dev/sda1 rw\n"
                                                          "40 1 0:40 / /mnt/tolvane-dav rw - davfs " +
                                                          server->Url() + " rw\n"));
  const auto mounted = WebDavFor("/mnt/tolvane-dav/folder");
  ASSERT_NE(mounted, nullptr);
  EXPECT_EQ(mounted->GetEnumeratedPath(), "/mnt/tolvane-dav/folder/");
  std::vector<std::string> paths;
  while (mounted->Next()) paths.push_back(mounted->GetFullPath());
  std::sort(paths.begin(), paths.end());
  EXPECT_EQ(paths, (std::vector<std::string>{"/mnt/tolvane-dav/folder/deeper/", "/mnt/tolvane-dav/folder/nested.txt"}));
}

TEST(TWebDavEnumerator, OtherPathsAreLeftToOtherEnumerators) {
  // With a single ext4 root in the table, "/home/user/documents" cannot lie on a WebDAV share,
  // whatever is mounted on the machine.
  const TScopedMountTable mounts(platform::ParseMountInfo("1 0 8:1 / / rw - ext4 /dev/sda1 rw\n"));
  for (const std::string path : {"", "/", "/home/user/documents", "smb://server/share", "ftp://server/folder",
                                 "sftp://host/x", "Computer", "\\\\server\\share", "relative/folder"})
    EXPECT_EQ(TWebDavEnumeratorUnderTest::CreateForPath(path, THierarchicalEnumeratorOptions::Empty()), nullptr) << path;
  // These hosts need not exist, because creating an enumerator sends no request. The UNC forms
  // differ from the refused "\\server\share" by the "@" part after the host.
  for (const std::string path : {"http://server/dav/", "HTTPS://server:8443/dav", "\\\\server@SSL\\DavWWWRoot\\x",
                                 "\\\\server@8080\\x"}) {
    const auto enumerator = TWebDavEnumeratorUnderTest::CreateForPath(path, THierarchicalEnumeratorOptions::Empty());
    EXPECT_NE(enumerator, nullptr) << path;
  }
  // Traces each part of the UNC form: "@SSL" gives https, "@8443" the port, DavWWWRoot is dropped,
  // the space becomes "%20" and a "/" is added at the end.
  EXPECT_EQ(TWebDavEnumeratorUnderTest::CreateForPath("\\\\server@SSL@8443\\DavWWWRoot\\a b",
                                             THierarchicalEnumeratorOptions::Empty())
                ->GetEnumeratedPath(),
            "https://server:8443/a%20b/");
}

}  // namespace
}  // namespace qel

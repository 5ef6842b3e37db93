/*
 * Tests the entry check on crafted tarballs, the folder swap with really signed releases, the
 * download address, and the rule that one download runs at a time. The swap tests work on a
 * temporary tree with a program, a setup and a release folder, and need tar, openssl and diff.
 * MakeTarball uses python3 to build the archives with outward entries. The download test talks to
 * a loopback server whose answer it holds back.
 */
#include "app/window/UpdateInstallation.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <condition_variable>
#include <future>
#include <mutex>

#include "core/Exceptions.h"
#include "core/ProductInfo.h"
#include "core/logging/TaskDialog.h"
#include "core/net/NetTesting.h"
#include "core/threading/QuietEnvironment.h"
#include "tests/PathsTesting.h"

namespace qel {
namespace {

namespace fs = std::filesystem;

int RunShell(const std::string& command) { return std::system(command.c_str()); }

// A missing file reads as empty text, so comparing with expected contents also proves that the
// file exists.
std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// A tarball made by python's tarfile from (name, kind, target) entries:
// kind "f" a file holding its name, "d" a folder, "l" a symbolic and "h" a
// hard link to target, "p" a pipe.
void MakeTarball(const std::string& path, const std::vector<std::array<std::string, 3>>& entries) {
  // Python writes the names exactly as given, whereas tar by default strips a leading "/" or ".."
  // when it creates an archive. Names and targets go into the script between single quotes and
  // must not contain any.
  std::string script = "import io, sys, tarfile\nt = tarfile.open(sys.argv[1], 'w:gz')\n";
  for (const auto& [name, kind, target] : entries) {
    script += "i = tarfile.TarInfo(" + std::string("'") + name + "')\n";
    if (kind == "f") script += "data = i.name.encode()\ni.size = len(data)\nt.addfile(i, io.BytesIO(data))\n";
    if (kind == "d") script += "i.type = tarfile.DIRTYPE\nt.addfile(i)\n";
    if (kind == "l") script += "i.type = tarfile.SYMTYPE\ni.linkname = '" + target + "'\nt.addfile(i)\n";
    if (kind == "h") script += "i.type = tarfile.LNKTYPE\ni.linkname = '" + target + "'\nt.addfile(i)\n";
    if (kind == "p") script += "i.type = tarfile.FIFOTYPE\nt.addfile(i)\n";
  }
  script += "t.close()\n";
  const std::string scriptFile = path + ".py";
  std::ofstream(scriptFile) << script;
  ASSERT_EQ(RunShell("python3 '" + scriptFile + "' '" + path + "'"), 0);
  fs::remove(scriptFile);
}

TEST(UpdateInstallationTest, EntriesThatLeaveTheirFolderAreFound) {
  const testing::TTemporaryFolder folder;
  struct TCase {
    const char* Name;
    std::vector<std::array<std::string, 3>> Entries;
    std::vector<std::string> Unsafe;
  };
  // The first case holds what must pass: names starting with "./", a link within its own folder, a
  // hard link naming another entry, and a ".." that stays inside. In the others the expected list
  // keeps the order of the archive.
  const std::vector<TCase> cases = {
      {"a program's folder",
       {{"./tolvane", "f", ""}, {"./lib", "d", ""}, {"./lib/libx.so.1", "f", ""}, {"./lib/libx.so", "l", "libx.so.1"},
        {"./lib/copy", "h", "./lib/libx.so.1"}, {"./share/../marker", "f", ""}},
       {}},
      {"absolute path", {{"/etc/cron.d/evil", "f", ""}}, {"/etc/cron.d/evil"}},
      {"steps up", {{"lib/../../evil", "f", ""}}, {"lib/../../evil"}},
      {"link to outside", {{"lib/up", "l", "../../etc"}, {"abs", "l", "/etc/passwd"}}, {"lib/up", "abs"}},
      {"hard link to outside", {{"copy", "h", "../outside"}}, {"copy"}},
      {"a pipe", {{"fifo", "p", ""}}, {"fifo"}},
  };
  for (const auto& test : cases) {
    const std::string tarball = folder / "release.tar.gz";
    MakeTarball(tarball, test.Entries);
    EXPECT_EQ(UnsafeTarballEntries(tarball), test.Unsafe) << test.Name;
  }
  const std::string broken = folder.WriteFile("broken.tar.gz", "not a tarball at all");
  EXPECT_THROW((void)UnsafeTarballEntries(broken), EInOutError);
}

// Gives each test a program folder to replace and an unsigned release in the setup folder; the
// tests sign it themselves, so that they can also sign it wrongly. The release and the old program
// differ in contents and in file names.
class UpdateSwapTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(fProgram);
    std::ofstream(fProgram / "tolvane") << "old program";
    // Missing from the release, so it shows whether the folder was replaced as a whole or merely
    // written over.
    std::ofstream(fProgram / "only-in-old") << "old";
    fs::create_directories(fSetup);
    fs::create_directories(fRelease / "lib");
    std::ofstream(fRelease / "tolvane") << "new program";
    std::ofstream(fRelease / "lib" / "libx.so") << "library";
    std::ofstream(fRelease / "marker") << "99.0";
    ASSERT_EQ(RunShell("tar -czf '" + Tarball() + "' -C '" + fRelease.string() + "' ."), 0);
  }
  [[nodiscard]] std::string Tarball() const { return (fSetup / "Tolvane-Setup.tar.gz").string(); }
  static std::string Key() { return std::string(TOLVANE_SOURCE_DIR) + "/tests/keys/update-test-key"; }
  static std::string PublicKey() { return ReadAll(Key() + ".pub.pem"); }
  // An ASSERT in a helper only leaves the helper; the test goes on with the failure recorded.
  static void Sign(const std::string& file, const std::string& signature) {
    ASSERT_EQ(RunShell("openssl pkeyutl -sign -rawin -digest sha256 -inkey '" + Key() + ".pem' -in '" + file + "' -out '" +
                  signature + "'"),
              0);
  }
  // Compares in both directions, so a leftover of the old program counts as a difference just as a
  // missing file of the release does.
  [[nodiscard]] bool ProgramIsTheRelease() const {
    return RunShell("diff -r '" + fRelease.string() + "' '" + fProgram.string() + "' > /dev/null") == 0;
  }

  // Has to stay the first member: the paths below are initialised from it in order of declaration.
  testing::TTemporaryFolder fRoot;
  fs::path fProgram = fs::path(fRoot.Path()) / "opt" / "tolvane";
  fs::path fSetup = fs::path(fRoot.Path()) / "setups";
  fs::path fRelease = fs::path(fRoot.Path()) / "release";
};

TEST_F(UpdateSwapTest, ASignedReleaseReplacesTheProgramsFolder) {
  Sign(Tarball(), Tarball() + ".sig");
  SwapInUpdate(Tarball(), fProgram.string(), fSetup.string(), PublicKey(), false);
  EXPECT_TRUE(ProgramIsTheRelease());
  const fs::path old = fProgram.string() + ".old";
  // The old program is kept whole under ".old" until RemoveReplacedProgramFolder is called.
  EXPECT_EQ(ReadAll(old / "tolvane"), "old program");
  EXPECT_FALSE(fs::exists(fProgram.string() + ".new"));
  // The next start removes the old folder.
  RemoveReplacedProgramFolder(fProgram.string());
  EXPECT_FALSE(fs::exists(old));
}

TEST_F(UpdateSwapTest, ARefusedReleaseLeavesTheProgramAsItWas) {
  // The signature is a genuine one by the right key, but made over other bytes, so only the match
  // with the tarball can fail.
  const std::string other = fRoot.WriteFile("other", "other bytes");
  Sign(other, Tarball() + ".sig");
  // Only EInvalidOperation counts as a refusal; any other exception leaves the lambda and fails
  // the test.
  const auto refused = [&](const std::string& tarball, const std::string& key) {
    try {
      SwapInUpdate(tarball, fProgram.string(), fSetup.string(), key, false);
    } catch (const EInvalidOperation&) {
      return true;
    }
    return false;
  };
  EXPECT_TRUE(refused(Tarball(), PublicKey())) << "signature of other bytes";
  // From here each case breaks one condition and keeps the others intact, so that the refusal can
  // be put down to it. Here the signature is right and only the key is missing.
  Sign(Tarball(), Tarball() + ".sig");
  EXPECT_TRUE(refused(Tarball(), "")) << "a build without key";
  // A signed release outside the setup folder.
  const std::string outside = (fs::path(fRoot.Path()) / "Tolvane-Setup.tar.gz").string();
  fs::copy_file(Tarball(), outside);
  // The signature goes along, so that the place is the only thing wrong with the copy.
  fs::copy_file(Tarball() + ".sig", outside + ".sig");
  EXPECT_TRUE(refused(outside, PublicKey())) << "outside";
  // A signed release with an entry that leaves its folder.
  MakeTarball(Tarball(), {{"./tolvane", "f", ""}, {"../evil", "f", ""}});
  // The tarball is new and needs a new signature; with the old one it would be refused before its
  // entries were looked at.
  Sign(Tarball(), Tarball() + ".sig");
  EXPECT_TRUE(refused(Tarball(), PublicKey())) << "outward entry";
  // The unpacking folder would be "opt/tolvane.new", so "../evil" would have landed here.
  EXPECT_FALSE(fs::exists(fs::path(fRoot.Path()) / "opt" / "evil"));

  // Checked once for all four refusals: the program is unchanged, and neither sibling folder was
  // made, since the checks come before the unpacking.
  EXPECT_EQ(ReadAll(fProgram / "tolvane"), "old program");
  EXPECT_TRUE(fs::exists(fProgram / "only-in-old"));
  EXPECT_FALSE(fs::exists(fProgram.string() + ".old"));
  EXPECT_FALSE(fs::exists(fProgram.string() + ".new"));
}

TEST(UpdateDownloadAddressTest, AnotherArticleCarriesTheCampaign) {
  // The expected bitness of 64 makes this a test for 64-bit builds.
  const std::string own = UpdateDownloadAddress(42, 42);
  EXPECT_TRUE(own.ends_with("/functions/getUpdateDownloadURL.php?article_no=42&bitness=64")) << own;
  const std::string other = UpdateDownloadAddress(7, 42);
  EXPECT_TRUE(other.ends_with("?article_no=7&bitness=64&pk_campaign=DownloadFromApp&pk_kwd=DownloadFromApp_42_7"))
      << other;
}

// Holds the first download inside the server's handler, makes the second call meanwhile, then lets
// the first end and tries a third. The count of requests shows which of the calls got as far as
// the server.
TEST(UpdateDownloadTest, ASecondDownloadWhileOneRunsReturnsFalseAtOnce) {
  const testing::TTemporaryFolder folder;
  const testing::TQuietScopedEnvironment config("XDG_CONFIG_HOME", folder.Path());
  const testing::TNoProxyEnvironment noProxy;
  std::mutex lock;
  std::condition_variable changed;
  int requests = 0;
  bool released = false;
  // Declared after the lock, the condition and the flags its handler refers to, so it is destroyed
  // before them.
  testing::TLoopbackHttpServer server([&](httplib::Server& routes) {
    routes.Get("/functions/getUpdateDownloadURL.php", [&](const httplib::Request&, httplib::Response& response) {
      std::unique_lock guard(lock);
      ++requests;
      changed.notify_all();
      changed.wait(guard, [&] { return released; });
      // No release here: the download ends without one.
      response.status = 404;
    });
  });
  const TProductInfoData saved = TProductInfo::Data();
  TProductInfoData data = saved;
  data.UpdateURL = server.Url("");
  TProductInfo::Set(data);
  // The failed downloads' error dialogs, answered with Cancel.
  std::atomic<int> errors{0};
  // Set before the first download starts, because the worker thread may show a dialog. The answer
  // 102 also keeps the test from opening a browser, as 100 and 101 would.
  SetTaskDialogHandler([&](TTaskDialogProperties& properties) {
    if (properties.MessageTitle == "Download Error") ++errors;
    return 102;
  });

  auto first = std::async(std::launch::async, [] { return DownloadAndInstallUpdate(GetBuildNumber(), true); });
  {
    // Once the request has arrived the first download surely holds the count; without this wait
    // the second call might come first and be the one that runs.
    std::unique_lock guard(lock);
    ASSERT_TRUE(changed.wait_for(guard, std::chrono::seconds(20), [&] { return requests == 1; }));
  }
  EXPECT_FALSE(DownloadAndInstallUpdate(GetBuildNumber(), true));
  {
    const std::lock_guard guard(lock);
    EXPECT_EQ(requests, 1) << "the second call asked the server";
    // Changed under the lock so that the waiting handler cannot miss it. It stays true, so the
    // third call's request is answered without a wait.
    released = true;
  }
  changed.notify_all();
  EXPECT_FALSE(first.get());
  // After the first ended a new one runs.
  EXPECT_FALSE(DownloadAndInstallUpdate(GetBuildNumber(), true));
  TProductInfo::Set(saved);
  SetTaskDialogHandler({});
  // One dialog each for the first and the third call; the second returned before it could show
  // any.
  EXPECT_EQ(errors.load(), 2);
  // The handler counts on the server's thread, so the counter is read under the same lock.
  const std::lock_guard guard(lock);
  EXPECT_EQ(requests, 2);
}

}  // namespace
}  // namespace qel

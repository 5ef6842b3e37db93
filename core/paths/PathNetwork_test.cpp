/*
 * Tests the conversion between local paths and network URLs, and the server lookups built on it,
 * without real mounts. A fixture installs a made-up mount table and a cache that reads a clock the
 * test moves, and its destructor removes the cache and any source of local shares. Most tests
 * compare a path with the expected text, and the cache test also swaps the mount table while
 * entries are still alive. The last test runs without the fixture and races several threads for
 * the creation of the cache.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "core/system/SysUtils.h"
#include "core/paths/MountTable.h"
#include "core/paths/Path.h"
#include "core/paths/ShellPaths.h"
#include "core/paths/URL.h"
#include "platform/PathsEnvironment.h"

namespace qel {
namespace {

// Rows in the layout of Linux mountinfo. "/" and "/home" are local volumes, the others network
// mounts. "host4:" names no remote folder, which is why its URL starts at "~".
constexpr std::string_view kMounts =
    "1 0 8:1 / / rw - ext4 /dev/sda1 rw\n"
    "2 1 8:2 / /home rw - ext4 /dev/sda2 rw\n"
    "3 1 0:50 / /mnt/z rw - cifs //srv/shr rw\n"
    "4 1 0:51 / /mnt/n rw - nfs4 srv2:/export/data rw\n"
    "5 1 0:52 / /mnt/s rw - fuse.sshfs me@host3:/home/me rw\n"
    "6 1 0:53 / /mnt/r rw - fuse.sshfs host4: rw\n"
    "7 1 0:54 / /mnt/d rw - fuse https://dav.example.com/remote.php/dav rw\n";

// The network mounts above, and a cache whose clock the test moves.
class NetworkPathsTest : public ::testing::Test {
 protected:
  // The mount table has to be in place before the cache is made, because a new cache loads the
  // mounted shares at once.
  NetworkPathsTest() : fMounts(platform::ParseMountInfo(kMounts)) {
    TPath::ReplaceLocalToUNCPathCache(New<TPath::TLocalToUNCPathCache>([this] { return fNow.load(); }));
  }
  // The cache goes first: its clock reads fNow through this object, so it must not stay installed
  // once the fixture is gone.
  ~NetworkPathsTest() override {
    TPath::ReplaceLocalToUNCPathCache(nullptr);
    SetLocalSharesSource(nullptr);
  }
  // Moves only the cache's clock, so expiry can be tested without waiting.
  void Advance(std::uint64_t milliseconds) { fNow += milliseconds; }

 private:
  TScopedMountTable fMounts;
  std::atomic<std::uint64_t> fNow{1000};
};

struct Case {
  const char* Path;
  const char* Expected;
};

TEST_F(NetworkPathsTest, ToUNCGivesTheURLOfTheMountedShare) {
  const Case cases[] = {
      {"/mnt/z/a/b", "smb://srv/shr/a/b"},
      {"/mnt/z", "smb://srv/shr"},
      {"/mnt/z/", "smb://srv/shr/"},
      {"/mnt/n/x", "nfs://srv2/export/data/x"},
      {"/mnt/s/x", "sftp://me@host3/home/me/x"},
      {"/mnt/r/x", "sftp://host4/~/x"},
      {"/mnt/d/f", "https://dav.example.com/remote.php/dav/f"},
      {"/home/u/x", "/home/u/x"},
      {"/mnt/zz", "/mnt/zz"},
      {"smb://srv/shr/x", "smb://srv/shr/x"},
      {"smb://", "smb://"},
      {"\\\\srv\\shr\\x", "\\\\srv\\shr\\x"},
      {"relative/x", "relative/x"},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(TPath::ToUNC(c.Path), c.Expected) << c.Path;
  EXPECT_EQ(TPath::ToUNC("/home/u/x", true), "");
  // This call reads the mount table directly and bypasses the cache; its flag chooses between the
  // given path and an empty string on failure.
  EXPECT_EQ(TPath::MappedDriveToUNC("/mnt/z/a", false), "smb://srv/shr/a");
  EXPECT_EQ(TPath::MappedDriveToUNC("/home/x", true), "/home/x");
  EXPECT_EQ(TPath::MappedDriveToUNC("/home/x", false), "");
}

TEST_F(NetworkPathsTest, ToLocalFindsMountedSharesAndPathsOfThisComputer) {
  const std::string host = TSystem::GetComputerName(COMPUTER_NAME_FORMAT::ComputerNameDnsHostname);
  const Case cases[] = {
      {"smb://srv/shr/a", "/mnt/z/a"},
      {"smb://srv/shr", "/mnt/z"},
      {"smb://srv/shr/", "/mnt/z/"},
      {"nfs://srv2/export/data/x", "/mnt/n/x"},
      {"smb://srv/shr/@GMT-2024.01.01-00.00.00/x", "smb://srv/shr/@GMT-2024.01.01-00.00.00/x"},
      {"smb://other/x", "smb://other/x"},
      {"smb://srv/shrx", "smb://srv/shrx"},
      {"sftp://localhost/home/x", "/home/x"},
      {"sftp://otherhost/home/x", "sftp://otherhost/home/x"},
      {"smb://localhost/share/x", "smb://localhost/share/x"},
      {"/home/x", "/home/x"},
  };
  for (const auto& c : cases) EXPECT_EQ(TPath::ToLocal(c.Path), c.Expected) << c.Path;
  EXPECT_EQ(TPath::ToLocal("nfs://" + host + "/export/x"), "/export/x");
  // Forcing skips the host test, so the path of a foreign host is taken as a local one.
  EXPECT_EQ(TPath::ToLocal("sftp://otherhost/home/x", false, true), "/home/x");
  EXPECT_EQ(TPath::ToLocal("smb://other/x", true), "");
  // The canonic form carries this computer's own name, which ToLocal recognizes, so the round trip
  // ends where it began.
  EXPECT_EQ(TPath::ToLocal(TPath::ToUNCCanonic("/var/data")), "/var/data");
}

TEST_F(NetworkPathsTest, LocalSharesComeFromTheInstalledSource) {
  SetLocalSharesSource([] { return std::vector<TLocalShare>{{"/srv/data", "smb://thishost/data"}}; });
  // The fixture's cache was filled before the source was set; only a new cache, or an expired
  // entry, asks the source for its shares.
  TPath::ReplaceLocalToUNCPathCache(New<TPath::TLocalToUNCPathCache>());
  EXPECT_EQ(TPath::ToLocal("smb://thishost/data/x"), "/srv/data/x");
  // Only volume roots convert the other way, as for any folder below a volume.
  EXPECT_EQ(TPath::ToUNC("/srv/data/x"), "/srv/data/x");
}

TEST_F(NetworkPathsTest, MountPointsAreCachedForAnHour) {
  EXPECT_EQ(TPath::ToUNC("/mnt/z/a"), "smb://srv/shr/a");
  {
    // The share is unmounted and a local volume mounted in its place.
    TScopedMountTable remounted(
        platform::ParseMountInfo("1 0 8:1 / / rw - ext4 /dev/sda1 rw\n"
                                 "3 1 8:3 / /mnt/z rw - ext4 /dev/sdb1 rw\n"));
    // One millisecond before the end of its lifetime the old entry still answers, although the
    // mount table has changed.
    Advance(TPath::TLocalToUNCPathCache::kDefaultLifetimeMs - 1);
    EXPECT_EQ(TPath::ToUNC("/mnt/z/a"), "smb://srv/shr/a");
    // Now the entry expires, and the read just before has not prolonged it. The shares are loaded
    // again, "/mnt/z" is no longer among them, and ToUNC stores the volume as its own value to
    // remember that it is local.
    Advance(1);
    EXPECT_EQ(TPath::ToUNC("/mnt/z/a", true), "");
  }
  // The share is back; the local answer holds until a refresh is asked for.
  EXPECT_EQ(TPath::ToUNC("/mnt/z/a"), "/mnt/z/a");
  // The refresh flag skips the lookup and overwrites the stored answer, so the plain call after it
  // sees the share again.
  EXPECT_EQ(TPath::ToUNC("/mnt/z/a", false, true), "smb://srv/shr/a");
  EXPECT_EQ(TPath::ToUNC("/mnt/z/b"), "smb://srv/shr/b");
}

TEST_F(NetworkPathsTest, MountPointOfAShareRoot) {
  // Only the root of a share matches, with or without the last slash, and the result ends in a
  // slash either way.
  EXPECT_EQ(TPath::UNCToMappedDrive("smb://srv/shr/"), "/mnt/z/");
  EXPECT_EQ(TPath::UNCToMappedDrive("smb://srv/shr"), "/mnt/z/");
  EXPECT_EQ(TPath::UNCToMappedDrive("smb://srv/shr/sub"), "smb://srv/shr/sub");
  EXPECT_EQ(TPath::UNCToMappedDrive("smb://srv/shr/sub", true), "");
  EXPECT_EQ(TPath::UNCToMappedDrive("/home", true), "");
}

TEST_F(NetworkPathsTest, CanonicNetworkFormsAndServers) {
  const std::string host = TSystem::GetComputerName(COMPUTER_NAME_FORMAT::ComputerNameDnsHostname);
  EXPECT_EQ(TPath::ToUNCCanonic("/home/x", "srv"), "sftp://srv/home/x");
  // Two leading slashes or backslashes are stripped from the host name.
  EXPECT_EQ(TPath::ToUNCCanonic("/home/x", "\\\\srv"), "sftp://srv/home/x");
  EXPECT_EQ(TPath::ToUNCCanonic("/home/x"), "sftp://" + host + "/home/x");
  // A mounted share takes precedence over the form with a host name.
  EXPECT_EQ(TPath::ToUNCCanonic("/mnt/z/a"), "smb://srv/shr/a");
  EXPECT_EQ(TPath::ToUNCCanonic("smb://x/y"), "smb://x/y");
  EXPECT_EQ(TPath::ToUNCCanonic("relative"), "");

  EXPECT_EQ(TPath::GetServerName("smb://srv/shr/x"), "srv");
  EXPECT_EQ(TPath::GetServerName("/mnt/z/a"), "srv");
  EXPECT_EQ(TPath::GetServerName("\\\\typed\\share"), "typed");
  EXPECT_EQ(TPath::GetServerName("/home/x"), host);
  EXPECT_EQ(TPath::GetServerName(""), "");
  // Only servers are compared, without regard to case; the shares may differ.
  EXPECT_TRUE(TPath::ServerEquals("/mnt/z/a", "smb://SRV/other"));
  EXPECT_FALSE(TPath::ServerEquals("/mnt/z/a", "/mnt/n/x"));
  EXPECT_TRUE(TPath::ServerEquals("/home/a", "/etc/b"));

  // Name and address are exchanged and the rest of the text is kept, including the user before the
  // "@".
  EXPECT_EQ(TPath::GetAlternativeUNCPath("smb://localhost/share/x"), "smb://127.0.0.1/share/x");
  EXPECT_EQ(TPath::GetAlternativeUNCPath("smb://me@localhost/share"), "smb://me@127.0.0.1/share");
  EXPECT_EQ(TPath::GetAlternativeUNCPath("\\\\localhost\\share"), "\\\\127.0.0.1\\share");
  // The name found for the address depends on the machine, so only the shape of the result is
  // checked.
  const std::string byName = TPath::GetAlternativeUNCPath("smb://127.0.0.1/share");
  EXPECT_TRUE(byName.starts_with("smb://") && byName.ends_with("/share") && byName != "smb://127.0.0.1/share")
      << byName;
  EXPECT_EQ(TPath::GetAlternativeUNCPath("/local/x"), "");
}

TEST_F(NetworkPathsTest, NetworkPathsAndWebDav) {
  // An https URL is not a network path here, although smb and sftp URLs are.
  for (const char* path : {"/mnt/z/a", "/mnt/s", "smb://x/y", "sftp://h/x", "\\\\srv\\share\\x", "\\\\srv"})
    EXPECT_TRUE(IsNetworkPath(path)) << path;
  for (const char* path : {"/home/x", "/mnt/zz", "https://h/x", "relative", ""})
    EXPECT_FALSE(IsNetworkPath(path)) << path;

  // The scheme must be in lower case, as the "HTTPS" row below shows, while "DavWWWRoot" is
  // accepted in either spelling.
  for (const char* path : {"/mnt/d/x", "https://h/x", "http://h", "\\\\srv@SSL\\x", "\\\\srv@8080\\x",
                           "\\\\srv\\DavWWWRoot\\x", "\\\\srv\\davwwwroot"})
    EXPECT_TRUE(TURL::LooksLikeWebDavOrHTTP(path)) << path;
  for (const char* path : {"/mnt/z/x", "/home/x", "smb://h/x", "\\\\srv\\x", "HTTPS://h/x"})
    EXPECT_FALSE(TURL::LooksLikeWebDavOrHTTP(path)) << path;
}

TEST(TLocalToUNCPathCache, OneInstanceSurvivesConcurrentCreation) {
  // Empties the slot so that the threads compete to create the instance.
  TPath::ReplaceLocalToUNCPathCache(nullptr);
  constexpr int kThreads = 8;
  // Sized in advance: each thread writes its own element, so no lock is needed. Plain pointers
  // suffice, since the slot keeps the cache alive until the end of the test.
  std::vector<const void*> seen(kThreads);
  std::vector<std::thread> threads;
  for (int i = 0; i < kThreads; ++i) threads.emplace_back([&seen, i] { seen[i] = TPath::LocalToUNCPathCache().get(); });
  for (auto& thread : threads) thread.join();
  for (const void* instance : seen) EXPECT_EQ(instance, seen.front());
  EXPECT_EQ(TPath::LocalToUNCPathCache().get(), seen.front());
  // Leaves the slot empty, so the next user gets a newly filled cache.
  TPath::ReplaceLocalToUNCPathCache(nullptr);
}

}  // namespace
}  // namespace qel

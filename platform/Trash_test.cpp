/*
 * Checks moving items to the trash, the choice of trash folder and the text of the info file,
 * using real files under a temporary root. The fixture sets XDG_DATA_HOME and TZ before a test
 * body runs, so the home trash lies under that root and local time differs from UTC. Plain
 * successful moves go through TrashAndCheck, which compares the old place, the new place and the
 * info file; tests of failures, links and threads call MoveToTrash directly. Mount tables are made
 * up where a test needs another mount, so one real file system is enough.
 */
#include "platform/Trash.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "platform/OsError.h"
#include "tests/ConcurrentTesting.h"
#include "tests/PathsTesting.h"

namespace qel::platform {
namespace {

using namespace winerror;
namespace fs = std::filesystem;

// A file that cannot be opened gives an empty text, so a comparison with non-empty content also
// proves that the file is there.
std::string ReadTrashTestFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The value of the first line that starts with the key and "=": for "Path", the line "Path=/a"
// gives "/a". Empty when no line matches.
std::string TrashTestValue(const std::string& info, const std::string& key) {
  std::istringstream lines(info);
  for (std::string line; std::getline(lines, line);)
    if (line.starts_with(key + "=")) return line.substr(key.size() + 1);
  return {};
}

// The wall-clock text of a moment in a zone five hours and 45 minutes east of
// UTC, worked out without the time-zone machinery under test.
std::string TrashTestEastTime(std::time_t moment) {
  // 5 * 60 + 45 is 345 minutes, or 20700 seconds. Moment 0 therefore becomes 05:45:00 on
  // 1970-01-01 once the shifted value is split as if it were UTC.
  const std::time_t shifted = moment + (5 * 60 + 45) * 60;
  std::tm parts{};
  ::gmtime_r(&shifted, &parts);
  char text[32];
  // The fields are zero-padded and of fixed width, so comparing two of these texts as strings
  // orders them by time. TrashAndCheck relies on that.
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &parts);
  return text;
}

TMountEntry TrashTestMount(std::string mountPoint) {
  TMountEntry entry;
  entry.MountPoint = std::move(mountPoint);
  entry.FileSystemType = "ext4";
  return entry;
}

// A temporary folder holding the user's data folder (and so the home trash)
// and the items to delete, under a local time zone that is not UTC.
class TrashTest : public ::testing::Test {
 protected:
  // The root is made canonical because MoveToTrash records link-free paths; a link in the
  // temporary folder's own path would otherwise make the expected paths differ. In a POSIX TZ
  // value the sign is reversed, so "-05:45" lies east of UTC.
  TrashTest()
      : fRoot(fs::canonical(fTemporary.Path()).string()),
        fDataHome("XDG_DATA_HOME", fRoot + "/data"),
        fZone("TZ", "XYZ-05:45") {
    ::tzset();
  }
  ~TrashTest() override { ::tzset(); }

  [[nodiscard]] std::string Path(std::string_view relative) const { return fRoot + "/" + std::string(relative); }
  // Creates missing parent folders and replaces an existing file. The stream is a temporary that
  // closes at the end of its statement, so the content is written out before the path is returned.
  std::string Write(std::string_view relative, std::string_view content) const {
    const std::string path = Path(relative);
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << content;
    return path;
  }
  [[nodiscard]] std::string HomeTrash() const { return Path("data/Trash"); }

  // Trashes the path and checks what every trashed item must show: the item
  // gone from its place, in files/, and an info file that names its place
  // and a deletion time of this call.
  TTrashedItem TrashAndCheck(const std::string& path, const std::vector<TMountEntry>* mounts = nullptr) {
    TTrashedItem trashed;
    // The system clock itself: time() reads a coarse clock that may still
    // show the past second when the trash has read the new one.
    const std::time_t before = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    // Without a table, the overload that reads the process's own mount table is used.
    const std::uint32_t error = mounts ? MoveToTrash(path, *mounts, trashed) : MoveToTrash(path, trashed);
    const std::time_t after = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    EXPECT_EQ(error, 0u) << path;
    // symlink_status does not follow links, so a link left behind would be noticed even if its
    // target were gone.
    EXPECT_FALSE(fs::exists(fs::symlink_status(path))) << path;
    EXPECT_TRUE(fs::exists(fs::symlink_status(trashed.FilePath))) << trashed.FilePath;
    EXPECT_EQ(trashed.FilePath, trashed.TrashFolder + "/files/" + trashed.Name);
    EXPECT_EQ(trashed.InfoPath, trashed.TrashFolder + "/info/" + trashed.Name + ".trashinfo");
    const std::string info = ReadTrashTestFile(trashed.InfoPath);
    EXPECT_TRUE(info.starts_with("[Trash Info]\n")) << info;
    // The path is compared as passed in, so callers must give an absolute path without links in
    // it.
    EXPECT_EQ(TrashTestValue(info, "Path"), EncodeTrashInfoPath(path));
    const std::string date = TrashTestValue(info, "DeletionDate");
    // Both bounds are whole seconds and inclusive: a move within the same second as both clock
    // readings gives three equal texts.
    EXPECT_GE(date, TrashTestEastTime(before)) << info;
    EXPECT_LE(date, TrashTestEastTime(after)) << info;
    return trashed;
  }

  // The order of these members matters: fRoot is built from fTemporary, and fDataHome from fRoot.
  // Destruction runs in reverse, so the folder goes last.
  qel::testing::TTemporaryFolder fTemporary;
  std::string fRoot;
  qel::testing::TScopedEnvironment fDataHome;
  qel::testing::TScopedEnvironment fZone;
};

TEST(TrashInfoTest, PathIsPercentEncoded) {
  struct Case {
    std::string path;
    std::string encoded;
  };
  // Encoding works on bytes, not characters: "ü" is C3 BC in UTF-8 and becomes two escapes. "%"
  // must itself be escaped, or a reader could not tell it from the start of an escape.
  const std::vector<Case> cases = {
      {"/home/ann/plain-name_1.2~", "/home/ann/plain-name_1.2~"},
      {"/home/ann/my file 100%.txt", "/home/ann/my%20file%20100%25.txt"},
      {"/data/Grüße", "/data/Gr%C3%BC%C3%9Fe"},
      {"/x/a#b?c&d+e=f", "/x/a%23b%3Fc%26d%2Be%3Df"},
      {"/x/line\nbreak", "/x/line%0Abreak"},
  };
  for (const auto& c : cases) EXPECT_EQ(EncodeTrashInfoPath(c.path), c.encoded) << c.path;
}

// Single digits must be padded: hour 9, minute 5 and second 1 give 09:05:01.
TEST(TrashInfoTest, InfoFileHasPathAndLocalDate) {
  EXPECT_EQ(FormatTrashInfo("/home/ann/a b", TCivilTime{2026, 3, 7, 9, 5, 1}),
            "[Trash Info]\nPath=/home/ann/a%20b\nDeletionDate=2026-03-07T09:05:01\n");
}

TEST(TrashInfoTest, HomeTrashFollowsDataHome) {
  {
    const qel::testing::TScopedEnvironment data("XDG_DATA_HOME", "/srv/ann/data");
    EXPECT_EQ(HomeTrashFolder(), "/srv/ann/data/Trash");
  }
  const qel::testing::TScopedEnvironment home("HOME", "/home/ann");
  using TTrashTestValue = std::optional<std::string>;
  // An absent value and a relative one must both fall back to the home folder.
  for (const TTrashTestValue& data : {TTrashTestValue(), TTrashTestValue("relative")}) {
    const qel::testing::TScopedEnvironment scoped("XDG_DATA_HOME", data);
    EXPECT_EQ(HomeTrashFolder(), "/home/ann/.local/share/Trash");
  }
}

TEST_F(TrashTest, FileAndFolderGoToTheHomeTrash) {
  const std::string file = Write("work/report.txt", "content");
  Write("work/folder/inner/deep.txt", "deep");
  const std::string folder = Path("work/folder");

  const TTrashedItem fileTrashed = TrashAndCheck(file);
  EXPECT_EQ(fileTrashed.TrashFolder, HomeTrash());
  EXPECT_EQ(fileTrashed.Name, "report.txt");
  EXPECT_EQ(ReadTrashTestFile(fileTrashed.FilePath), "content");

  const TTrashedItem folderTrashed = TrashAndCheck(folder);
  EXPECT_EQ(folderTrashed.TrashFolder, HomeTrash());
  EXPECT_EQ(folderTrashed.Name, "folder");
  // The folder is moved as a whole, so its inner tree is found unchanged below the new name.
  EXPECT_EQ(ReadTrashTestFile(folderTrashed.FilePath + "/inner/deep.txt"), "deep");
}

TEST_F(TrashTest, TakesLinksThemselvesAndResolvesLinkedParents) {
  const std::string target = Write("real/target.txt", "kept");
  fs::create_directory_symlink(Path("real"), Path("alias"));
  fs::create_symlink(target, Path("real/link"));

  // Through a linked parent the recorded path is the item's real place.
  TTrashedItem trashed;
  // TrashAndCheck does not fit here: it would expect the path with "alias", while the info file
  // must name "real".
  ASSERT_EQ(MoveToTrash(Path("alias/link"), trashed), 0u);
  EXPECT_TRUE(fs::is_symlink(trashed.FilePath));
  EXPECT_EQ(TrashTestValue(ReadTrashTestFile(trashed.InfoPath), "Path"), EncodeTrashInfoPath(Path("real/link")));
  EXPECT_EQ(ReadTrashTestFile(target), "kept");
}

TEST_F(TrashTest, TakenNamesGetDistinctNames) {
  std::vector<std::string> names;
  std::vector<TTrashedItem> items;
  for (const char* folder : {"a", "b", "c"}) {
    const std::string path = Write(std::string(folder) + "/same name.txt", folder);
    items.push_back(TrashAndCheck(path));
    names.push_back(items.back().Name);
  }
  // Numbering starts at 2 and the suffix follows the whole name, extension included.
  EXPECT_EQ(names, (std::vector<std::string>{"same name.txt", "same name.txt.2", "same name.txt.3"}));
  // Each item keeps its own content and its own info file.
  for (std::size_t i = 0; i < items.size(); ++i) {
    // The folder's name doubles as the file's content, so index 1 must find "b" in both the item
    // and its recorded path.
    const std::string folder(1, static_cast<char>('a' + i));
    EXPECT_EQ(ReadTrashTestFile(items[i].FilePath), folder);
    EXPECT_EQ(TrashTestValue(ReadTrashTestFile(items[i].InfoPath), "Path"),
              EncodeTrashInfoPath(Path(folder + "/same name.txt")));
  }
}

// A name counts as taken when either half of the pair exists. Here only files/orphan does, so
// looking at the info folder alone would wrongly find the name free.
TEST_F(TrashTest, ItemInFilesWithoutInfoStillOwnsItsName) {
  Write("data/Trash/files/orphan/left.txt", "earlier");
  const TTrashedItem trashed = TrashAndCheck(Write("x/orphan", "new"));
  EXPECT_EQ(trashed.Name, "orphan.2");
  // An info file left under the first name would describe the older item with the new item's path.
  EXPECT_FALSE(fs::exists(HomeTrash() + "/info/orphan.trashinfo"));
  EXPECT_EQ(ReadTrashTestFile(HomeTrash() + "/files/orphan/left.txt"), "earlier");
}

TEST_F(TrashTest, LongNamesAreShortenedAtACharacterBoundary) {
  std::string name;
  // With the 10 bytes of ".trashinfo", 250 bytes make 260, over the usual limit of 255 for a file
  // name, so the name has to be shortened.
  for (int i = 0; i < 125; ++i) name += "\xC3\xA4";  // 250 bytes of "ä"
  const TTrashedItem first = TrashAndCheck(Write("long/" + name, "1"));
  const TTrashedItem second = TrashAndCheck(Write("other/" + name, "2"));
  for (const TTrashedItem& trashed : {first, second}) {
    EXPECT_LE(fs::path(trashed.InfoPath).filename().string().size(), 255u);
    // Cuts off a suffix such as ".2". What remains must have an even length, since each "ä" takes
    // two bytes and an odd count would mean half a character.
    const std::string stem = trashed.Name.substr(0, trashed.Name.find('.'));
    EXPECT_EQ(stem.size() % 2, 0u) << trashed.Name;
    EXPECT_TRUE(name.starts_with(stem)) << trashed.Name;
  }
  // Both items start from the same long name, so shortening must still leave room for telling them
  // apart.
  EXPECT_NE(first.Name, second.Name);
  EXPECT_EQ(ReadTrashTestFile(second.FilePath), "2");
}

TEST_F(TrashTest, ConcurrentDeletersNeverShareAName) {
  constexpr int kThreads = 8;
  std::vector<std::string> paths;
  for (int i = 0; i < kThreads; ++i) paths.push_back(Write("t" + std::to_string(i) + "/same", std::to_string(i)));
  std::vector<TTrashedItem> results(kThreads);
  // Starting at 1 makes a thread that never stored its result count as a failure.
  std::vector<std::uint32_t> errors(kThreads, 1);
  // Each thread writes only the elements at its own index, so the vectors need no lock.
  qel::testing::RunConcurrently(kThreads,
                                [&](int index) { errors[index] = MoveToTrash(paths[index], results[index]); });
  std::set<std::string> names;
  for (int i = 0; i < kThreads; ++i) {
    ASSERT_EQ(errors[i], 0u) << i;
    names.insert(results[i].Name);
    EXPECT_EQ(ReadTrashTestFile(results[i].FilePath), std::to_string(i));
    EXPECT_EQ(TrashTestValue(ReadTrashTestFile(results[i].InfoPath), "Path"), EncodeTrashInfoPath(paths[i]));
  }
  // The set drops duplicates, so it reaches 8 entries only if no two threads got the same name.
  EXPECT_EQ(names.size(), static_cast<std::size_t>(kThreads));
}

TEST_F(TrashTest, TopFolderOfAnotherMountIsChosen) {
  const std::string uid = std::to_string(::geteuid());
  fs::create_directories(Path("sticky/.Trash"));
  // Set explicitly after creation, because the mode of a newly created folder is subject to the
  // umask.
  fs::permissions(Path("sticky/.Trash"), fs::perms::all | fs::perms::sticky_bit);
  fs::create_directories(Path("plain/.Trash"));
  fs::create_directories(Path("linked"));
  // The link leads to a folder that passes the sticky test, so only its being a link can rule it
  // out.
  fs::create_directory_symlink(Path("sticky/.Trash"), Path("linked/.Trash"));
  // The mounts are nested: "other/deep/f" lies under both the root and "other", and the deeper
  // mount must win.
  const std::vector<TMountEntry> mounts = {TrashTestMount(fRoot), TrashTestMount(Path("other")),
                                           TrashTestMount(Path("sticky")), TrashTestMount(Path("plain")),
                                           TrashTestMount(Path("linked"))};
  struct Case {
    std::string item;
    std::vector<TMountEntry> mounts;
    std::string trash;
  };
  const std::vector<Case> cases = {
      {Path("home/f"), mounts, HomeTrash()},
      {Path("other/deep/f"), mounts, Path("other/.Trash-" + uid)},
      {Path("other/f"), {}, HomeTrash()},  // unknown mounts: the home trash
      {Path("sticky/f"), mounts, Path("sticky/.Trash/" + uid)},
      {Path("plain/f"), mounts, Path("plain/.Trash-" + uid)},   // no sticky bit
      {Path("linked/f"), mounts, Path("linked/.Trash-" + uid)}, // a link is never trusted
  };
  for (const auto& c : cases)
    EXPECT_EQ(ChooseTrashFolder(c.item, HomeTrash(), c.mounts, ::geteuid()), c.trash) << c.item;
}

TEST_F(TrashTest, AnotherMountGetsAPrivateTrashInItsTopFolder) {
  // Both folders are really on one file system, so the rename works although the table presents
  // them as separate mounts.
  const std::vector<TMountEntry> mounts = {TrashTestMount("/"), TrashTestMount(Path("mnt"))};
  const std::string trashFolder = Path("mnt/.Trash-" + std::to_string(::geteuid()));
  for (const std::string& item : {Write("mnt/a/file.txt", "f"), Write("mnt/b/folder/x", "x")}) {
    // The second entry stands for its parent: "mnt/b/folder/x" makes the test trash
    // "mnt/b/folder".
    const std::string path = item.ends_with("/x") ? fs::path(item).parent_path().string() : item;
    const TTrashedItem trashed = TrashAndCheck(path, &mounts);
    EXPECT_EQ(trashed.TrashFolder, trashFolder);
  }
  for (const std::string& folder : {trashFolder, trashFolder + "/files", trashFolder + "/info"}) {
    struct stat status {};
    ASSERT_EQ(::lstat(folder.c_str(), &status), 0) << folder;
    EXPECT_TRUE(S_ISDIR(status.st_mode)) << folder;
    // The mask keeps the set-id and sticky bits as well as the permissions, so exactly 0700 is
    // required: access for the owner alone.
    EXPECT_EQ(status.st_mode & 07777, 0700u) << folder;
  }
  // Using a trash on another mount must not create the home trash as a side effect.
  EXPECT_FALSE(fs::exists(HomeTrash()));
}

TEST_F(TrashTest, FailuresLeaveNothingBehind) {
  const std::vector<TMountEntry> mounts = {TrashTestMount("/"), TrashTestMount(Path("mnt")),
                                           TrashTestMount(Path("planted"))};
  fs::create_directories(Path("mnt"));
  const std::string planted = Write("planted/item", "stays");
  fs::create_directories(Path("elsewhere"));
  // The link has the very name that the private trash would get, so following it would put the
  // item into "elsewhere".
  fs::create_directory_symlink(Path("elsewhere"), Path("planted/.Trash-" + std::to_string(::geteuid())));
  // This creates files/ but not info/ in the home trash, which lets the last check notice any info
  // folder made by a failed attempt.
  const std::string inTrash = Write("data/Trash/files/old", "o");
  struct Case {
    std::string path;
    std::uint32_t error;
  };
  // A trailing slash must not hide a mount point, and neither an item already in the trash nor the
  // trash itself may be trashed.
  const std::vector<Case> cases = {
      {Path("missing"), ERROR_FILE_NOT_FOUND},
      {Path("no-folder/missing"), ERROR_FILE_NOT_FOUND},
      {Path("mnt"), ERROR_NOT_SUPPORTED},  // a mount point
      {Path("mnt/"), ERROR_NOT_SUPPORTED},
      {"/", ERROR_NOT_SUPPORTED},
      {planted, ERROR_ACCESS_DENIED},  // a link planted as the trash
      {inTrash, ERROR_INVALID_PARAMETER},
      {HomeTrash(), ERROR_INVALID_PARAMETER},
  };
  for (const auto& c : cases) {
    TTrashedItem trashed;
    EXPECT_EQ(MoveToTrash(c.path, mounts, trashed), c.error) << c.path;
    // The result must stay empty on failure, so that a caller cannot take it for a finished move.
    EXPECT_TRUE(trashed.FilePath.empty()) << c.path;
  }
  EXPECT_EQ(ReadTrashTestFile(planted), "stays");
  EXPECT_TRUE(fs::is_empty(Path("elsewhere")));
  EXPECT_TRUE(fs::exists(inTrash));
  EXPECT_FALSE(fs::exists(HomeTrash() + "/info")) << "no info file is left";
}

}  // namespace
}  // namespace qel::platform

/*
 * Exercises TFile, TFileHandle and TFileTimes against real files, comparing Windows-style results
 * (attribute words, error codes, 100 ns file times) with what POSIX calls such as stat, chmod and
 * symlink set up or report. The tests typically build their objects in a TTemporaryFolder, call
 * the static TFile methods on the paths, and turn a raised EOSError into its code through
 * OSErrorOf. Checks that depend on missing permissions run through RunUnprivileged, because root
 * passes the mode bits. The shell change notifier, the message handlers and TFile's module state
 * outlive a single test, so the tests that touch them reset or unregister them.
 */
#include "core/files/File.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "core/Exceptions.h"
#include "core/files/FileInternal.h"
#include "core/files/FilesTesting.h"
#include "core/logging/MessageManager.h"
#include "platform/OsError.h"
#include "tests/TestMessageHandler.h"

namespace qel {
namespace {

using namespace platform::winerror;
using namespace fileattr;
using testing::OSErrorOf;
using testing::PathExists;
using testing::ReadFileBytes;
using testing::TTemporaryFolder;
using testing::WriteFileBytes;


// --- Data model ----------------------------------------------------------------------

TEST(FileTimesTest, EmptyHasNoValueAndGetTimePicksByColumn) {
  EXPECT_FALSE(TFileTimes::Empty().HasValue());
  TFileTimes times;
  // Three different values, so that a column mapped to the wrong field shows up. A column without
  // a field of its own gives the unset time, 0.
  times.LastAccessTime = TQelFileTime(1);
  times.LastWriteTime = TQelFileTime(2);
  times.CreationTime = TQelFileTime(3);
  EXPECT_TRUE(times.HasValue());
  EXPECT_EQ(times.GetTime(TFileTimeColumn::LastAccess).Date(), 1u);
  EXPECT_EQ(times.GetTime(TFileTimeColumn::LastChange).Date(), 2u);
  EXPECT_EQ(times.GetTime(TFileTimeColumn::CreationDate).Date(), 3u);
  EXPECT_EQ(times.GetTime(TFileTimeColumn::Other).Date(), 0u);
  // Property ids 10, 9 and 11 are not in the order of the fields: 9 is the write time and 10 the
  // access time. An id outside these three, such as 13, falls to Other.
  EXPECT_EQ(FileTimeColumnFromPropertyId(10), TFileTimeColumn::LastAccess);
  EXPECT_EQ(FileTimeColumnFromPropertyId(9), TFileTimeColumn::LastChange);
  EXPECT_EQ(FileTimeColumnFromPropertyId(11), TFileTimeColumn::CreationDate);
  EXPECT_EQ(FileTimeColumnFromPropertyId(13), TFileTimeColumn::Other);
}

TEST(FileTimesTest, UnixTimesConvertBothWays) {
  // Zero seconds with Present set is a real time, the start of 1970. It must stay distinct from a
  // default timestamp, whose Present is false and which converts to an invalid file time.
  const platform::TFileTimestamp epoch{0, 0, true};
  EXPECT_EQ(files_detail::ToFileTime(epoch).Date(), files_detail::kUnixEpochTicks);
  // The nanoseconds are a multiple of 100 on purpose. A file time counts 100 ns ticks, so
  // 123'456'700 ns is exactly 1'234'567 ticks and the round trip loses nothing; 123'456'789 would
  // come back without its last 89 ns.
  const platform::TFileTimestamp later{1'700'000'000, 123'456'700, true};
  const TQelFileTime time = files_detail::ToFileTime(later);
  EXPECT_EQ(files_detail::ToTimestamp(time), later);
  EXPECT_FALSE(files_detail::ToFileTime(platform::TFileTimestamp{}).IsValid());
  // The reverse direction keeps "no time" too: an invalid file time becomes a timestamp that is
  // not present. The value tested next, -12'000'000'000 s, lies before the start of 1601 at
  // -11'644'473'600 s, so it would need a negative tick count.
  EXPECT_FALSE(files_detail::ToTimestamp(TQelFileTime()).Present);
  // Before 1601 there is no file time.
  EXPECT_FALSE(files_detail::ToFileTime(platform::TFileTimestamp{-12'000'000'000, 0, true}).IsValid());
}

TEST(FileReferenceTest, RecordNumbersAgreeWithTheIndex) {
  EXPECT_EQ(TFile::FileReferenceToRecordNumber(-1), -1);
  // The upper 16 bits hold reuse count 5 and the low 48 bits record 5; masking leaves 5.
  EXPECT_EQ(TFile::FileReferenceToRecordNumber(0x0005000000000005), 5);
  // The NTFS index in ntfs/ keeps all 48 bits (FileReference.h), and so
  // does TFile, so that both always agree.
  EXPECT_EQ(TFile::FileReferenceToRecordNumber(0x0003000001234567), 0x1234567);
  // The unqualified call on the next line is the free function of the namespace, not the static
  // member of TFile. Both must drop the reuse count 3 and leave 0x1234567.
  EXPECT_EQ(TFile::FileReferenceToRecordNumber(0x0003000001234567),
            FileReferenceToRecordNumber(0x0003000001234567));
}

TEST(FileReferenceTest, RootGivesTheNtfsRootReferenceWithoutAccess) {
  // Record 5 with reuse count 5, a fixed answer that does not depend on the inode number of "/".
  EXPECT_EQ(TFile::GetFileReferenceNumber("/"), 0x5000000000005);
  TTemporaryFolder folder;
  const auto file = folder.WriteFile("a.txt", "x");
  struct stat status {};
  // For other paths the inode number serves as the reference, and here the record number is the
  // same value.
  ASSERT_EQ(::lstat(file.c_str(), &status), 0);
  EXPECT_EQ(TFile::GetFileReferenceNumber(file), static_cast<std::int64_t>(status.st_ino));
  EXPECT_EQ(TFile::GetRecordNumber(file), static_cast<std::int64_t>(status.st_ino));
  EXPECT_EQ(OSErrorOf([&] { (void)TFile::GetFileReferenceNumber(folder / "missing"); }), ERROR_FILE_NOT_FOUND);
}

// --- Handles ---------------------------------------------------------------------------

TEST(FileHandleTest, DisposeTwiceClosesOnce) {
  TTemporaryFolder folder;
  const auto file = folder.WriteFile("a.txt", "x");
  auto handle = New<TFileHandle>(file);
  ASSERT_TRUE(handle->IsValid());
  // Taken before Dispose, since GetHandle answers -1 afterwards.
  const int descriptor = handle->GetHandle();
  EXPECT_TRUE(handle->CheckValid());
  handle->Dispose();
  EXPECT_FALSE(handle->IsValid());
  EXPECT_EQ(handle->GetHandle(), -1);
  // A descriptor that another open reuses must not be closed again.
  const int reused = ::dup(0);
  // dup hands out the lowest free descriptor number, normally the one Dispose has just released.
  // If the second Dispose closed the old number again, it would close this unrelated descriptor
  // and fcntl would return -1.
  handle->Dispose();
  EXPECT_NE(::fcntl(reused, F_GETFD), -1);
  ::close(reused);
  (void)descriptor;
}

TEST(FileHandleTest, InvalidHandleCarriesCodeZeroAndFailedOpenItsError) {
  const auto invalid = TFileHandle::InvalidHandle();
  EXPECT_FALSE(invalid->IsValid());
  // Caught by hand instead of through OSErrorOf: the expected code is 0, which OSErrorOf also
  // yields when nothing is raised. FAIL covers the case that CheckValid returns.
  try {
    invalid->CheckValid();
    FAIL();
  } catch (const EOSError& error) {
    EXPECT_EQ(error.ErrorCode(), 0u);
  }
  TTemporaryFolder folder;
  // Construct does not raise for a missing file. The handle keeps the error of the failed open,
  // and CheckValid raises it later.
  const auto missing = TFileHandle::Construct(folder / "missing");
  EXPECT_EQ(OSErrorOf([&] { missing->CheckValid(); }), ERROR_FILE_NOT_FOUND);
}

TEST(FileHandleTest, ConstructedHandleReadsWithoutChangingTheAccessTime) {
  TTemporaryFolder folder;
  const auto file = folder.WriteFile("a.txt", "content");
  TFileTimes times;
  // 10'000'000 ticks are one second, so this is 1'000'000 s after the epoch, in January 1970. An
  // access time this old is one that an ordinary read would update even on a relatime mount, so an
  // unchanged value means the handle prevented it.
  times.LastAccessTime = TQelFileTime(files_detail::kUnixEpochTicks + 10'000'000ULL * 1'000'000);
  TFile::SetTimeStamps(file, times, false, 0);
  {
    const auto handle = TFileHandle::Construct(file);
    ASSERT_TRUE(handle->IsValid());
    char buffer[16];
    // The read has to deliver bytes; one that returned nothing would leave the access time alone
    // anyway.
    EXPECT_GT(::read(handle->GetHandle(), buffer, sizeof buffer), 0);
  }
  EXPECT_EQ(TFile::GetTimes(file).LastAccessTime, times.LastAccessTime);
}

// --- Existence, attributes and access ----------------------------------------------------

TEST(FileExistenceTest, FilesExistFoldersDoNot) {
  TTemporaryFolder folder;
  const auto file = folder.WriteFile("a.txt", "x");
  EXPECT_TRUE(TFile::Exists(file));
  EXPECT_FALSE(TFile::Exists(folder.Path()));
  EXPECT_FALSE(TFile::Exists(folder / "missing"));
  ASSERT_EQ(::symlink(file.c_str(), (folder / "link").c_str()), 0);
  // Exists follows links, so a link to a file counts as a file and a dangling one does not exist.
  // GetFindError looks at the name itself: it finds the dangling link and returns 0.
  EXPECT_TRUE(TFile::Exists(folder / "link"));
  ASSERT_EQ(::symlink("nowhere", (folder / "dangling").c_str()), 0);
  EXPECT_FALSE(TFile::Exists(folder / "dangling"));
  EXPECT_EQ(TFile::GetFindError(folder / "dangling"), 0u);
  EXPECT_EQ(TFile::GetFindError(folder / "missing"), ERROR_FILE_NOT_FOUND);
}

TEST(FileAttributesTest, AttributeWordOfLinuxObjects) {
  TTemporaryFolder folder;
  const auto file = folder.WriteFile("a.txt", "x");
  const auto hidden = folder.WriteFile(".hidden", "x");
  EXPECT_EQ(TFile::GetAttributes(file), FILE_ATTRIBUTE_NORMAL);
  EXPECT_EQ(TFile::GetAttributes(hidden), FILE_ATTRIBUTE_HIDDEN);
  EXPECT_EQ(TFile::GetAttributes(folder.Path()), FILE_ATTRIBUTE_DIRECTORY);
  ASSERT_EQ(::symlink(folder.Path().c_str(), (folder / "folderlink").c_str()), 0);
  // The folder bit comes from the link's target and the reparse bit from the link itself.
  EXPECT_EQ(TFile::GetAttributes(folder / "folderlink"), FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT);
  ASSERT_EQ(::chmod(file.c_str(), 0444), 0);
  EXPECT_EQ(TFile::GetAttributes(file), FILE_ATTRIBUTE_READONLY);
  EXPECT_EQ(TFile::GetAttributes(folder / "missing"), INVALID_FILE_ATTRIBUTES);
  // A sparse file: its size without blocks.
  const auto sparse = folder / "sparse";
  const int handle = ::open(sparse.c_str(), O_CREAT | O_WRONLY, 0644);
  ASSERT_GE(handle, 0);
  // ftruncate extends the file to 10 MiB without writing data, which leaves a hole where the file
  // system supports them. IsEmpty is then true in spite of the length of 10'485'760 bytes.
  ASSERT_EQ(::ftruncate(handle, 10 * 1024 * 1024), 0);
  ::close(handle);
  EXPECT_TRUE(TFile::GetAttributes(sparse) & FILE_ATTRIBUTE_SPARSE_FILE);
  EXPECT_TRUE(TFile::IsEmpty(sparse, false));
}

TEST(FileAttributesTest, WordOffNtfsComesFromTypeNameAndWriteBits) {
  struct TCase {
    const char* name;
    bool folder;
    unsigned mode;
    std::uint32_t expected;
  };
  // Modes are chosen so that each write bit (0200, 0020, 0002) occurs alone at least once. NORMAL
  // stands only where no other bit applies; HIDDEN comes from the leading dot.
  const TCase cases[] = {
      {"plain.txt", false, 0644, FILE_ATTRIBUTE_NORMAL},
      {"locked.txt", false, 0444, FILE_ATTRIBUTE_READONLY},
      // Read-only only when no one may write: any write bit makes it writable.
      {"group-writes.txt", false, 0464, FILE_ATTRIBUTE_NORMAL},
      {"others-write.txt", false, 0442, FILE_ATTRIBUTE_NORMAL},
      {"owner-writes.txt", false, 0600, FILE_ATTRIBUTE_NORMAL},
      {"nobody-writes.txt", false, 0550, FILE_ATTRIBUTE_READONLY},
      {".profile", false, 0644, FILE_ATTRIBUTE_HIDDEN},
      {".locked", false, 0400, FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_READONLY},
      {"folder", true, 0755, FILE_ATTRIBUTE_DIRECTORY},
      // A folder's write bits only say who may add names: never read-only.
      {"locked-folder", true, 0555, FILE_ATTRIBUTE_DIRECTORY},
      {".config", true, 0700, FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_HIDDEN},
  };
  TTemporaryFolder folder;
  for (const TCase& item : cases) {
    const std::string path = folder / item.name;
    if (item.folder)
      ASSERT_EQ(::mkdir(path.c_str(), 0700), 0) << item.name;
    else
      WriteFileBytes(path, "x");
    // The mode is set last and by chmod: the umask would alter a mode given at creation, and a
    // file must get its content before it loses its write bits.
    ASSERT_EQ(::chmod(path.c_str(), item.mode), 0) << item.name;
    EXPECT_EQ(TFile::GetAttributes(path), item.expected) << item.name;
  }
  // A link is a reparse point whatever its own mode and its target's.
  ASSERT_EQ(::symlink((folder / "locked.txt").c_str(), (folder / "to-locked").c_str()), 0);
  // The target has mode 0444, yet READONLY does not appear.
  EXPECT_EQ(TFile::GetAttributes(folder / "to-locked"), FILE_ATTRIBUTE_REPARSE_POINT);
  ASSERT_EQ(::symlink((folder / "locked-folder").c_str(), (folder / ".to-folder").c_str()), 0);
  // HIDDEN follows the link's own name, which starts with a dot; the target "locked-folder" has
  // none.
  EXPECT_EQ(TFile::GetAttributes(folder / ".to-folder"),
            FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_HIDDEN);
}

TEST(FileAttributesTest, ReadOnlyIsAddedAndRemovedThroughTheWriteBits) {
  TTemporaryFolder folder;
  const auto file = folder.WriteFile("a.txt", "x");
  // Starting from 0664 shows that the round trip is not symmetric. Adding read-only takes the
  // write bits of owner and group (0444); clearing it gives only the owner's back (0644), so the
  // group's write permission stays lost.
  ASSERT_EQ(::chmod(file.c_str(), 0664), 0);
  TFile::AddAttributes(file, FILE_ATTRIBUTE_READONLY);
  EXPECT_EQ(testing::ModeOf(file), 0444u);
  TFile::ClearReadOnly(file);
  EXPECT_EQ(testing::ModeOf(file), 0644u);
  TFile::RemoveAttributes(file, FILE_ATTRIBUTE_READONLY);  // nothing to remove
  EXPECT_EQ(testing::ModeOf(file), 0644u);
  // HIDDEN is a matter of the name, so it cannot be added to "a.txt". READONLY is the attribute
  // that maps to mode bits.
  EXPECT_EQ(OSErrorOf([&] { TFile::AddAttributes(file, FILE_ATTRIBUTE_HIDDEN); }), ERROR_NOT_SUPPORTED);
  EXPECT_EQ(OSErrorOf([&] { TFile::AddAttributes(folder / "missing", FILE_ATTRIBUTE_READONLY); }),
            ERROR_FILE_NOT_FOUND);
}

TEST(FileAttributesTest, AddingReadOnlyToAReadOnlyFileWritesNothing) {
  TTemporaryFolder folder;
  const auto file = folder.WriteFile("a.txt", "x");
  // No write bit at all, though not the 0444 that adding read-only writes:
  // already read-only, so the mode stays as it is.
  ASSERT_EQ(::chmod(file.c_str(), 0440), 0);
  // The change time is the witness here: a successful chmod updates st_ctim even when the mode
  // stays the same. The pause of 20 ms makes sure that such an update would get a visibly
  // different stamp, as the kernel's file clock advances in steps of some milliseconds.
  struct stat before {};
  ASSERT_EQ(::stat(file.c_str(), &before), 0);
  ::usleep(20000);
  TFile::AddAttributes(file, FILE_ATTRIBUTE_READONLY);
  struct stat after {};
  ASSERT_EQ(::stat(file.c_str(), &after), 0);
  EXPECT_EQ(after.st_mode & 07777, 0440u);
  EXPECT_EQ(after.st_ctim.tv_sec, before.st_ctim.tv_sec);
  EXPECT_EQ(after.st_ctim.tv_nsec, before.st_ctim.tv_nsec);
  // A hidden name already holds HIDDEN: nothing to write, no error.
  const auto hidden = folder.WriteFile(".h", "x");
  TFile::AddAttributes(hidden, FILE_ATTRIBUTE_HIDDEN);
}

TEST(FileAccessTest, IsInUseOfMissingFilesFoldersAndFreeFiles) {
  TTemporaryFolder folder;
  const auto file = folder.WriteFile("a.txt", "x");
  // The second argument asks whether the file can be deleted too, and it decides the answer for a
  // missing file: not in use without it, in use with it. Folders are reported as not in use either
  // way.
  EXPECT_FALSE(TFile::IsInUse(folder / "missing", false));
  EXPECT_TRUE(TFile::IsInUse(folder / "missing", true));
  EXPECT_FALSE(TFile::IsInUse(folder.Path(), false));
  EXPECT_FALSE(TFile::IsInUse(folder.Path(), true));
  EXPECT_FALSE(TFile::IsInUse(file, false));
  EXPECT_FALSE(TFile::IsInUse(file, true));
  EXPECT_EQ(TFile::CheckReadAccess(file), 0u);
  EXPECT_EQ(TFile::CheckReadAccess(folder / "missing"), ERROR_FILE_NOT_FOUND);
}

TEST(FileAccessTest, IsInUseOfFilesThatCannotBeWrittenOrDeleted) {
  TTemporaryFolder folder;
  // Opened to everyone so that the unprivileged user can reach the files and delete in this
  // folder. The read-only file below therefore owes its answers to its own mode, not to the
  // folder's.
  ASSERT_EQ(::chmod(folder.Path().c_str(), 0777), 0);
  const auto readOnly = folder.WriteFile("ro.txt", "x");
  ASSERT_EQ(::chmod(readOnly.c_str(), 0444), 0);
  const auto sub = folder / "locked";
  ASSERT_EQ(::mkdir(sub.c_str(), 0777), 0);
  const auto inLocked = folder.WriteFile("locked/f.txt", "x");
  ASSERT_EQ(::chmod(inLocked.c_str(), 0666), 0);
  // Removing a name needs write permission on its folder, not on the file, so mode 0666 on f.txt
  // does not help. The order matters: without root, f.txt could not be created after this. The
  // mode is restored at the end so that the folder's content can be removed.
  ASSERT_EQ(::chmod(sub.c_str(), 0555), 0);
  // The numbers 1 to 4 tell which check failed; 0 means that they all held.
  const int result = testing::RunUnprivileged([&] {
    if (!TFile::IsInUse(readOnly, false)) return 1;
    if (!TFile::IsInUse(readOnly, true)) return 2;
    // Writable, but its folder does not let it be deleted.
    if (TFile::IsInUse(inLocked, false)) return 3;
    if (!TFile::IsInUse(inLocked, true)) return 4;
    return 0;
  });
  EXPECT_EQ(result, 0);
  ::chmod(sub.c_str(), 0755);
}

TEST(FileExtensionTest, ImageAndHtmlNames) {
  // Case does not matter, and the extension may be given with or without its dot. The whole
  // extension is compared, so ".xhtml" below is not taken for HTML although it ends in "html".
  EXPECT_TRUE(TFile::HasExtension("/a/b.TXT", "txt"));
  EXPECT_TRUE(TFile::HasExtension("/a/b.txt", ".txt"));
  EXPECT_TRUE(TFile::IsImageFileName("/a/b.JPEG"));
  EXPECT_TRUE(TFile::IsImageFileName("/a/b.gif"));
  EXPECT_FALSE(TFile::IsImageFileName("/a/b.tiff"));
  EXPECT_TRUE(TFile::IsHtmlFileName("/a/b.htm"));
  EXPECT_FALSE(TFile::IsHtmlFileName("/a/b.xhtml"));
}

// --- Time stamps ----------------------------------------------------------------------------

TEST(FileTimesTest, SetAndGetTimesOfAFile) {
  TTemporaryFolder folder;
  const auto file = folder.WriteFile("a.txt", "x");
  TFileTimes times;
  // The three times lie 10^15 ticks (10^8 s, a good three years) apart, so swapped fields cannot
  // pass unnoticed.
  times.LastAccessTime = TQelFileTime(133'000'000'000'000'000ULL);
  times.LastWriteTime = TQelFileTime(132'000'000'000'000'000ULL);
  times.CreationTime = TQelFileTime(131'000'000'000'000'000ULL);
  // Read before the times are set, to show afterwards that the requested creation time had no
  // effect.
  const TQelFileTime creationBefore = TFile::GetTimes(file).CreationTime;
  TFile::SetTimeStamps(file, times, false, 0);
  const TFileTimes read = TFile::GetTimes(file);
  EXPECT_EQ(read.LastAccessTime, times.LastAccessTime);
  EXPECT_EQ(read.LastWriteTime, times.LastWriteTime);
  // The creation time cannot be written here: it stays.
  EXPECT_EQ(read.CreationTime, creationBefore);
  EXPECT_EQ(TFile::GetTime(file, TFileTimeColumn::LastChange), times.LastWriteTime);

  // Unset times stay as they are.
  TFileTimes onlyWrite;
  onlyWrite.LastWriteTime = TQelFileTime(132'500'000'000'000'000ULL);
  TFile::SetTimeStamps(file, onlyWrite, false, 0);
  EXPECT_EQ(TFile::GetTimes(file).LastAccessTime, times.LastAccessTime);
  EXPECT_EQ(TFile::GetTimes(file).LastWriteTime, onlyWrite.LastWriteTime);

  // The plain methods raise for a missing file; the Try variants answer false or empty times
  // instead.
  EXPECT_EQ(OSErrorOf([&] { TFile::SetTimeStamps(folder / "missing", times, false, 0); }), ERROR_FILE_NOT_FOUND);
  EXPECT_FALSE(TFile::TrySetTimeStamps(folder / "missing", times, 0));
  EXPECT_EQ(OSErrorOf([&] { (void)TFile::GetTimes(folder / "missing"); }), ERROR_FILE_NOT_FOUND);
  EXPECT_FALSE(TFile::TryGetTimes(folder / "missing").HasValue());
}

TEST(FileTimesTest, SetTimesFromValueCreatesMissingFilesWhenAsked) {
  TTemporaryFolder folder;
  const TQelFileTime time(132'000'000'000'000'000ULL);
  // Neither "new" nor "deeper" exists, so the last argument must make the folders as well as the
  // file.
  const auto file = folder / "new/deeper/a.txt";
  TFile::SetTimesFromValue(file, time, {TFileTimeKind::ftLastWrite}, true);
  ASSERT_TRUE(PathExists(file));
  EXPECT_EQ(TFile::GetTimes(file).LastWriteTime, time);
}

TEST(FileTimesTest, TouchCreatesAMissingFileInAMissingFolder) {
  TTemporaryFolder folder;
  std::vector<std::string> notified;
  // The notifier is shared by all of TFile and captures a local vector by reference. It must be
  // taken out again before this test ends, or a later touch would write into a dead object.
  // Resetting it right after the first Touch also keeps the second one out of the count.
  TFile::SetShellChangeNotifier([&](std::string_view path) { notified.emplace_back(path); });
  const auto file = folder / "missing/folder/touched.txt";
  const TQelFileTime before = TQelFileTime::Now();
  TFile::Touch(file, false);
  TFile::SetShellChangeNotifier({});
  ASSERT_TRUE(TFile::Exists(file));
  // One second of tolerance (10'000'000 ticks), since the file system's clock may lag slightly
  // behind Now.
  EXPECT_GE(TFile::GetTimes(file).LastWriteTime.Date() + 10'000'000, before.Date());
  // One notification for the file, none for the two folders made on the way.
  ASSERT_EQ(notified.size(), 1u);
  EXPECT_EQ(notified[0], file);

  // Last access only: the write time stays.
  TFileTimes old;
  old.LastWriteTime = TQelFileTime(132'000'000'000'000'000ULL);
  // Both times start out old, so the second Touch can show that it moves one and leaves the other.
  old.LastAccessTime = old.LastWriteTime;
  TFile::SetTimeStamps(file, old, false, 0);
  TFile::Touch(file, true);
  EXPECT_EQ(TFile::GetTimes(file).LastWriteTime, old.LastWriteTime);
  EXPECT_GT(TFile::GetTimes(file).LastAccessTime, old.LastAccessTime);
}

TEST(FileTimesTest, ExecutableTimeIsReadOnce) {
  // Forgets what earlier tests in the process may have left, so that the first call starts afresh.
  TFile::ResetModuleState();
  const TQelFileTime first = TFile::GetExecutableFileTime();
  EXPECT_TRUE(first.IsValid());
  EXPECT_EQ(TFile::GetExecutableFileTime(), first);
}

TEST(FileRetryTest, SharingViolationsAreRetriedAsOftenAsAsked) {
  testing::TRetrySleepRecorder sleeps;
  const auto handler = New<testing::TTestMessageHandler>();
  // The retry messages only reach the handler at a level this detailed.
  handler->SetMessageLevel(TMessageLevel::mlDebug);
  TMessageManager::Enregister(handler);
  int attempts = 0;
  const auto busy = [&] {
    ++attempts;
    return ERROR_SHARING_VIOLATION;
  };
  // Retry count 0: the first violation is the answer.
  EXPECT_EQ(TFile::RetryOnSharingViolation(busy, 0, "x {0} {1}", {"p"}), ERROR_SHARING_VIOLATION);
  EXPECT_EQ(attempts, 1);
  // Retry count 2: three tries in all, two sleeps of 500 to 1499 ms.
  attempts = 0;
  // {0} is the caller's argument and {1} the number of retries left. The first two violations each
  // send a message, with 2 and then 1 left, and sleep; the third ends the loop without either.
  EXPECT_EQ(TFile::RetryOnSharingViolation(busy, 2, "retry {0} ({1})", {"p"}), ERROR_SHARING_VIOLATION);
  EXPECT_EQ(attempts, 3);
  ASSERT_EQ(sleeps.Sleeps().size(), 2u);
  for (const unsigned sleep : sleeps.Sleeps()) {
    EXPECT_GE(sleep, 500u);
    EXPECT_LE(sleep, 1499u);
  }
  TMessageManager::Deregister(handler);
  const auto messages = handler->Messages();
  // Two messages overall also shows that the call with retry count 0 sent none.
  ASSERT_EQ(messages.size(), 2u);
  EXPECT_EQ(messages[0], "retry p (2)");
  EXPECT_EQ(messages[1], "retry p (1)");

  // EBUSY counts as well; other errors and success end at once.
  attempts = 0;
  // The first call raises attempts to 1 and reports busy, the second raises it to 2 and succeeds;
  // the other four retries go unused.
  const auto busyThenDone = [&] { return ++attempts < 2 ? ERROR_BUSY : ERROR_SUCCESS; };
  EXPECT_EQ(TFile::RetryOnSharingViolation(busyThenDone, 5, "{0}{1}", {"p"}), ERROR_SUCCESS);
  EXPECT_EQ(attempts, 2);
  attempts = 0;
  const auto denied = [&] {
    ++attempts;
    return ERROR_ACCESS_DENIED;
  };
  EXPECT_EQ(TFile::RetryOnSharingViolation(denied, 5, "{0}{1}", {"p"}), ERROR_ACCESS_DENIED);
  EXPECT_EQ(attempts, 1);
}

// --- Sizes ---------------------------------------------------------------------------------

TEST(FileSizeTest, SizesOfFilesFoldersLinksAndMissingObjects) {
  TTemporaryFolder folder;
  const auto file = folder.WriteFile("a.txt", std::string(5000, 'x'));
  EXPECT_EQ(TFile::GetSizeByNtApi(file, true), 5000);
  EXPECT_EQ(TFile::GetSize(file), 5000);
  EXPECT_EQ(TFile::GetSizeByNtApi(folder.Path(), true), 0);
  // The last argument chooses how failure is reported: false gives kUnknownSize, true raises.
  // GetSizeOnDisk differs, as it returns kUnknownSize for a missing file even with true.
  EXPECT_EQ(TFile::GetSizeByNtApi(folder / "missing", false), TFile::kUnknownSize);
  EXPECT_EQ(OSErrorOf([&] { (void)TFile::GetSizeByNtApi(folder / "missing", true); }), ERROR_FILE_NOT_FOUND);
  // A lower bound only, because the allocation depends on the block size: 5000 bytes take 8192 in
  // 4 KiB blocks.
  EXPECT_GE(TFile::GetSizeOnDisk(file, true), 4096);
  EXPECT_EQ(TFile::GetSizeOnDisk(folder.Path(), true), 0);
  EXPECT_EQ(TFile::GetSizeOnDisk(folder / "missing", false), TFile::kUnknownSize);
  EXPECT_EQ(TFile::GetSizeOnDisk(folder / "missing", true), TFile::kUnknownSize);
  ASSERT_EQ(::symlink(file.c_str(), (folder / "link").c_str()), 0);
  // GetSizeByNtApi sees the link itself and reports 0, whereas GetSize follows it to the 5000
  // bytes of the target.
  EXPECT_EQ(TFile::GetSizeByNtApi(folder / "link", true), 0);
  EXPECT_EQ(TFile::GetSize(folder / "link"), 5000);
}

TEST(FileSizeTest, IsEmpty) {
  TTemporaryFolder folder;
  const auto empty = folder.WriteFile("empty", "");
  const auto full = folder.WriteFile("full", "x");
  EXPECT_TRUE(TFile::IsEmpty(empty, false));
  EXPECT_FALSE(TFile::IsEmpty(full, true));
  // The second argument is the answer for a missing file.
  EXPECT_TRUE(TFile::IsEmpty(folder / "missing", true));
  EXPECT_FALSE(TFile::IsEmpty(folder / "missing", false));
}

TEST(FileLinkCountTest, AFolderWithSubFoldersHasOneLink) {
  TTemporaryFolder folder;
  // The system counts the ".." of each sub-folder: 4 here.
  for (const char* name : {"a", "b"}) ASSERT_EQ(::mkdir((folder / name).c_str(), 0755), 0);
  // A traditional Unix count would be 2 for the folder plus one per sub-folder. Path, stream and
  // descriptor variants must all replace it by 1.
  EXPECT_EQ(TFile::GetHardLinkCount(folder.Path(), 0), 1u);
  std::int64_t sum = 0;
  bool hasStreams = true;
  EXPECT_EQ(TFile::GetStreamsSizeAndLinkCount(folder.Path(), sum, hasStreams), 1u);
  const int handle = ::open(folder.Path().c_str(), O_RDONLY | O_DIRECTORY);
  ASSERT_GE(handle, 0);
  EXPECT_EQ(TFile::GetHardLinkCountFromHandle(handle, 0), 1u);
  ::close(handle);
}

TEST(FileLinkCountTest, HardLinksAndNoStreams) {
  TTemporaryFolder folder;
  const auto file = folder.WriteFile("a.txt", "x");
  EXPECT_EQ(TFile::GetHardLinkCount(file, 0), 1u);
  ASSERT_EQ(::link(file.c_str(), (folder / "b.txt").c_str()), 0);
  EXPECT_EQ(TFile::GetHardLinkCount(file, 0), 2u);
  // The second argument is the fallback for a file that cannot be found.
  // GetStreamsSizeAndLinkCount has no such argument and answers 1.
  EXPECT_EQ(TFile::GetHardLinkCount(folder / "missing", 7), 7u);
  // Preset to values that show what is written: the sum must keep its 11, while hasStreams must be
  // overwritten with false.
  std::int64_t sum = 11;
  bool hasStreams = true;
  EXPECT_EQ(TFile::GetStreamsSizeAndLinkCount(file, sum, hasStreams), 2u);
  EXPECT_EQ(sum, 11);
  EXPECT_FALSE(hasStreams);
  EXPECT_EQ(TFile::GetStreamsSizeAndLinkCount(folder / "missing", sum, hasStreams), 1u);
  EXPECT_EQ(TFile::GetAlternateStreamsSize(file), 0);
  std::int64_t sizes = 3;
  std::int64_t allocations = 4;
  // With an invalid descriptor the call returns false and leaves both outputs as the caller set
  // them.
  EXPECT_FALSE(TFile::GetFileStreamInformation(-1, 4096, sizes, allocations));
  EXPECT_EQ(sizes, 3);
  EXPECT_EQ(allocations, 4);
}

TEST(FileCompressionTest, StateAndChangeWhereTheFileSystemHasNone) {
  TTemporaryFolder folder;
  const auto file = folder.WriteFile("a.txt", "x");
  EXPECT_EQ(TFile::GetCompressionState(file), 6);
  EXPECT_EQ(OSErrorOf([&] { (void)TFile::GetCompressionState(folder / "missing"); }), ERROR_FILE_NOT_FOUND);
  // ext4 and tmpfs have no compression flag: error 1, and a read-only file
  // is read-only again afterwards.
  ASSERT_EQ(::chmod(file.c_str(), 0444), 0);
  // Passed by reference: SetCompression updates this word, so the COMPRESSED bit must agree with
  // the outcome. Which branch below runs depends on the file system holding the temporary folder.
  std::uint32_t attributes = TFile::GetAttributes(file);
  const std::uint32_t error = OSErrorOf([&] { TFile::SetCompression(file, false, attributes); });
  if (error != 0) {
    EXPECT_EQ(error, ERROR_INVALID_FUNCTION);
    EXPECT_FALSE(attributes & FILE_ATTRIBUTE_COMPRESSED);
  } else {
    EXPECT_TRUE(attributes & FILE_ATTRIBUTE_COMPRESSED);
  }
  EXPECT_EQ(testing::ModeOf(file), 0444u);
}

// --- Whole files ----------------------------------------------------------------------------

TEST(FileReadAllTextTest, TrailingLineBreaksSkipAndCount) {
  TTemporaryFolder folder;
  const auto file = folder.WriteFile("a.txt", "a\r\nb\r\n\r\n");
  EXPECT_EQ(TFile::ReadAllText(file), "a\r\nb");
  const auto three = folder.WriteFile("three.txt", "one\r\ntwo\r\nthree\r\n");
  // The last two arguments are the number of lines to return, with -1 for no limit, and the number
  // to skip first. Here one line is skipped and one returned. A count beyond the end gives what
  // there is, and skipping beyond the end gives an empty text.
  EXPECT_EQ(TFile::ReadAllText(three, false, 1, 1), "two");
  EXPECT_EQ(TFile::ReadAllText(three, false, -1, 1), "two\r\nthree");
  EXPECT_EQ(TFile::ReadAllText(three, false, 0, 0), "");
  EXPECT_EQ(TFile::ReadAllText(three, false, 5, 0), "one\r\ntwo\r\nthree");
  EXPECT_EQ(TFile::ReadAllText(three, false, -1, 7), "");
  // Lone LF and CR break lines too; the result is joined with CR LF.
  const auto unix = folder.WriteFile("unix.txt", "x\ny\n");
  // Read as a whole, the text keeps its final LF, since only trailing CR LF pairs are cut off.
  // Skipping lines makes the method split the text, and then the last break disappears.
  EXPECT_EQ(TFile::ReadAllText(unix), "x\ny\n");
  EXPECT_EQ(TFile::ReadAllText(unix, false, -1, 1), "y");
  // One pair of quotes around the path is removed.
  EXPECT_EQ(TFile::ReadAllText("\"" + file + "\""), "a\r\nb");
  EXPECT_EQ(OSErrorOf([&] { (void)TFile::ReadAllText(folder / "missing"); }), ERROR_FILE_NOT_FOUND);
}

TEST(FileReadAllTextTest, EncodingFromTheByteOrderMark) {
  TTemporaryFolder folder;
  const auto utf8 = folder.WriteFile("utf8.txt", "\xEF\xBB\xBFK\xC3\xA4se");
  EXPECT_EQ(TFile::ReadAllText(utf8), "K\xC3\xA4se");
  // The explicit length is needed because the text contains zero bytes, at which a plain literal
  // would end: two bytes of mark and four characters of two bytes make 10.
  const auto utf16 = folder.WriteFile("utf16.txt", std::string("\xFF\xFEK\0\xE4\0s\0e\0", 10));
  EXPECT_EQ(TFile::ReadAllText(utf16), "K\xC3\xA4se");
  const auto utf16be = folder.WriteFile("utf16be.txt", std::string("\xFE\xFF\0K\0\xE4", 6));
  EXPECT_EQ(TFile::ReadAllText(utf16be), "K\xC3\xA4");
  // Without a mark: the ANSI code page, Windows-1252.
  const auto plain = folder.WriteFile("plain.txt", "K\xE4se \x80\r\n");
  // Byte 0x80 tells Windows-1252 from Latin-1: it is the euro sign, E2 82 AC in UTF-8.
  EXPECT_EQ(TFile::ReadAllText(plain), "K\xC3\xA4se \xE2\x82\xAC");
}

TEST(FileReadAllTextTest, KeepsTheLastAccessTimeWhenAsked) {
  TTemporaryFolder folder;
  const auto file = folder.WriteFile("a.txt", "text");
  TFileTimes old;
  old.LastAccessTime = TQelFileTime(132'000'000'000'000'000ULL);
  TFile::SetTimeStamps(file, old, false, 0);
  EXPECT_EQ(TFile::ReadAllText(file, true), "text");
  EXPECT_EQ(TFile::GetTimes(file).LastAccessTime, old.LastAccessTime);
  // Another user may neither freeze nor write back the access time; the
  // read still works.
  ASSERT_EQ(::chmod(folder.Path().c_str(), 0755), 0);
  ASSERT_EQ(::chmod(file.c_str(), 0644), 0);
  EXPECT_EQ(testing::RunUnprivileged([&] { return TFile::ReadAllText(file, true) == "text" ? 0 : 1; }), 0);
}

TEST(FileReadAllBytesTest, ReadsEverythingAndRaisesForMissingFiles) {
  TTemporaryFolder folder;
  const std::string content("a\0b\xFF", 4);
  const auto file = folder.WriteFile("a.bin", content);
  const TBytes bytes = TFile::ReadAllBytes(file);
  EXPECT_EQ(std::string(bytes.begin(), bytes.end()), content);
  EXPECT_EQ(OSErrorOf([&] { (void)TFile::ReadAllBytes(folder / "missing"); }), ERROR_FILE_NOT_FOUND);
}

TEST(FileWriteAllTextTest, NewFilesAndFolders) {
  TTemporaryFolder folder;
  const auto file = folder / "new/sub/a.txt";
  // Without further arguments the text is written as UTF-8 with its mark, and missing folders are
  // created.
  TFile::WriteAllText(file, "K\xC3\xA4se");
  EXPECT_EQ(ReadFileBytes(file), "\xEF\xBB\xBFK\xC3\xA4se");
  TFile::WriteAllText(file, "x", false, TTextEncoding::Unicode());
  EXPECT_EQ(ReadFileBytes(file), std::string("\xFF\xFEx\0", 4));
  // No encoding means the ANSI code page without a mark, so the two UTF-8 bytes of the umlaut
  // become the single byte E4. Code page 1252 named explicitly gives the same byte below.
  TFile::WriteAllText(file, "pl\xC3\xA4in", false, std::nullopt);
  EXPECT_EQ(ReadFileBytes(file), "pl\xE4in");
  TFile::WriteAllText(file, "\xC3\xA4", false, TTextEncoding::FromCodePage(1252));
  EXPECT_EQ(ReadFileBytes(file), "\xE4");
}

TEST(FileWriteAllTextTest, AppendingAnEmptyTextToAMissingFileLeavesItMissing) {
  TTemporaryFolder folder;
  const auto file = folder / "missing/a.txt";
  // Both appends come before the write that creates the file, as neither an encoding's mark nor a
  // missing folder may be produced for an empty text.
  TFile::WriteAllText(file, "", true);
  TFile::WriteAllText(file, "", true, std::nullopt);
  EXPECT_FALSE(PathExists(file));
  EXPECT_FALSE(PathExists(folder / "missing"));
  // Writing an empty text (not appending) creates the file with its mark.
  TFile::WriteAllText(file, "", false);
  EXPECT_EQ(ReadFileBytes(file), "\xEF\xBB\xBF");
}

TEST(FileWriteAllTextTest, AppendingKeepsTheEncodingOfTheFile) {
  TTemporaryFolder folder;
  const auto utf16 = folder.WriteFile("utf16.txt", std::string("\xFF\xFEK\0", 4));
  // The existing mark FF FE decides the encoding: the umlaut is added as E4 00, and no second mark
  // is written.
  TFile::WriteAllText(utf16, "\xC3\xA4", true, std::nullopt);
  EXPECT_EQ(ReadFileBytes(utf16), std::string("\xFF\xFEK\0\xE4\0", 6));
  EXPECT_EQ(TFile::ReadAllText(utf16), "K\xC3\xA4");

  // The literal is split because "a" is a hexadecimal digit and would otherwise be read as part of
  // the escape \xBF.
  const auto utf8 = folder.WriteFile("utf8.txt", "\xEF\xBB\xBF" "a");
  TFile::WriteAllText(utf8, "b", true, std::nullopt);
  EXPECT_EQ(ReadFileBytes(utf8), "\xEF\xBB\xBF" "ab");

  // An existing empty file appended to with an encoding gets its mark.
  const auto empty = folder.WriteFile("empty.txt", "");
  TFile::WriteAllText(empty, "x", true, TTextEncoding::Unicode());
  EXPECT_EQ(ReadFileBytes(empty), std::string("\xFF\xFEx\0", 4));
  // A missing file appended to is created.
  const auto created = folder / "created.txt";
  TFile::WriteAllText(created, "x", true);
  EXPECT_EQ(ReadFileBytes(created), "\xEF\xBB\xBFx");
  // A file without a mark appended to without an encoding: the ANSI code page.
  const auto plain = folder.WriteFile("plain.txt", "a");
  TFile::WriteAllText(plain, "\xC3\xA4", true, std::nullopt);
  EXPECT_EQ(ReadFileBytes(plain), "a\xE4");
}

TEST(FileWriteAllBytesTest, ReplacesTheFile) {
  TTemporaryFolder folder;
  const auto file = folder / "x/a.bin";
  TFile::WriteAllBytes(file, std::string("\0\1", 2));
  EXPECT_EQ(ReadFileBytes(file), std::string("\0\1", 2));
  // Shorter than the two bytes before it, so a leftover byte would show that the file was not
  // truncated.
  TFile::WriteAllBytes(file, "z");
  EXPECT_EQ(ReadFileBytes(file), "z");
}

}  // namespace
}  // namespace qel

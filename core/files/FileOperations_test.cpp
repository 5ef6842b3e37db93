/*
 * Runs the file and folder operations on real files in temporary folders, then checks what is left
 * on disk and which Windows-style error code came back. OSErrorOf turns a raised error into its
 * code, while the Try calls return the code themselves, with 0 for success. Steps needing an
 * ordinary user go through RunUnprivileged, and the test then checks the number its callable
 * returns. Many tests give files to user 65534 and so need the superuser. The security transfer,
 * the backup privilege requester and the message handlers outlive a single call, so the tests that
 * set them also take them out again.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "core/Exceptions.h"
#include "core/files/File.h"
#include "core/files/FilesTesting.h"
#include "core/files/FolderOperations.h"
#include "core/logging/MessageManager.h"
#include "platform/FifoTesting.h"
#include "platform/OsError.h"
#include "tests/TestMessageHandler.h"

namespace qel {
namespace {

using namespace platform::winerror;
using testing::ModeOf;
using testing::OSErrorOf;
using testing::PathExists;
using testing::ReadFileBytes;
using testing::RunUnprivileged;
using testing::TTemporaryFolder;
using testing::WriteFileBytes;


// Joins the five parts of a log call with "|" into one string, so that a test compares a whole
// entry at once. Entries stay in call order, which lets the backup tests check the sequence of
// steps as well as their content.
class TRecordingLog : public TInterfacedObject, public virtual IQelFileOperationLogFile {
 public:
  void Log(int entryKind, std::string_view action, std::string_view source, std::string_view target,
           std::string_view result) override {
    Entries.push_back(std::to_string(entryKind) + "|" + std::string(action) + "|" + std::string(source) + "|" +
                      std::string(target) + "|" + std::string(result));
  }
  std::vector<std::string> Entries;
};

// --- Delete ------------------------------------------------------------------------------

TEST(FileDeleteTest, DeletesAndRaisesTwoForMissingFilesEvenWithForce) {
  TTemporaryFolder folder;
  const auto file = folder.WriteFile("a.txt", "x");
  TFile::Delete(file);
  EXPECT_FALSE(PathExists(file));
  EXPECT_EQ(OSErrorOf([&] { TFile::Delete(file); }), ERROR_FILE_NOT_FOUND);
  // Force does not turn a missing file into a success: code 2 comes back with it and without it.
  EXPECT_EQ(OSErrorOf([&] { TFile::Delete(file, true); }), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(TFile::TryDelete(file, true), ERROR_FILE_NOT_FOUND);
  // A read-only file is deleted (Linux asks its folder, not the file).
  const auto readOnly = folder.WriteFile("ro.txt", "x");
  ::chmod(readOnly.c_str(), 0444);
  // The Try form returns the code instead of raising, and 0 means the file was deleted.
  EXPECT_EQ(TFile::TryDelete(readOnly, false), 0u);
  // A folder is no file: access denied, as DeleteFileW says.
  ASSERT_EQ(::mkdir((folder / "sub").c_str(), 0755), 0);
  EXPECT_EQ(TFile::TryDelete(folder / "sub", true), ERROR_ACCESS_DENIED);
  // DeleteOnReboot reports the refused folder by returning false, not by raising.
  EXPECT_FALSE(TFile::DeleteOnReboot(folder / "sub"));
}

TEST(FileDeleteTest, RemovesEmptyFoldersWhenAsked) {
  TTemporaryFolder folder;
  ASSERT_EQ(::mkdir((folder / "a").c_str(), 0755), 0);
  ASSERT_EQ(::mkdir((folder / "a/b").c_str(), 0755), 0);
  const auto file = folder.WriteFile("a/b/x.txt", "x");
  // This file keeps the temporary folder from becoming empty, so the upward clean-up has to stop
  // there.
  folder.WriteFile("keep.txt", "x");
  TDeleteOptions options;
  options.RemoveEmptyFolder = true;
  int removed = 0;
  TFile::Delete(file, options, removed);
  // Deleting x.txt empties a/b, and removing a/b empties a, which makes two folders. Their parent
  // still holds keep.txt and stays.
  EXPECT_EQ(removed, 2);
  EXPECT_FALSE(PathExists(folder / "a"));
  EXPECT_TRUE(PathExists(folder.Path()));
}

TEST(FileDeleteTest, ForcedDeleteTakesOwnershipOnlyWhenAsked) {
  TTemporaryFolder folder;
  // The unprivileged user must be able to pass through the temporary folder, or the access errors
  // below would come from there and not from "mine".
  ASSERT_EQ(::chmod(folder.Path().c_str(), 0777), 0);
  // A folder of the unprivileged user that it made read-only for itself.
  const auto sub = folder / "mine";
  ASSERT_EQ(::mkdir(sub.c_str(), 0755), 0);
  const auto file = sub + "/f.txt";
  WriteFileBytes(file, "x");
  ASSERT_EQ(::chown(sub.c_str(), 65534, 65534), 0);
  ASSERT_EQ(::chown(file.c_str(), 65534, 65534), 0);
  ASSERT_EQ(::chmod(file.c_str(), 0444), 0);
  // Deleting a file needs write permission on its folder, so this 0555 is what blocks the delete,
  // not the 0444 on the file. User 65534 owns the folder and may therefore change its mode back.
  ASSERT_EQ(::chmod(sub.c_str(), 0555), 0);
  // Each check inside returns its own number, so a failing result tells which step went wrong; 0
  // means that all of them passed.
  const int result = RunUnprivileged([&] {
    if (TFile::TryDelete(file, false) != ERROR_ACCESS_DENIED) return 1;
    // Forced, but without ownership: the read-only bit is cleared, nothing more.
    if (TFile::TryDelete(file, true) != ERROR_ACCESS_DENIED) return 2;
    // Force alone adds the owner's write bit to the file: 0444 becomes 0644.
    if (ModeOf(file) != 0644) return 3;
    if (ModeOf(sub) != 0555) return 4;
    // With ownership asked for: the folder's owner gets rwx, and it goes.
    const auto handler = New<testing::TTestMessageHandler>();
    // The level is lowered to debug so that the message about taking ownership reaches this
    // handler.
    handler->SetMessageLevel(TMessageLevel::mlDebug);
    TMessageManager::Enregister(handler);
    TDeleteOptions options;
    options.Force = true;
    options.TakeOwnership = true;
    int removed = 0;
    TFile::Delete(file, options, removed);
    // Deregistered before the checks below, because their early returns would otherwise leave the
    // handler registered.
    TMessageManager::Deregister(handler);
    if (PathExists(file)) return 5;
    // Giving the owner rwx adds 0700 to 0555, which makes 0755. The mode is not put back after the
    // delete.
    if (ModeOf(sub) != 0755) return 6;
    bool logged = false;
    for (const auto& message : handler->Messages())
      if (message.find("Taking ownership of \"" + sub + "\"") != std::string::npos) logged = true;
    return logged ? 0 : 7;
  });
  EXPECT_EQ(result, 0);
}

// --- Copy ------------------------------------------------------------------------------------

TEST(FileCopyTest, CopiesContentModeAndWriteTime) {
  TTemporaryFolder folder;
  const auto source = folder.WriteFile("a.txt", "content");
  ::chmod(source.c_str(), 0640);
  TFileTimes times;
  times.LastWriteTime = TQelFileTime(132'000'000'000'000'000ULL);
  TFile::SetTimeStamps(source, times, false, 0);
  // With no flags given, the copy still takes over content, mode and last-write time.
  TFile::Copy(source, folder / "b.txt");
  EXPECT_EQ(ReadFileBytes(folder / "b.txt"), "content");
  EXPECT_EQ(ModeOf(folder / "b.txt"), 0640u);
  EXPECT_EQ(TFile::GetTimes(folder / "b.txt").LastWriteTime, times.LastWriteTime);
  // Fail if exists.
  WriteFileBytes(source, "new");
  // The third argument makes an existing target an error. The target must then keep its old
  // content, which the next line checks.
  EXPECT_EQ(OSErrorOf([&] { TFile::Copy(source, folder / "b.txt", true); }), ERROR_FILE_EXISTS);
  EXPECT_EQ(ReadFileBytes(folder / "b.txt"), "content");
  TFile::Copy(source, folder / "b.txt", false);
  EXPECT_EQ(ReadFileBytes(folder / "b.txt"), "new");
  // Missing source, empty arguments, a file onto itself.
  EXPECT_EQ(OSErrorOf([&] { TFile::Copy(folder / "missing", folder / "c.txt"); }), ERROR_FILE_NOT_FOUND);
  EXPECT_FALSE(PathExists(folder / "c.txt"));
  EXPECT_THROW(TFile::Copy("", folder / "c.txt"), EArgumentException);
  EXPECT_THROW(TFile::Copy(source, ""), EArgumentException);
  // A file copied onto itself must be refused before the target is opened for writing, since
  // truncating the target would empty the source. The check after this one proves that the content
  // survived.
  EXPECT_EQ(OSErrorOf([&] { TFile::Copy(source, source); }), ERROR_SHARING_VIOLATION);
  EXPECT_EQ(ReadFileBytes(source), "new");
}

// A FIFO is never opened for its content: the copy neither waits for a
// writer nor leaves a file behind, and its error names the FIFO.
TEST(FileCopyTest, AFifoIsRefusedWithAMessageNamingIt) {
  TTemporaryFolder folder;
  const std::string fifo = folder / "fifo";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const std::string message = testing::CallBesideFifo(fifo, [&] {
    try {
      // The three flags are, in order: fail if the target exists, keep security, keep times. The
      // FIFO must be refused even when its security and times are asked for.
      TFile::Copy(fifo, folder / "copy", false, true, true);
    } catch (const EOSError& error) {
      EXPECT_EQ(error.ErrorCode(), ERROR_NOT_SUPPORTED);
      return error.Message();
    }
    // Reached only when the copy raised nothing. The empty text then fails the search for the
    // FIFO's name below.
    return std::string();
  });
  EXPECT_NE(message.find("\"" + fifo + "\" is a FIFO"), std::string::npos) << message;
  EXPECT_FALSE(PathExists(folder / "copy"));
}

TEST(FileCopyTest, KeepingTimesKeepsTheAccessTimeFromBeforeTheRead) {
  // The access time older than the write time: reading the source would
  // renew it (relatime), so the copy must take it from before the read.
  TTemporaryFolder folder;
  const auto source = folder.WriteFile("a.txt", "content");
  TFileTimes times;
  times.LastAccessTime = TQelFileTime(130'000'000'000'000'000ULL);
  times.LastWriteTime = TQelFileTime(132'000'000'000'000'000ULL);
  TFile::SetTimeStamps(source, times, false, 0);
  TFile::Copy(source, folder / "b.txt", false, true, true);
  // The times are read from the copy into one value before comparing, so both checks look at the
  // same state.
  const TFileTimes copied = TFile::GetTimes(folder / "b.txt");
  EXPECT_EQ(copied.LastAccessTime, times.LastAccessTime);
  EXPECT_EQ(copied.LastWriteTime, times.LastWriteTime);
}

TEST(FileCopyTest, CopyingOntoAnExistingFolderCopiesIntoIt) {
  TTemporaryFolder folder;
  const auto source = folder.WriteFile("a.txt", "content");
  ASSERT_EQ(::mkdir((folder / "target").c_str(), 0755), 0);
  // A target that is an existing folder gets the source's file name appended, so the copy lands in
  // target/a.txt.
  TFile::Copy(source, folder / "target");
  EXPECT_EQ(ReadFileBytes(folder / "target/a.txt"), "content");
}

TEST(FileCopyTest, CopyingIntoAMissingFolderCreatesIt) {
  TTemporaryFolder folder;
  const auto source = folder.WriteFile("a.txt", "content");
  // Neither "new" nor "new/deeper" exists; the copy makes both levels without being asked to.
  TFile::Copy(source, folder / "new/deeper/b.txt");
  EXPECT_EQ(ReadFileBytes(folder / "new/deeper/b.txt"), "content");
}

TEST(FileCopyTest, CopyingIntoAMissingFolderKeepsTheSourceFolderProperties) {
  TTemporaryFolder folder;
  ASSERT_EQ(::mkdir((folder / "src").c_str(), 0750), 0);
  // mkdir filters its mode through the umask, so chmod sets the exact 0750 that is compared later.
  ASSERT_EQ(::chmod((folder / "src").c_str(), 0750), 0);
  const auto source = folder.WriteFile("src/a.txt", "content");
  TFileTimes times;
  times.LastAccessTime = TQelFileTime(131'000'000'000'000'000ULL);
  times.LastWriteTime = TQelFileTime(132'000'000'000'000'000ULL);
  TFile::SetTimeStamps(source, times, false, 0);
  TFileTimes folderTimes;
  folderTimes.LastWriteTime = TQelFileTime(130'000'000'000'000'000ULL);
  folderTimes.LastAccessTime = folderTimes.LastWriteTime;
  // Set after a.txt was written, because creating an entry in a folder renews the folder's
  // last-write time. The chown that follows changes the owner but leaves this time alone.
  TFile::SetTimeStamps(folder / "src", folderTimes, false, 0);
  ASSERT_EQ(::chown((folder / "src").c_str(), 65534, 65534), 0);

  // "dst" does not exist yet, so the copy has to create it with "src" as the model, and both keep
  // flags apply to the folder as well as to the file.
  TFile::Copy(source, folder / "dst/b.txt", false, true, true);
  const auto target = folder / "dst/b.txt";
  EXPECT_EQ(ReadFileBytes(target), "content");
  EXPECT_EQ(TFile::GetTimes(target).LastWriteTime, times.LastWriteTime);
  // The new folder took the source folder's owner, group, mode and times,
  // and its time stamps were restored after the file appeared in it.
  struct stat status {};
  ASSERT_EQ(::stat((folder / "dst").c_str(), &status), 0);
  EXPECT_EQ(status.st_uid, 65534u);
  EXPECT_EQ(status.st_gid, 65534u);
  // The mask drops the file-type bits of st_mode and keeps permissions plus the set-id and sticky
  // bits.
  EXPECT_EQ(status.st_mode & 07777, 0750u);
  EXPECT_EQ(TFile::GetTimes(folder / "dst").LastWriteTime, folderTimes.LastWriteTime);
}

TEST(FileCopyTest, CopyingIntoAnExistingFolderRestoresItsTimes) {
  TTemporaryFolder folder;
  const auto source = folder.WriteFile("a.txt", "content");
  ASSERT_EQ(::mkdir((folder / "dst").c_str(), 0755), 0);
  TFileTimes folderTimes;
  folderTimes.LastWriteTime = TQelFileTime(130'000'000'000'000'000ULL);
  TFile::SetTimeStamps(folder / "dst", folderTimes, false, 0);
  // The last flag asks for times to be kept, and that covers the target's folder too: creating
  // a.txt renews the time of "dst", and the copy must set it back.
  TFile::Copy(source, folder / "dst/a.txt", false, false, true);
  EXPECT_EQ(TFile::GetTimes(folder / "dst").LastWriteTime, folderTimes.LastWriteTime);
  // The counterpart without the flag. It uses a new name, b.txt, so that an entry really is added
  // and the folder's time moves on.
  TFile::Copy(source, folder / "dst/b.txt", false, false, false);
  EXPECT_NE(TFile::GetTimes(folder / "dst").LastWriteTime, folderTimes.LastWriteTime);
}

TEST(FileCopyTest, KeepsOwnerAndPermissions) {
  TTemporaryFolder folder;
  const auto source = folder.WriteFile("a.txt", "content");
  ASSERT_EQ(::chown(source.c_str(), 65534, 65534), 0);
  // 0604 grants read to others but not to the group, which common umasks do not produce. A match
  // therefore shows that the mode was taken from the source.
  ASSERT_EQ(::chmod(source.c_str(), 0604), 0);
  TFile::Copy(source, folder / "b.txt", false, true, false);
  struct stat status {};
  ASSERT_EQ(::stat((folder / "b.txt").c_str(), &status), 0);
  EXPECT_EQ(status.st_uid, 65534u);
  EXPECT_EQ(status.st_gid, 65534u);
  EXPECT_EQ(status.st_mode & 07777, 0604u);
}

// A transfer whose lists cannot be written.
class TFailingSecurityTransfer : public TInterfacedObject, public virtual IFileSecurityTransfer {
 public:
  class TSnapshot : public TInterfacedObject, public virtual IAccessControlSnapshot {};
  // Reading succeeds with an empty snapshot, so the failure comes from the write step, which
  // happens once the target exists.
  std::shared_ptr<IAccessControlSnapshot> ReadAccessControlList(std::string_view) override {
    return New<TSnapshot>();
  }
  void WriteAccessControlList(std::string_view path, const IAccessControlSnapshot&) override {
    throw EOSError(ERROR_NOT_SUPPORTED, path);
  }
};

TEST(FileCopyTest, SecurityThatCannotBeAppliedRaisesApplyError) {
  TTemporaryFolder folder;
  const auto source = folder.WriteFile("a.txt", "content");
  // The transfer stays installed after the copy returns. The nullptr call below takes it out of
  // use, so that later copies that keep security do not fail because of it.
  SetFileSecurityTransfer(New<TFailingSecurityTransfer>());
  try {
    TFile::Copy(source, folder / "copy.txt", false, true, false);
    // Without this line a copy that raises nothing would pass the test unnoticed.
    ADD_FAILURE() << "no error";
  } catch (const EFileSecurityApplyError& error) {
    EXPECT_EQ(error.ErrorCode(), ERROR_NOT_SUPPORTED);
    // Position 0 means that the message starts with this sentence; whatever follows it is left
    // open.
    EXPECT_EQ(error.Message().find("File access control list could not be set."), 0u) << error.Message();
  }
  SetFileSecurityTransfer(nullptr);
  // The data was copied before the security step failed.
  EXPECT_EQ(ReadFileBytes(folder / "copy.txt"), "content");
}

// Only a process that may give files away sets another owner: without that
// right, a copy of another's file belongs to the copier and a file moved
// within its file system keeps its owner; both keep group (where allowed)
// and mode instead of failing after the data has gone over.
TEST(FileCopyTest, WithoutPrivilegeAnotherOwnersFileKeepsItsSecurityButTheOwner) {
  TTemporaryFolder folder;
  // The unprivileged user creates the copy in this folder and renames the source within it, and
  // both need write permission on the folder.
  ASSERT_EQ(::chmod(folder.Path().c_str(), 0777), 0);
  struct TCase {
    const char* Name;
    bool Move;
    unsigned ExpectedOwner;  // when the tests run as root
  };
  // A copy is a new file and belongs to its creator, 65534. A move within one file system only
  // renames, so the file keeps its owner, 0.
  const TCase cases[] = {{"copy", false, 65534}, {"move", true, 0}};
  for (const auto& test : cases) {
    SCOPED_TRACE(test.Name);
    const auto source = folder.WriteFile(std::string(test.Name) + ".txt", "content");
    ASSERT_EQ(::chmod(source.c_str(), 0604), 0);
    const std::string target = folder / (std::string(test.Name) + "-target.txt");
    const int result = RunUnprivileged([&] {
      try {
        if (test.Move) {
          // Only security is to be preserved, so the move has to cope with an owner it cannot set,
          // just as the copy does.
          TFileMoveOptions options = TFileMoveOptions::Create(true, false, TLinkType::ltNone, false, true, false, 0);
          TFile::Move(source, target, options);
        } else {
          TFile::Copy(source, target, false, true, false);
        }
      } catch (const EFileSecurityApplyError&) {
        return 1;
      }
      return 0;
    });
    EXPECT_EQ(result, 0);
    struct stat status {};
    ASSERT_EQ(::stat(target.c_str(), &status), 0);
    EXPECT_EQ(ReadFileBytes(target), "content");
    EXPECT_EQ(status.st_mode & 07777, 0604u);
    // Under another user the source does not belong to root to begin with, so the expected owners
    // hold only for the superuser.
    if (::geteuid() == 0) {
      EXPECT_EQ(status.st_uid, test.ExpectedOwner);
    }
  }
}

// Run as an ordinary user: a readable file of root's is copied with its
// security kept; the copy is the copier's own, with the source's mode.
TEST(FileCopyTest, KeepingSecurityOfAFileOfRootsGivesTheCopyToTheCopierAsUser) {
  if (::geteuid() == 0) GTEST_SKIP() << "the superuser may give files away";
  TTemporaryFolder folder;
  // One data file and one program, so that modes without and with execute bits are normally both
  // covered.
  for (const std::string source : {"/etc/passwd", "/usr/bin/env"}) {
    SCOPED_TRACE(source);
    struct stat original {};
    ASSERT_EQ(::stat(source.c_str(), &original), 0);
    // If the file did not belong to root, the copier could already be its owner and the test would
    // prove nothing.
    ASSERT_EQ(original.st_uid, 0u);
    const std::string target = folder / std::filesystem::path(source).filename().string();
    try {
      TFile::Copy(source, target, false, true, false);
    } catch (const EFileSecurityApplyError& error) {
      ADD_FAILURE() << error.Message();
    }
    struct stat copy {};
    ASSERT_EQ(::stat(target.c_str(), &copy), 0);
    EXPECT_EQ(ReadFileBytes(target), ReadFileBytes(source));
    EXPECT_EQ(copy.st_uid, ::geteuid());
    EXPECT_EQ(copy.st_mode & 07777, original.st_mode & 07777);
  }
}

TEST(FileCopyTest, ARedirectionThatNeedsAnotherRedirectionRaises) {
  TTemporaryFolder folder;
  const auto source = folder.WriteFile("x", "content");
  // Target "t" is a folder, and "t/x" is a folder too: nothing can be copied.
  ASSERT_EQ(::mkdir((folder / "t").c_str(), 0755), 0);
  ASSERT_EQ(::mkdir((folder / "t/x").c_str(), 0755), 0);
  try {
    // "t" is a folder, so the copy is redirected to t/x. That is a folder as well and would need a
    // second redirection, to t/x/x, which is refused. The error names this last path.
    TFile::Copy(source, folder / "t");
    FAIL() << "no error";
  } catch (const EOSError& error) {
    // The exact code is left open; only a non-zero one is required.
    EXPECT_NE(error.ErrorCode(), 0u);
    // The escaped quote at the end of the path literal is the closing quote of the message, so a
    // longer path would not match.
    EXPECT_NE(error.Message().find("was not copied to \"" + folder / "t/x/x\""), std::string::npos)
        << error.Message();
  }
  EXPECT_FALSE(PathExists(folder / "t/x/x"));
}

TEST(FileCopyTest, AccessDeniedAsksForTheBackupPrivilege) {
  // Clears the time of the last request. One made less than 500 milliseconds earlier would
  // otherwise suppress the request expected here.
  TFile::ResetModuleState();
  int requests = 0;
  TFile::SetBackupPrivilegeRequester([&] {
    ++requests;
    // The requester declines, so the copy has to end with the original access error.
    return false;
  });
  TTemporaryFolder folder;
  ASSERT_EQ(::chmod(folder.Path().c_str(), 0777), 0);
  const auto secret = folder.WriteFile("secret.txt", "x");
  ASSERT_EQ(::chmod(secret.c_str(), 0600), 0);
  const int result = RunUnprivileged([&] {
    const auto error = [&] {
      try {
        TFile::Copy(secret, folder / "copy.txt");
      } catch (const EOSError& e) {
        return e.ErrorCode();
      }
      // Reached only when the copy succeeded; 0 is not the expected code, so the callable then
      // returns 1.
      return 0u;
    }();
    if (error != ERROR_ACCESS_DENIED) return 1;
    // One failed copy must ask exactly once.
    return requests == 1 ? 0 : 2;
  });
  EXPECT_EQ(result, 0);
  // The requester holds a reference to the local counter, so it must be removed before this
  // function ends.
  TFile::SetBackupPrivilegeRequester({});
}

TEST(FileCopyTest, BackupPrivilegeIsRequestedAtMostEvery500Milliseconds) {
  TFile::ResetModuleState();
  int requests = 0;
  TFile::SetBackupPrivilegeRequester([&] {
    ++requests;
    return true;
  });
  // The first call reaches the requester and passes on its answer, true.
  EXPECT_TRUE(TFile::TryRequestBackupPrivilege());
  // The second call follows within 500 milliseconds: it returns false without asking, and the
  // count stays at 1. Resetting the state lifts the limit, so the third call asks again and the
  // count becomes 2.
  EXPECT_FALSE(TFile::TryRequestBackupPrivilege());
  EXPECT_EQ(requests, 1);
  TFile::ResetModuleState();
  EXPECT_TRUE(TFile::TryRequestBackupPrivilege());
  EXPECT_EQ(requests, 2);
  TFile::SetBackupPrivilegeRequester({});
  TFile::ResetModuleState();
}

// --- Move ------------------------------------------------------------------------------------

TEST(FileMoveTest, DefaultOptions) {
  const TFileMoveOptions options = TFileMoveOptions::Default();
  EXPECT_TRUE(options.Preserve.Empty());
  EXPECT_EQ(options.LinkType, TLinkType::ltNone);
  EXPECT_FALSE(options.RemoveEmptySourceFolder);
  EXPECT_TRUE(options.CreateTargetFolder);
  // Ownership is not taken unless asked.
  EXPECT_FALSE(options.TakeOwnershipOnAccessDenied);
  EXPECT_EQ(options.MoveFlags, 0u);
  // The arguments are, in order: keep security, keep times, link type, remove empty source
  // folders, create the target folder, take ownership on access denied, and the move flags, which
  // are stored unchanged.
  const TFileMoveOptions all = TFileMoveOptions::Create(true, true, TLinkType::ltAuto, true, false, true, 3);
  EXPECT_TRUE(all.Preserve.Contains(TPreservationFlag::pfSecurity));
  EXPECT_TRUE(all.Preserve.Contains(TPreservationFlag::pfTimeStamps));
  EXPECT_EQ(all.LinkType, TLinkType::ltAuto);
  EXPECT_TRUE(all.TakeOwnershipOnAccessDenied);
  EXPECT_EQ(all.MoveFlags, 3u);
}

TEST(FileMoveTest, MovesIntoNewFoldersAndRefusesExistingTargets) {
  TTemporaryFolder folder;
  const auto source = folder.WriteFile("a.txt", "content");
  TFile::Move(source, folder / "x/y/b.txt");
  EXPECT_FALSE(PathExists(source));
  EXPECT_EQ(ReadFileBytes(folder / "x/y/b.txt"), "content");
  const auto other = folder.WriteFile("c.txt", "other");
  // An existing target is refused unless the flags allow replacing it. The code differs from that
  // of Copy, which raises ERROR_FILE_EXISTS.
  EXPECT_EQ(OSErrorOf([&] { TFile::Move(other, folder / "x/y/b.txt"); }), ERROR_ALREADY_EXISTS);
  EXPECT_EQ(ReadFileBytes(folder / "x/y/b.txt"), "content");
  TFileMoveOptions replace = TFileMoveOptions::Default();
  replace.MoveFlags = MOVEFILE_REPLACE_EXISTING;
  TFile::Move(other, folder / "x/y/b.txt", replace);
  EXPECT_EQ(ReadFileBytes(folder / "x/y/b.txt"), "other");
  EXPECT_EQ(OSErrorOf([&] { TFile::Move(folder / "missing", folder / "z"); }), ERROR_FILE_NOT_FOUND);
  EXPECT_THROW(TFile::Move("", folder / "z"), EArgumentException);
  TFileMoveOptions reboot = TFileMoveOptions::Default();
  reboot.MoveFlags = MOVEFILE_DELAY_UNTIL_REBOOT;
  // A move put off until reboot is refused with an error and not carried out at once.
  EXPECT_EQ(OSErrorOf([&] { TFile::Move(folder / "x/y/b.txt", folder / "z", reboot); }), ERROR_NOT_SUPPORTED);
}

TEST(FileMoveTest, KeepsTimesRemovesEmptySourceFoldersAndLeavesLinks) {
  TTemporaryFolder folder;
  ASSERT_EQ(::mkdir((folder / "s").c_str(), 0755), 0);
  ASSERT_EQ(::mkdir((folder / "s/t").c_str(), 0755), 0);
  const auto source = folder.WriteFile("s/t/a.txt", "content");
  TFileTimes times;
  times.LastWriteTime = TQelFileTime(132'000'000'000'000'000ULL);
  times.LastAccessTime = times.LastWriteTime;
  TFile::SetTimeStamps(source, times, false, 0);
  TFileMoveOptions options = TFileMoveOptions::Create(false, true, TLinkType::ltNone, true, true, false, 0);
  TFile::Move(source, folder / "d/a.txt", options);
  // Moving a.txt away empties s/t and then s, which makes two. The folder above them also holds
  // the new "d" and stays. The count comes back in the options, so they serve as output too and
  // cannot be shared as a constant.
  EXPECT_EQ(options.RemovedFolderCount, 2);
  EXPECT_FALSE(PathExists(folder / "s"));
  EXPECT_EQ(TFile::GetTimes(folder / "d/a.txt").LastWriteTime, times.LastWriteTime);

  TFileMoveOptions withLink = TFileMoveOptions::Create(false, false, TLinkType::ltSymbolicLink, false, true, false, 0);
  // The moved file leaves a link at its old path d/a.txt, pointing to e/a.txt.
  TFile::Move(folder / "d/a.txt", folder / "e/a.txt", withLink);
  char target[512] = {};
  // readlink writes no terminating zero. The zero-filled buffer and the length reduced by one make
  // sure there is one.
  ASSERT_GT(::readlink((folder / "d/a.txt").c_str(), target, sizeof target - 1), 0);
  EXPECT_EQ(std::string(target), folder / "e/a.txt");
  EXPECT_EQ(withLink.LinkType, TLinkType::ltSymbolicLink);

  TFileMoveOptions automatic = TFileMoveOptions::Create(false, false, TLinkType::ltAuto, false, true, false, 0);
  TFile::Move(folder / "e/a.txt", folder / "f/a.txt", automatic);
  // Within one file system the automatic choice is a hard link, and the move writes the type it
  // chose back into the options.
  EXPECT_EQ(automatic.LinkType, TLinkType::ltHardLink);
  // The two names are f/a.txt and the e/a.txt left behind. The symbolic link d/a.txt does not add
  // to the count.
  EXPECT_EQ(TFile::GetHardLinkCount(folder / "f/a.txt", 0), 2u);
}

TEST(FileMoveTest, MoveTakesOwnershipOfTheTargetFolderOnlyWhenAsked) {
  TTemporaryFolder folder;
  ASSERT_EQ(::chmod(folder.Path().c_str(), 0777), 0);
  const auto target = folder / "target";
  ASSERT_EQ(::mkdir(target.c_str(), 0555), 0);
  // User 65534 owns the target folder but may not write to it. An owner may change the mode, so
  // taking ownership can succeed without special rights.
  ASSERT_EQ(::chown(target.c_str(), 65534, 65534), 0);
  ASSERT_EQ(::chmod(target.c_str(), 0555), 0);
  const auto source = folder.WriteFile("a.txt", "x");
  ASSERT_EQ(::chown(source.c_str(), 65534, 65534), 0);
  const int result = RunUnprivileged([&] {
    TFileMoveOptions options = TFileMoveOptions::Default();
    try {
      TFile::Move(source, target + "/a.txt", options);
      return 1;
    } catch (const EOSError& error) {
      if (error.ErrorCode() != ERROR_ACCESS_DENIED) return 2;
    }
    // The refused move must not have touched the folder's mode.
    if (ModeOf(target) != 0555) return 3;
    options.TakeOwnershipOnAccessDenied = true;
    TFile::Move(source, target + "/a.txt", options);
    if (!PathExists(target + "/a.txt")) return 4;
    // The owner's 0700 is added to 0555, giving 0755, and it remains after the move.
    return ModeOf(target) == 0755 ? 0 : 5;
  });
  EXPECT_EQ(result, 0);
}

TEST(FileMoveTest, KeepsOwnerAndPermissionsAndRaisesReceiveErrors) {
  TTemporaryFolder folder;
  const auto source = folder.WriteFile("a.txt", "x");
  ASSERT_EQ(::chown(source.c_str(), 65534, 65534), 0);
  ASSERT_EQ(::chmod(source.c_str(), 0600), 0);
  TFileMoveOptions options = TFileMoveOptions::Create(true, false, TLinkType::ltNone, false, true, false, 0);
  TFile::Move(source, folder / "b.txt", options);
  struct stat status {};
  ASSERT_EQ(::stat((folder / "b.txt").c_str(), &status), 0);
  EXPECT_EQ(status.st_uid, 65534u);
  EXPECT_EQ(status.st_mode & 07777, 0600u);
  try {
    // Keeping security means reading the source's security before the move. A missing source
    // therefore shows up as a failure to receive it, still with the code for a missing file.
    TFile::Move(folder / "missing", folder / "c.txt", options);
    FAIL();
  } catch (const EFileSecurityRecieveError& error) {
    EXPECT_EQ(error.ErrorCode(), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(error.Message().find("File access control list could not be queried."), 0u);
  }
}

// --- Owners -------------------------------------------------------------------------------------

TEST(FileOwnerTest, OwnerSidNameAndChanges) {
  TTemporaryFolder folder;
  const auto file = folder.WriteFile("a.txt", "x");
  ASSERT_EQ(::chown(file.c_str(), 65534, 65534), 0);
  std::string sid;
  EXPECT_EQ(TFile::GetOwnerSid(file, sid), 0u);
  // The SID is a fixed prefix followed by the numeric user id.
  EXPECT_EQ(sid, "S-1-22-1-65534");
  EXPECT_EQ(TFile::GetOwnerSidString(file), "S-1-22-1-65534");
  // The string form has no room for an error and gives an empty text, where GetOwnerSid returns
  // the code.
  EXPECT_EQ(TFile::GetOwnerSidString(folder / "missing"), "");
  EXPECT_EQ(TFile::GetOwnerSid(folder / "missing", sid), ERROR_FILE_NOT_FOUND);
  // The name comes from the user database of the system, which must list 65534 as "nobody".
  EXPECT_EQ(TFile::GetOwnerName(file), "nobody");
  EXPECT_EQ(OSErrorOf([&] { (void)TFile::GetOwnerName(folder / "missing"); }), ERROR_FILE_NOT_FOUND);
  // rfind with start position 0 can match only at the beginning, so this checks the prefix.
  EXPECT_EQ(TFile::GetOwnerNameOrError(folder / "missing").rfind("Error: ", 0), 0u);
  // A bare server or a bare smb prefix yields an empty text, not one that starts with "Error: ".
  EXPECT_EQ(TFile::GetOwnerNameOrError("\\\\server"), "");
  EXPECT_EQ(TFile::GetOwnerNameOrError("smb://"), "");

  TFile::SetOwner(file, "root");
  EXPECT_EQ(TFile::GetOwnerName(file), "root");
  // An owner may be given by name or as a decimal user id; text that is neither raises an error.
  TFile::SetOwner(file, "65534");
  EXPECT_EQ(TFile::GetOwnerSidString(file), "S-1-22-1-65534");
  EXPECT_EQ(OSErrorOf([&] { TFile::SetOwner(file, "no-such-user-here"); }), 1332u);

  // The owner is left without any permission, so the effect of taking ownership shows: 0044 plus
  // 0700 makes 0744.
  ASSERT_EQ(::chmod(file.c_str(), 0044), 0);
  TFile::TakeOwnership(file);
  struct stat status {};
  ASSERT_EQ(::stat(file.c_str(), &status), 0);
  EXPECT_EQ(status.st_uid, ::getuid());
  EXPECT_EQ(status.st_mode & 07777, 0744u);
  EXPECT_FALSE(TFile::TryTakeOwnership(folder / "missing"));
}

// --- Backups -----------------------------------------------------------------------------------

class FileBackupTest : public ::testing::Test {
 protected:
  std::string Backup(int n) const { return fFolder / ("Settings.bak" + std::to_string(n) + ".xml"); }
  std::string File() const { return fFolder / "Settings.xml"; }
  void Write(const std::string& path, std::string_view content) const { WriteFileBytes(path, content); }
  TTemporaryFolder fFolder;
};

TEST_F(FileBackupTest, Names) {
  // Suffix and number go before the extension, or at the end when the name has none.
  EXPECT_EQ(TFile::GetBackupFileName("/d/Settings.xml", 0), "/d/Settings.bak0.xml");
  EXPECT_EQ(TFile::GetBackupFileName("/d/Settings.xml", 12, ".old"), "/d/Settings.old12.xml");
  EXPECT_EQ(TFile::GetBackupFileName("/d/Settings", 1), "/d/Settings.bak1");
}

TEST_F(FileBackupTest, CountThreeShiftsTheBackupsUp) {
  Write(File(), "new");
  Write(Backup(0), "b0");
  Write(Backup(1), "b1");
  const auto log = New<TRecordingLog>();
  // Three backups means the numbers 0 to 2. The shift starts at the highest, 1 to 2 and then 0 to
  // 1, because the other order would overwrite b1 with b0. Only then is the file itself copied to
  // number 0. The log entries below confirm this order.
  EXPECT_EQ(TFile::CreateBackup(File(), 3, log), Backup(0));
  EXPECT_EQ(ReadFileBytes(Backup(0)), "new");
  EXPECT_EQ(ReadFileBytes(Backup(1)), "b0");
  EXPECT_EQ(ReadFileBytes(Backup(2)), "b1");
  EXPECT_EQ(ReadFileBytes(File()), "new");
  ASSERT_EQ(log->Entries.size(), 3u);
  EXPECT_EQ(log->Entries[0], "1|Rename old backup|" + Backup(1) + "|" + Backup(2) + "|Success.");
  EXPECT_EQ(log->Entries[1], "1|Rename old backup|" + Backup(0) + "|" + Backup(1) + "|Success.");
  EXPECT_EQ(log->Entries[2], "1|Back up existing|" + File() + "|" + Backup(0) + "|Success.");

  // Once more: backup 2 (the oldest allowed) goes.
  Write(File(), "newer");
  // Before this call the backups hold "new", "b0" and "b1". Number 2, "b1", is dropped and the
  // other two move up. The log may be null.
  TFile::CreateBackup(File(), 3, nullptr);
  EXPECT_EQ(ReadFileBytes(Backup(0)), "newer");
  EXPECT_EQ(ReadFileBytes(Backup(1)), "new");
  EXPECT_EQ(ReadFileBytes(Backup(2)), "b0");
  EXPECT_FALSE(PathExists(Backup(3)));
}

TEST_F(FileBackupTest, CountOneReplacesBackupZero) {
  Write(File(), "new");
  Write(Backup(0), "old");
  // With a count of 1, number 0 is the only one allowed, so it is replaced and nothing moves up to
  // number 1.
  TFile::CreateBackup(File(), 1, nullptr);
  EXPECT_EQ(ReadFileBytes(Backup(0)), "new");
  EXPECT_FALSE(PathExists(Backup(1)));
}

TEST_F(FileBackupTest, AGapStopsTheShift) {
  Write(File(), "new");
  Write(Backup(0), "b0");
  Write(Backup(2), "b2");
  Write(Backup(4), "b4");
  // Number 4 is the oldest that a count of 5 allows, so it goes even though there are gaps below
  // it. Number 1 is free, so moving b0 there is enough to clear number 0, and b2 stays where it
  // is.
  TFile::CreateBackup(File(), 5, nullptr);
  EXPECT_EQ(ReadFileBytes(Backup(0)), "new");
  EXPECT_EQ(ReadFileBytes(Backup(1)), "b0");
  EXPECT_EQ(ReadFileBytes(Backup(2)), "b2");
  EXPECT_FALSE(PathExists(Backup(3)));
  EXPECT_FALSE(PathExists(Backup(4)));
}

TEST_F(FileBackupTest, MissingFileAndBadCount) {
  EXPECT_EQ(OSErrorOf([&] { (void)TFile::CreateBackup(File(), 3, nullptr); }), ERROR_FILE_NOT_FOUND);
  Write(File(), "x");
  // A count of 0 leaves no number to write to and is rejected as an argument error, not as an
  // operating system error.
  EXPECT_THROW((void)TFile::CreateBackup(File(), 0, nullptr), EInvalidArgumentValue);
}

// --- Folder services ------------------------------------------------------------------------------

TEST(FolderOperationsTest, RemoveAndDeleteFolders) {
  TTemporaryFolder folder;
  ASSERT_EQ(::mkdir((folder / "a").c_str(), 0755), 0);
  ASSERT_EQ(::mkdir((folder / "a/b").c_str(), 0755), 0);
  folder.WriteFile("keep", "x");
  // A start value other than 0 shows that the function adds to the counter: a failure leaves 5,
  // and removing a/b and then a makes 7.
  int removed = 5;
  EXPECT_EQ(TryRemoveFolder(folder / "a", false, removed), ERROR_DIR_NOT_EMPTY);
  EXPECT_EQ(removed, 5);
  EXPECT_EQ(TryRemoveFolder(folder / "a/b", true, removed), 0u);
  EXPECT_EQ(removed, 7);
  EXPECT_FALSE(PathExists(folder / "a"));

  ASSERT_EQ(::mkdir((folder / "t").c_str(), 0755), 0);
  ASSERT_EQ(::mkdir((folder / "t/u").c_str(), 0755), 0);
  folder.WriteFile("t/u/f", "x");
  const auto outside = folder.WriteFile("outside", "x");
  // The link points back to the folder that holds "outside". Deleting "t" must remove the link
  // itself; following it would delete files beyond "t".
  ASSERT_EQ(::symlink(folder.Path().c_str(), (folder / "t/link").c_str()), 0);
  EXPECT_EQ(TryDeleteFolder(folder / "t", true), 0u);
  EXPECT_FALSE(PathExists(folder / "t"));
  EXPECT_TRUE(PathExists(outside));
  EXPECT_EQ(TryDeleteFolder(folder / "t", true), ERROR_FILE_NOT_FOUND);
}

TEST(FolderOperationsTest, CreateFolderPathWithATemplate) {
  TTemporaryFolder folder;
  ASSERT_EQ(::mkdir((folder / "tpl").c_str(), 0700), 0);
  ASSERT_EQ(::mkdir((folder / "tpl/inner").c_str(), 0750), 0);
  ASSERT_EQ(::chmod((folder / "tpl/inner").c_str(), 0750), 0);
  TFileTimes times;
  times.LastWriteTime = TQelFileTime(130'000'000'000'000'000ULL);
  TFile::SetTimeStamps(folder / "tpl/inner", times, false, 0);
  // The new path and the template are matched level by level from the end: "inner" takes its mode
  // from tpl/inner, and "made" takes its mode from tpl.
  CreateFolderPath(folder / "made/inner", folder / "tpl/inner",
                   {TPreservationFlag::pfSecurity, TPreservationFlag::pfTimeStamps});
  EXPECT_EQ(ModeOf(folder / "made/inner"), 0750u);
  EXPECT_EQ(ModeOf(folder / "made"), 0700u);
  EXPECT_EQ(TFile::GetTimes(folder / "made/inner").LastWriteTime, times.LastWriteTime);
  EXPECT_EQ(OSErrorOf([&] { CreateFolderPath("", "", {}); }), ERROR_INVALID_PARAMETER);
  const auto file = folder.WriteFile("file", "x");
  // A file stands where a folder is needed. Any error will do, so only 0 is ruled out.
  EXPECT_NE(OSErrorOf([&] { CreateFolderPath(file + "/sub", "", {}); }), 0u);
}

// Copying time stamps means the created folders' own: the folder they were
// created in keeps its last-write time, with a template or without.
TEST(FolderOperationsTest, CreateFolderPathWithTimeStampsKeepsTheParentsTime) {
  TTemporaryFolder folder;
  ASSERT_EQ(::mkdir((folder / "tpl").c_str(), 0755), 0);
  TFileTimes old;
  old.LastWriteTime = TQelFileTime(129'000'000'000'000'000ULL);
  old.LastAccessTime = old.LastWriteTime;
  // One new level, two new levels, and one without a template. In the second case "parent" changes
  // when "one" is created in it, not when "two" is.
  const struct {
    std::string created;
    std::string templateFolder;
  } cases[] = {
      {"parent/new", folder / "tpl"},
      {"parent/one/two", folder / "tpl"},
      {"parent/plain", ""},
  };
  ASSERT_EQ(::mkdir((folder / "parent").c_str(), 0755), 0);
  for (const auto& test : cases) {
    SCOPED_TRACE(test.created);
    // Set anew for each case, since the steps before it may have changed the time of "parent".
    TFile::SetTimeStamps(folder / "parent", old, false, 0);
    CreateFolderPath(folder / test.created, test.templateFolder, {TPreservationFlag::pfTimeStamps});
    EXPECT_TRUE(PathExists(folder / test.created));
    EXPECT_EQ(TFile::GetTimes(folder / "parent").LastWriteTime, old.LastWriteTime);
  }
  // Without the flag the parent shows the change, as any folder does.
  TFile::SetTimeStamps(folder / "parent", old, false, 0);
  CreateFolderPath(folder / "parent/changed", folder / "tpl", {});
  EXPECT_NE(TFile::GetTimes(folder / "parent").LastWriteTime, old.LastWriteTime);
}

}  // namespace
}  // namespace qel

namespace qel {
namespace {

// A folder on another file system (tmpfs under /dev/shm), for moves between volumes.
class FileMoveAcrossTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp replaces the X characters in place, so the pattern must be a writable array.
    char pattern[] = "/dev/shm/tolvane-files-XXXXXX";
    if (::mkdtemp(pattern) == nullptr) GTEST_SKIP() << "no /dev/shm";
    // Stored before the second skip, because TearDown runs after a skipped SetUp too and removes
    // the folder by this name. If mkdtemp failed, the name stays empty and there is nothing to
    // remove.
    fOther = pattern;
    struct stat a {};
    struct stat b {};
    ::stat(fOther.c_str(), &a);
    ::stat(fFolder.Path().c_str(), &b);
    if (a.st_dev == b.st_dev) GTEST_SKIP() << "/dev/shm is on the same file system";
  }
  void TearDown() override {
    if (!fOther.empty()) (void)TryDeleteFolder(fOther, true);
  }
  TTemporaryFolder fFolder;
  std::string fOther;
};

TEST_F(FileMoveAcrossTest, FilesAreCopiedAndDeleted) {
  const auto source = fOther + "/a.txt";
  WriteFileBytes(source, "content");
  ::chmod(source.c_str(), 0640);
  TFileTimes times;
  times.LastWriteTime = TQelFileTime(132'000'000'000'000'000ULL);
  TFile::SetTimeStamps(source, times, false, 0);
  // Without options the move may copy between volumes. It takes over mode and write time although
  // nothing asked for them.
  TFile::Move(source, fFolder / "a.txt");
  EXPECT_FALSE(PathExists(source));
  EXPECT_EQ(ReadFileBytes(fFolder / "a.txt"), "content");
  EXPECT_EQ(ModeOf(fFolder / "a.txt"), 0640u);
  EXPECT_EQ(TFile::GetTimes(fFolder / "a.txt").LastWriteTime, times.LastWriteTime);
  // An existing target stays, and so does the source.
  WriteFileBytes(source, "again");
  EXPECT_EQ(OSErrorOf([&] { TFile::Move(source, fFolder / "a.txt"); }), ERROR_ALREADY_EXISTS);
  EXPECT_EQ(ReadFileBytes(source), "again");
  // Without MOVEFILE_COPY_ALLOWED a move between volumes is refused.
  TFileMoveOptions replaceOnly = TFileMoveOptions::Default();
  replaceOnly.MoveFlags = MOVEFILE_REPLACE_EXISTING;
  // Flags other than 0 are taken literally: replacing alone does not allow a copy, so COPY_ALLOWED
  // has to be added. With flags of 0 a file does cross volumes, as the test of the automatic link
  // shows.
  EXPECT_EQ(OSErrorOf([&] { TFile::Move(source, fFolder / "a.txt", replaceOnly); }), ERROR_NOT_SAME_DEVICE);
  replaceOnly.MoveFlags = MOVEFILE_REPLACE_EXISTING | MOVEFILE_COPY_ALLOWED;
  TFile::Move(source, fFolder / "a.txt", replaceOnly);
  EXPECT_EQ(ReadFileBytes(fFolder / "a.txt"), "again");
  // Folders do not move between volumes.
  ASSERT_EQ(::mkdir((fOther + "/sub").c_str(), 0755), 0);
  EXPECT_EQ(OSErrorOf([&] { TFile::Move(fOther + "/sub", fFolder / "sub"); }), ERROR_NOT_SAME_DEVICE);
}

TEST_F(FileMoveAcrossTest, ALinkReplacesAFileAndLeavesNothingBeside) {
  // The link's target does not exist, so the move can succeed only by recreating the link with the
  // same text, not by copying what it points to.
  ASSERT_EQ(::symlink("elsewhere/b.txt", (fOther + "/link").c_str()), 0);
  WriteFileBytes(fFolder / "link", "old");
  TFileMoveOptions replace = TFileMoveOptions::Default();
  replace.MoveFlags = MOVEFILE_REPLACE_EXISTING | MOVEFILE_COPY_ALLOWED;
  TFile::Move(fOther + "/link", fFolder / "link", replace);
  char linkTarget[64] = {};
  ASSERT_GT(::readlink((fFolder / "link").c_str(), linkTarget, sizeof linkTarget - 1), 0);
  EXPECT_STREQ(linkTarget, "elsewhere/b.txt");
  EXPECT_FALSE(PathExists(fOther + "/link"));
  std::size_t entries = 0;
  for (const auto& entry : std::filesystem::directory_iterator(fFolder.Path())) {
    (void)entry;
    ++entries;
  }
  // The one entry is the link. A count of 2 would mean that the replaced file or a temporary name
  // was left beside it.
  EXPECT_EQ(entries, 1u);
}

TEST_F(FileMoveAcrossTest, AutomaticLinkBetweenVolumesIsASymbolicLink) {
  const auto source = fOther + "/a.txt";
  WriteFileBytes(source, "content");
  TFileMoveOptions options = TFileMoveOptions::Create(false, false, TLinkType::ltAuto, false, true, false, 0);
  TFile::Move(source, fFolder / "a.txt", options);
  // A hard link cannot span file systems, so the automatic choice becomes a symbolic link here,
  // where a move within one volume gives a hard link.
  EXPECT_EQ(options.LinkType, TLinkType::ltSymbolicLink);
  // The read goes through the link left at the old path and reaches the moved file.
  EXPECT_EQ(ReadFileBytes(source), "content");
  EXPECT_EQ(TFile::ResolveLinkTarget(source, false).Destination, fFolder / "a.txt");
}

}  // namespace
}  // namespace qel

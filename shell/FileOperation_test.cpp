/*
 * Runs the shell's file operations on real temporary folders and judges them by what is on disk
 * afterwards, often beside what cp, mv, diff, md5sum or unzip make of the same input. Most tests
 * go through TQelFileOperation, either as an object whose Execute returns a bool and keeps an
 * error code, or through its static calls, which throw; the tests about path spelling, failed
 * replaces, links and FIFOs hand a TFileEngineTask to RunFileEngineTask. The overwrite prompt and
 * the progress display are hooks set through free functions, so a test installs them before its
 * run and takes them away afterwards. Asynchronous reports and change records are delivered while
 * PumpMainThreadQueue runs, so a test has to pump before it looks at them.
 */
#include "shell/FileOperation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include "core/MainThreadQueue.h"
#include "core/ShellErrors.h"
#include "core/security/FileSecurityTransfer.h"
#include "model/ProgressControl.h"
#include "platform/FifoTesting.h"
#include "platform/FileSizeLimitTesting.h"
#include "shell/ChangeNotifierTypes.h"
#include "shell/ChangeSource.h"
#include "shell/FileOperationEngine.h"
#include "shell/ItemIdListCollection.h"
#include "shell/ItemVerbsTesting.h"
#include "shell/QelItemIdList.h"
#include "tests/PathsTesting.h"

namespace qel {
namespace {

namespace fs = std::filesystem;
using testing::TTemporaryFolder;

// Gives back the status that RunTestCommand stores and drops the output. Callers take 0 as
// success, and since the commands use cd, && and pipes they need a shell to run them.
int FileOpRun(const std::string& pCommand) {
  int status = 0;
  (void)testing::RunTestCommand(pCommand, status);
  return status;
}

// The counterpart of FileOpRun: it keeps the text and drops the status. A command whose success
// matters has to go through FileOpRun, because here a failure shows only in the text.
std::string FileOpOutput(const std::string& pCommand) {
  int status = 0;
  return testing::RunTestCommand(pCommand, status);
}

// A new folder on another file system than pNear's (/dev/shm), removed with
// this object; Path() is empty where there is none to write to.
class TOtherFileSystemFolder {
 public:
  // The device numbers of the two places must differ. If the temporary folder itself lies on
  // /dev/shm, st_dev is equal, Path() stays empty and the caller skips, since a plain rename would
  // work there and no copy would be tested.
  explicit TOtherFileSystemFolder(const std::string& pNear) {
    struct stat near {};
    struct stat shm {};
    if (::stat(pNear.c_str(), &near) != 0 || ::stat("/dev/shm", &shm) != 0 || near.st_dev == shm.st_dev ||
        ::access("/dev/shm", W_OK) != 0)
      return;
    // mkdtemp replaces the six X in the string it is given, so it needs this writable local. fPath
    // is set only when the folder was made, which means the destructor never removes a folder that
    // this object did not create.
    std::string made = "/dev/shm/tolvane-fileop-XXXXXX";
    if (::mkdtemp(made.data()) != nullptr) fPath = made;
  }
  // Copying is forbidden because two objects with the same fPath would both remove the folder, the
  // first one while the other still uses it.
  TOtherFileSystemFolder(const TOtherFileSystemFolder&) = delete;
  TOtherFileSystemFolder& operator=(const TOtherFileSystemFolder&) = delete;
  ~TOtherFileSystemFolder() {
    // The overload with an error code keeps remove_all from throwing its file system errors out of
    // the destructor.
    std::error_code ignored;
    if (!fPath.empty()) fs::remove_all(fPath, ignored);
  }
  [[nodiscard]] const std::string& Path() const noexcept { return fPath; }

 private:
  std::string fPath;
};

// Writes a file, making its folders first.
std::string FileOpWrite(const TTemporaryFolder& pFolder, const std::string& pRelative, const std::string& pContent) {
  // Folders that already exist are no error here, so several files can be written below the same
  // root one after the other.
  fs::create_directories((fs::path(pFolder.Path()) / pRelative).parent_path());
  return pFolder.WriteFile(pRelative, pContent);
}

// A small tree: a.txt, sub/b.bin, sub/deep/c.txt and a link to a.txt.
void WriteFileOpTree(const TTemporaryFolder& pFolder, const std::string& pRoot) {
  FileOpWrite(pFolder, pRoot + "/a.txt", "alpha");
  // The length of 9 is needed: three control bytes and the six letters of "binary". Without it the
  // string would end at the leading zero byte and the file would be empty.
  FileOpWrite(pFolder, pRoot + "/sub/b.bin", std::string("\0\1\2binary", 9));
  FileOpWrite(pFolder, pRoot + "/sub/deep/c.txt", "gamma");
  // The target is relative, so a copied link finds the a.txt beside it in the new folder and does
  // not point back into the source tree.
  fs::create_symlink("a.txt", fs::path(pFolder.Path()) / pRoot / "link");
}

// The item lists are made from the paths during this call, not when the operation runs.
// FileOpVanishedAnd depends on that: it removes a file after its item has been made.
std::shared_ptr<IItemIdListCollection> FileOpItems(const std::vector<std::string>& pPaths) {
  auto items = New<TItemIdListCollection>();
  for (const auto& path : pPaths) items->Add(std::shared_ptr<IItemIdList>(TQelItemIdList::CreateFromPath(path)));
  return items;
}

// Reads the whole file as bytes. A file that is missing or cannot be opened gives an empty string
// and no error, so the tests compare with content that is not empty, or check the existence
// separately.
std::string FileOpRead(const fs::path& pPath) {
  std::ifstream in(pPath, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// Installs a scripted prompt and takes it away again.
class TScriptedFileOpPrompt {
 public:
  // Every overwrite question gets the same answer. Without pError the Error callback stays unset,
  // so the run has an overwrite prompt but nobody to ask about failures.
  explicit TScriptedFileOpPrompt(TFileOperationAnswer pOverwrite,
                                 std::optional<TFileOperationAnswer> pError = std::nullopt) {
    TFileOperationPrompt prompt;
    // The callbacks hold this, so the object has to stay at its address while the prompt is
    // installed; that is why copying is deleted below. Only the last part of the path is noted,
    // which keeps the temporary folder's name out of the expectations.
    prompt.Overwrite = [this, pOverwrite](const std::string&, const std::string& pTarget) {
      Asked.push_back(fs::path(pTarget).filename().string());
      return pOverwrite;
    };
    if (pError) prompt.Error = [this, answer = *pError](const std::string& pPath, const std::string&) {
      Failed.push_back(fs::path(pPath).filename().string());
      return answer;
    };
    SetFileOperationPrompt(std::move(prompt));
  }
  // Sets an empty prompt and does not bring back an earlier one, so two of these objects must not
  // be nested.
  ~TScriptedFileOpPrompt() { SetFileOperationPrompt({}); }
  TScriptedFileOpPrompt(const TScriptedFileOpPrompt&) = delete;
  TScriptedFileOpPrompt& operator=(const TScriptedFileOpPrompt&) = delete;
  // Names of the targets that were asked about, in the order of the questions. A test can thus
  // check both which files were asked about and how often.
  std::vector<std::string> Asked;
  // Names of the items whose failure was reported. The list grows over all runs made while this
  // object lives; nothing clears it between two runs.
  std::vector<std::string> Failed;
};

// Compares the whole flag word, so a bit too many fails a row just as a missing one does. The
// soAsync row expects 0: running asynchronously leaves no trace in the flags.
TEST(FileOperationFlagsTest, OptionsMapToTheShellFlags) {
  using O = TOperationOption;
  const struct {
    TOperationOptions Options;
    std::uint32_t Flags;
  } cases[] = {
      {kFileOperationDefaultOptions, 0x240},
      {{O::soSimpleProgress}, 0x80000000u},
      {{O::soAsync}, 0},
      {{O::soKeepNewer, O::soRenameCollision, O::soSilent}, 0x40000C},
      {{O::soFilesOnly, O::soNoConfirmation, O::soNoErrorUI}, 0x490},
  };
  for (const auto& entry : cases) EXPECT_EQ(FileOperationFlags(entry.Options), entry.Flags);
}

// Checksums are taken from inside each tree, so the lines hold relative paths and can be compared
// between folders. The copy is also compared with one made by cp -a.
TEST(FileOperationTest, CopyAndMoveGiveTheTreesDiffAndMd5sumExpect) {
  const TTemporaryFolder folder;
  const std::string root = folder.Path();
  WriteFileOpTree(folder, "src");
  fs::create_directories(root + "/copy");
  fs::create_directories(root + "/moved");
  // find lists names in the order of the directory, which may differ between two equal trees; the
  // sort makes the texts comparable. With -type f the link is left out, so it needs its own check.
  const auto sums = FileOpOutput("cd " + root + "/src && find . -type f | sort | xargs md5sum");

  TQelFileOperation::Copy(FileOpItems({root + "/src/a.txt", root + "/src/sub", root + "/src/link"}),
                          TQelItemIdList::CreateFromPath(root + "/copy"));
  fs::create_directories(root + "/expected");
  // With --no-dereference diff compares links as links. Otherwise a link that had been turned into
  // a copy of a.txt would count as equal.
  EXPECT_EQ(FileOpRun("cp -a " + root + "/src/. " + root + "/expected && diff -r --no-dereference " + root +
                      "/expected " + root + "/copy"),
            0);
  EXPECT_TRUE(fs::is_symlink(root + "/copy/link"));

  // The link is left behind on purpose of the comparison: sums covers regular files only, so
  // moving a.txt and sub is enough to get the same text again.
  TQelFileOperation::Move(FileOpItems({root + "/copy/a.txt", root + "/copy/sub"}),
                          TQelItemIdList::CreateFromPath(root + "/moved"));
  EXPECT_EQ(FileOpOutput("cd " + root + "/moved && find . -type f | sort | xargs md5sum"), sums);
  EXPECT_FALSE(fs::exists(root + "/copy/sub"));
  EXPECT_FALSE(fs::exists(root + "/copy/a.txt"));
}

// A rename cannot cross from one file system to another, so this move has to create the tree anew,
// including the link, before the source goes.
TEST(FileOperationTest, MoveAcrossFileSystemsCopiesThenDeletes) {
  const TTemporaryFolder folder;
  const TOtherFileSystemFolder otherFolder(folder.Path());
  if (otherFolder.Path().empty()) GTEST_SKIP() << "no second file system at /dev/shm";
  const std::string& other = otherFolder.Path();
  WriteFileOpTree(folder, "src");
  // Taken before the move, because the source tree no longer exists afterwards.
  const auto sums = FileOpOutput("cd " + folder.Path() + "/src && find . -type f | sort | xargs md5sum");
  // The destination is an existing folder, so the tree arrives below it as src and does not take
  // the folder's place.
  TQelFileOperation::Move(folder.Path() + "/src", other);
  EXPECT_EQ(FileOpOutput("cd " + other + "/src && find . -type f | sort | xargs md5sum"), sums);
  EXPECT_TRUE(fs::is_symlink(other + "/src/link"));
  EXPECT_FALSE(fs::exists(folder.Path() + "/src"));
}

TEST(FileOperationTest, ZipMakesItsFileFirstAndNeverRunsAsynchronously) {
  const TTemporaryFolder folder;
  const std::string root = folder.Path();
  FileOpWrite(folder, "src/a.txt", "alpha");
  FileOpWrite(folder, "src/sub/b.bin", std::string("\0\1\2binary", 9));
  const auto sums = FileOpOutput("cd " + root + "/src && find . -type f | sort | xargs md5sum");
  TQelFileOperation operation;
  operation.Operation = TQelOperationType::otZip;
  operation.SetSourceFiles(FileOpItems({root + "/src/a.txt", root + "/src/sub"}));
  // For a zip the destination is the archive file itself, not a folder that receives the items.
  operation.Destination = root + "/packed.zip";
  operation.Options = {TOperationOption::soAsync};
  EXPECT_TRUE(operation.Execute());
  // Done when Execute returns.
  EXPECT_EQ(FileOpRun("unzip -tq " + root + "/packed.zip >/dev/null"), 0);
  // A second reader tests the archive where 7z is installed; without it the test relies on unzip
  // alone.
  if (FileOpRun("command -v 7z >/dev/null") == 0) {
    EXPECT_EQ(FileOpRun("7z t " + root + "/packed.zip >/dev/null"), 0);
  }
  fs::create_directories(root + "/out");
  // Unpacking in out must give a.txt and sub/b.bin at the top, as they lie in src: an src/ prefix
  // in the entry names would change the paths in the md5sum lines and fail the comparison.
  ASSERT_EQ(FileOpRun("cd " + root + "/out && unzip -q ../packed.zip"), 0);
  EXPECT_EQ(FileOpOutput("cd " + root + "/out && find . -type f | sort | xargs md5sum"), sums);

  // The one-call forms: add to the archive, then unpack it again.
  TQelFileOperation::Zip(FileOpWrite(folder, "extra.txt", "extra"), root + "/packed.zip");
  fs::create_directories(root + "/again");
  TQelFileOperation::Unzip(root + "/packed.zip", root + "/again");
  EXPECT_EQ(FileOpRead(root + "/again/extra.txt"), "extra");
  // This file was packed by the first run, so finding it after extra.txt was added shows that
  // adding keeps the entries already in the archive.
  EXPECT_EQ(FileOpRead(root + "/again/sub/b.bin"), std::string("\0\1\2binary", 9));
}

TEST(FileOperationTest, UnzipExtractsAndKeepsHostileEntriesInside) {
  const TTemporaryFolder folder;
  const std::string root = folder.Path();
  fs::create_directories(root + "/out/inner");
  // Python's zipfile stores the names given to writestr as they are, so bad.zip really contains an
  // entry that climbs out of the folder and one with an absolute path.
  ASSERT_EQ(FileOpRun("cd " + root + " && python3 -c \"import zipfile\n"
                      "z = zipfile.ZipFile('good.zip', 'w')\nz.writestr('a.txt', 'alpha')\n"
                      "z.writestr('d/b.txt', 'beta')\nz.close()\n"
                      "z = zipfile.ZipFile('bad.zip', 'w')\nz.writestr('../evil.txt', 'x')\n"
                      "z.writestr('/abs.txt', 'y')\nz.close()\""),
            0);
  TQelFileOperation operation;
  operation.Operation = TQelOperationType::otUnzip;
  operation.SetSourceFiles(FileOpItems({root + "/good.zip"}));
  operation.Destination = root + "/out";
  EXPECT_TRUE(operation.Execute());
  EXPECT_EQ(FileOpRead(root + "/out/a.txt"), "alpha");
  EXPECT_EQ(FileOpRead(root + "/out/d/b.txt"), "beta");

  operation.SetSourceFiles(FileOpItems({root + "/bad.zip"}));
  // One level deeper than before, so that ../evil.txt would land in root/out. That is still inside
  // the temporary folder, where the test can look for it and where it would be cleaned up.
  operation.Destination = root + "/out/inner";
  EXPECT_FALSE(operation.Execute());
  // LastErrorCode is signed, while the constant has its top bit set and is unsigned, hence the
  // cast. Failure codes of this form are therefore negative, which the asynchronous test uses to
  // count failures.
  EXPECT_EQ(operation.LastErrorCode(), static_cast<std::int32_t>(0x8007007B));
  EXPECT_FALSE(fs::exists(root + "/out/evil.txt"));
  EXPECT_FALSE(fs::exists("/abs.txt"));
}

TEST(FileOperationTest, CopyRefusesAFolderIntoItself) {
  const TTemporaryFolder folder;
  WriteFileOpTree(folder, "src");
  TQelFileOperation operation;
  operation.Operation = TQelOperationType::otCopy;
  operation.SetSourceFiles(FileOpItems({folder.Path() + "/src"}));
  operation.Destination = folder.Path() + "/src/sub";
  EXPECT_FALSE(operation.Execute());
  // The low 16 bits are 0x57, which is 87, the same number that RunFileEngineTask reports for this
  // refusal in the next test.
  EXPECT_EQ(operation.LastErrorCode(), static_cast<std::int32_t>(0x80070057));
  EXPECT_FALSE(fs::exists(folder.Path() + "/src/sub/src"));
}

// However the source or the destination is spelled, a folder is never
// copied or moved into itself, and nothing is written: a trailing "/" or
// "/." on the source, "//", "/./", "..", a link to the folder on the way, a
// folder that does not exist yet below it.
TEST(FileOperationTest, CopyAndMoveRefuseAFolderIntoItselfUnderEverySpelling) {
  // Pairs of source and destination, both relative to the temporary folder: 11 destinations for
  // the plain source /src, then 6 spellings of the source with 3 destinations each. That makes 29
  // pairs, and 58 runs over copy and move.
  std::vector<std::pair<std::string, std::string>> cases;
  for (const char* const destination : {"/src", "/src/", "/src/.", "/src/sub/", "//src/sub", "/./src/sub",
                                        "/src/sub/../sub", "/link/sub", "/link/sub/new/deeper", "/link", "/link/"})
    cases.emplace_back("/src", destination);
  for (const char* const source : {"/src/", "/src/.", "/src//", "/src/./", "/src/sub/..", "/link/"})
    for (const char* const destination : {"/src", "/src/sub", "/link/sub/new"}) cases.emplace_back(source, destination);
  for (const auto operation : {TFileEngineOperation::feCopy, TFileEngineOperation::feMove}) {
    for (const auto& [source, destination] : cases) {
      SCOPED_TRACE(EnumToString(operation) + " of " + source + " into " + destination);
      // Each pair gets a new tree, so anything one run leaves behind cannot change the result of
      // the next.
      const TTemporaryFolder folder;
      WriteFileOpTree(folder, "src");
      // Relative link to src, so /link/sub names src/sub. The engine can only notice the nesting
      // there by resolving the link, not by comparing the two strings.
      fs::create_symlink("src", fs::path(folder.Path()) / "link");
      // The C locale sorts by bytes, so the listing does not depend on the language settings of
      // the machine.
      const std::string before = FileOpOutput("cd '" + folder.Path() + "' && find . | LC_ALL=C sort");

      TFileEngineTask task;
      task.Operation = operation;
      // Joined as strings, because fs::path would take "/src/" as an absolute path and drop the
      // temporary folder in front of it. The odd spelling also reaches the engine unchanged this
      // way.
      task.Sources = {folder.Path() + source};
      task.DestinationFolder = folder.Path() + destination;
      task.Options = {TOperationOption::soSilent};
      const TFileEngineResult result = RunFileEngineTask(task);

      EXPECT_EQ(result.ErrorCode, 87u);
      // For /link/ into /link/sub/new neither of the two spellings contains src, so a message
      // built from just those parts would not pass.
      EXPECT_NE(result.ErrorMessage.find("src"), std::string::npos) << result.ErrorMessage;
      EXPECT_EQ(FileOpOutput("cd '" + folder.Path() + "' && find . | LC_ALL=C sort"), before);
    }
  }
}

// An item moved to the folder it is in stays as it is, and a copy there is a
// copy under a free name, however the folder is spelled ("/", "//", "/./",
// "..", a link to the folder); a link, a dangling one too, is never removed
// to make room for itself, even when replacing is allowed.
TEST(FileOperationTest, AnItemMovedOrCopiedToItsOwnFolderUnderEverySpellingIsNeitherRenamedNorLost) {
  // These are appended to the path of r, and each one names r again: sub/.. goes down and back up,
  // and sub/up is a link to the parent of sub.
  const char* const destinations[] = {"", "/", "//", "/./", "/.", "/sub/..", "/sub/up", "/sub/up/"};
  // The number goes before the extension where there is one: f.txt becomes f (1).txt, while a
  // becomes a (1).
  const struct {
    const char* Item;
    const char* CopyName;
  } items[] = {{"a", "a (1)"}, {"f.txt", "f (1).txt"}, {"link", "link (1)"}, {"dangling", "dangling (1)"}};
  // r holds a/x.txt, f.txt, a link to f.txt, a dangling link and sub/up, a link back to r.
  const auto writeTree = [](const TTemporaryFolder& pFolder) {
    FileOpWrite(pFolder, "r/a/x.txt", "x");
    FileOpWrite(pFolder, "r/f.txt", "f");
    fs::create_symlink("f.txt", fs::path(pFolder.Path()) / "r/link");
    // Nothing named nowhere is ever made. A check that follows links would call this name free,
    // although the link itself occupies it.
    fs::create_symlink("nowhere", fs::path(pFolder.Path()) / "r/dangling");
    fs::create_directories(fs::path(pFolder.Path()) / "r/sub");
    fs::create_symlink("..", fs::path(pFolder.Path()) / "r/sub/up");
  };
  const auto listing = [](const TTemporaryFolder& pFolder) {
    // find does not follow links by default, so sub/up, which leads back to r, does not make it go
    // round in circles.
    return FileOpOutput("cd '" + pFolder.Path() + "/r' && find . | LC_ALL=C sort");
  };
  for (const auto operation : {TFileEngineOperation::feMove, TFileEngineOperation::feCopy}) {
    for (const auto& item : items) {
      for (const char* const destination : destinations) {
        SCOPED_TRACE(EnumToString(operation) + " of " + item.Item + " into r" + destination);
        const TTemporaryFolder folder;
        writeTree(folder);
        // What the same folder holds afterwards, made by an outside tool: for
        // a copy, cp -a of the item to the free name.
        const TTemporaryFolder expected;
        writeTree(expected);
        // For a move the expected tree stays as written, because moving an item to its own folder
        // has to change nothing at all.
        if (operation == TFileEngineOperation::feCopy)
          ASSERT_EQ(FileOpRun("cd '" + expected.Path() + "/r' && cp -a '" + item.Item + "' '" + item.CopyName + "'"), 0);

        TFileEngineTask task;
        task.Operation = operation;
        task.Sources = {folder.Path() + "/r/" + item.Item};
        task.DestinationFolder = folder.Path() + "/r" + destination;
        // Replacing is allowed without a question, which is the dangerous case: an engine that
        // cleared the target first would delete the very item it is about to move.
        task.Options = {TOperationOption::soSilent, TOperationOption::soNoConfirmation};
        const TFileEngineResult result = RunFileEngineTask(task);

        // Moving an item to where it already is counts as success, not as a collision or a
        // refusal.
        EXPECT_EQ(result.ErrorCode, 0u) << result.ErrorMessage;
        EXPECT_EQ(listing(folder), listing(expected));
        // The listing compares names only; this compares the contents of the files and the targets
        // of the links as well.
        EXPECT_EQ(FileOpRun("diff -r --no-dereference '" + expected.Path() + "/r' '" + folder.Path() + "/r'"), 0);
      }
    }
  }
}

// A source written with a trailing "/" or "/." is the folder under its own
// name: copied or moved into another folder it arrives as a folder of that
// name, never poured into the target folder.
TEST(FileOperationTest, ASourceWithATrailingSlashArrivesUnderItsOwnName) {
  for (const auto operation : {TFileEngineOperation::feCopy, TFileEngineOperation::feMove}) {
    for (const char* const source : {"/tree/", "/tree/.", "/tree//", "/tree/./", "/tree/sub/.."}) {
      SCOPED_TRACE(EnumToString(operation) + " of " + source);
      const TTemporaryFolder folder;
      WriteFileOpTree(folder, "tree");
      // A file already in dest must survive, which shows that the tree is placed beside it and
      // does not replace the folder.
      FileOpWrite(folder, "dest/kept.txt", "kept");
      const TTemporaryFolder expected;
      WriteFileOpTree(expected, "tree");
      FileOpWrite(expected, "dest/kept.txt", "kept");
      // The reference tool gets the plain name tree, without a trailing slash, so that the
      // expected result does not depend on how cp or mv read such a spelling.
      const char* const tool = operation == TFileEngineOperation::feCopy ? "cp -a" : "mv";
      ASSERT_EQ(FileOpRun("cd '" + expected.Path() + "' && " + tool + " tree dest/"), 0);

      TFileEngineTask task;
      task.Operation = operation;
      task.Sources = {folder.Path() + source};
      task.DestinationFolder = folder.Path() + "/dest";
      task.Options = {TOperationOption::soSilent};
      const TFileEngineResult result = RunFileEngineTask(task);

      EXPECT_EQ(result.ErrorCode, 0u) << result.ErrorMessage;
      // Created holds just the one item at the top, not the files below it, and its path is clean:
      // /tree/sub/.. as the source still gives dest/tree.
      EXPECT_EQ(result.Created, std::vector<std::string>{folder.Path() + "/dest/tree"});
      EXPECT_EQ(FileOpOutput("cd '" + folder.Path() + "' && find . | LC_ALL=C sort"),
                FileOpOutput("cd '" + expected.Path() + "' && find . | LC_ALL=C sort"));
    }
  }
}

// A replace that cannot be completed (the disk fills up) leaves the old
// target as it was: a copy writes beside it first, a move across file
// systems copies before it replaces; the source stays where it was.
TEST(FileOperationTest, AReplaceThatFailsKeepsTheOldTarget) {
  // 1 MiB against the limit of 64 KiB set below: the write breaks off after at most a sixteenth of
  // the content, when part of the new file may already be on disk.
  const std::string big(1024 * 1024, 'n');
  for (const auto operation : {TFileEngineOperation::feCopy, TFileEngineOperation::feMove}) {
    SCOPED_TRACE(EnumToString(operation));
    const TTemporaryFolder folder;
    const auto source = FileOpWrite(folder, "src/big.bin", big);
    std::string out = folder.Path() + "/out";
    // For the move another file system, so that the move is a copy.
    const std::optional<TOtherFileSystemFolder> shm =
        operation == TFileEngineOperation::feMove ? std::make_optional<TOtherFileSystemFolder>(folder.Path())
                                                  : std::nullopt;
    if (shm) {
      // The copy comes first in the loop, so it has already been checked when a machine without a
      // second file system skips here.
      if (shm->Path().empty()) GTEST_SKIP() << "no second file system at /dev/shm";
      out = shm->Path();
    } else {
      fs::create_directory(out);
    }
    { std::ofstream(out + "/big.bin", std::ios::binary) << "the old content"; }

    TFileEngineTask task;
    task.Operation = operation;
    task.Sources = {source};
    task.DestinationFolder = out;
    task.Options = {TOperationOption::soSilent, TOperationOption::soNoConfirmation};
    TFileEngineResult result;
    {
      // The limit lasts for this inner block only, so that it covers the run and nothing else the
      // test does.
      const testing::TFileSizeLimit limit(64 * 1024);
      // Without the limit in force the replace would simply succeed and the checks below would
      // mean nothing, so the test stops here.
      ASSERT_TRUE(limit.Held);
      result = RunFileEngineTask(task);
    }
    EXPECT_NE(result.ErrorCode, 0u);
    EXPECT_EQ(FileOpRead(out + "/big.bin"), "the old content");
    // The -A option lists names that begin with a dot too, so a partly written file left beside
    // the target would show up whatever it is called.
    EXPECT_EQ(FileOpOutput("ls -A '" + out + "'"), "big.bin\n");
    EXPECT_EQ(FileOpRead(source), big);
  }
}

// Replacing a name that is a link replaces the link: the file it points at,
// outside the target folder, is never written.
TEST(FileOperationTest, ReplacingALinkNeverWritesWhereItPoints) {
  for (const auto operation : {TFileEngineOperation::feCopy, TFileEngineOperation::feMove}) {
    SCOPED_TRACE(EnumToString(operation));
    const TTemporaryFolder folder;
    const auto source = FileOpWrite(folder, "src/x.txt", "new");
    const auto outside = FileOpWrite(folder, "outside.txt", "keep me");
    fs::create_directories(folder.Path() + "/out");
    // Seen from out this leads to outside.txt. Opening out/x.txt for writing would follow the link
    // and overwrite that file.
    fs::create_symlink("../outside.txt", folder.Path() + "/out/x.txt");

    TFileEngineTask task;
    task.Operation = operation;
    task.Sources = {source};
    task.DestinationFolder = folder.Path() + "/out";
    task.Options = {TOperationOption::soSilent, TOperationOption::soNoConfirmation};
    const TFileEngineResult result = RunFileEngineTask(task);

    EXPECT_EQ(result.ErrorCode, 0u) << result.ErrorMessage;
    EXPECT_EQ(FileOpRead(outside), "keep me");
    EXPECT_FALSE(fs::is_symlink(folder.Path() + "/out/x.txt"));
    EXPECT_EQ(FileOpRead(folder.Path() + "/out/x.txt"), "new");
  }
  // A link copied onto a file replaces the file with the link, nothing else.
  const TTemporaryFolder folder;
  FileOpWrite(folder, "src/x.txt", "new");
  fs::create_symlink("x.txt", folder.Path() + "/src/l");
  FileOpWrite(folder, "out/l", "old");
  TFileEngineTask task;
  task.Operation = TFileEngineOperation::feCopy;
  task.Sources = {folder.Path() + "/src/l"};
  task.DestinationFolder = folder.Path() + "/out";
  task.Options = {TOperationOption::soSilent, TOperationOption::soNoConfirmation};
  const TFileEngineResult result = RunFileEngineTask(task);
  EXPECT_EQ(result.ErrorCode, 0u) << result.ErrorMessage;
  // read_symlink returns the stored text. No x.txt lies in out, so the copied link dangles there,
  // and its target must be neither rewritten nor looked for.
  EXPECT_EQ(fs::read_symlink(folder.Path() + "/out/l"), "x.txt");
  EXPECT_EQ(FileOpOutput("ls -A '" + folder.Path() + "/out'"), "l\n");
}

// A FIFO and a device in a copied folder are made anew as what they are
// (where this process may make a device; else that item's failure is
// reported): the copy never waits on the FIFO nor reads the device.
TEST(FileOperationTest, FifosAndDevicesInACopiedFolderAreCopiedAsWhatTheyAre) {
  const TTemporaryFolder folder;
  FileOpWrite(folder, "tree/a.txt", "alpha");
  const std::string fifo = folder.Path() + "/tree/fifo";
  // The mode is checked exactly further down. A usual umask of 022 takes nothing away from 0640,
  // so the FIFO really has these bits.
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0640), 0);
  // /dev/null's numbers: a regression reads nothing, never without end.
  const bool device = ::mknod((folder.Path() + "/tree/null").c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0;
  fs::create_directories(folder.Path() + "/out");

  // The second faNo answers failures: the item is skipped and the run goes on, so a device that
  // cannot be made does not keep the other items from being copied.
  TScriptedFileOpPrompt prompt(TFileOperationAnswer::faNo, TFileOperationAnswer::faNo);
  TFileEngineTask task;
  task.Operation = TFileEngineOperation::feCopy;
  task.Sources = {folder.Path() + "/tree"};
  task.DestinationFolder = folder.Path() + "/out";
  task.Options = {TOperationOption::soNoConfirmation};
  // Opening a FIFO for reading waits until somebody opens it for writing, so an engine that
  // treated it as a file would hang; hence the call goes through the FIFO helper.
  const TFileEngineResult result = testing::CallBesideFifo(fifo, [&] { return RunFileEngineTask(task); });

  EXPECT_EQ(FileOpRead(folder.Path() + "/out/tree/a.txt"), "alpha");
  struct stat status {};
  // lstat looks at the entry itself and does not open it, so the check cannot block on the FIFO
  // either.
  ASSERT_EQ(::lstat((folder.Path() + "/out/tree/fifo").c_str(), &status), 0);
  EXPECT_TRUE(S_ISFIFO(status.st_mode));
  EXPECT_EQ(status.st_mode & 07777, 0640u);
  if (device) {
    // Two outcomes are accepted: either the new entry is a character device with the same numbers,
    // or it is missing and null is the one name reported as failed.
    if (::lstat((folder.Path() + "/out/tree/null").c_str(), &status) == 0) {
      EXPECT_TRUE(S_ISCHR(status.st_mode));
      EXPECT_EQ(status.st_rdev, makedev(1, 3));
      EXPECT_EQ(result.ErrorCode, 0u) << result.ErrorMessage;
    } else {
      EXPECT_EQ(prompt.Failed, std::vector<std::string>{"null"});
    }
  }

  // Moved to another file system, the FIFO is made there and removed here.
  const TOtherFileSystemFolder otherFolder(folder.Path());
  if (otherFolder.Path().empty()) GTEST_SKIP() << "no second file system at /dev/shm";
  const std::string& other = otherFolder.Path();
  // The rest of the task is reused, so the same tree that was copied above is now moved.
  task.Operation = TFileEngineOperation::feMove;
  task.DestinationFolder = other;
  const TFileEngineResult moved = testing::CallBesideFifo(fifo, [&] { return RunFileEngineTask(task); });
  EXPECT_EQ(FileOpRead(other + "/tree/a.txt"), "alpha");
  ASSERT_EQ(::lstat((other + "/tree/fifo").c_str(), &status), 0);
  EXPECT_TRUE(S_ISFIFO(status.st_mode));
  EXPECT_FALSE(fs::exists(fs::symlink_status(fifo)));
  // Failed still holds what the copy reported. If the device could not be made, the move may leave
  // it behind in the source tree, so a clean result and a vanished tree are expected only without
  // any failure.
  if (prompt.Failed.empty()) {
    EXPECT_EQ(moved.ErrorCode, 0u) << moved.ErrorMessage;
    EXPECT_FALSE(fs::exists(folder.Path() + "/tree"));
  }
}

// Each row starts with src/a.txt holding "new" and dst/a.txt holding "old", and then states which
// content wins, what Execute returns and whether a second file appears.
TEST(FileOperationTest, CollisionsFollowTheOptionsAndThePrompt) {
  using O = TOperationOption;
  using A = TFileOperationAnswer;
  const struct {
    TOperationOptions Options;
    // Without a value no prompt is installed at all, which is a different case from a prompt that
    // answers no: the first makes Execute fail, the second succeeds and leaves the target alone.
    std::optional<A> Answer;
    bool OldTargetIsNewer;
    std::string Kept;     // the content of dst/a.txt afterwards
    bool Ok;
    std::string Extra;    // another file expected in dst
  } cases[] = {
      {{O::soNoConfirmation}, std::nullopt, false, "new", true, ""},
      {{O::soRenameCollision}, std::nullopt, false, "old", true, "a (1).txt"},
      {{O::soKeepNewer}, std::nullopt, true, "old", true, ""},
      {{O::soKeepNewer}, std::nullopt, false, "new", true, ""},
      {{}, std::nullopt, false, "old", false, ""},  // nobody to ask: nothing is overwritten
      {{}, A::faYes, false, "new", true, ""},
      {{}, A::faNo, false, "old", true, ""},
      {{}, A::faCancel, false, "old", false, ""},
  };
  for (const auto& entry : cases) {
    // entry is a reference into the array, so the difference of the addresses is the number of the
    // row.
    SCOPED_TRACE(&entry - cases);
    const TTemporaryFolder folder;
    const auto source = FileOpWrite(folder, "src/a.txt", "new");
    const auto target = FileOpWrite(folder, "dst/a.txt", "old");
    // One reading of the clock serves both files, so they are exactly one hour apart whichever is
    // the newer, far more than a coarse time stamp could blur.
    const auto now = fs::file_time_type::clock::now();
    fs::last_write_time(source, entry.OldTargetIsNewer ? now - std::chrono::hours(1) : now);
    fs::last_write_time(target, entry.OldTargetIsNewer ? now : now - std::chrono::hours(1));
    std::optional<TScriptedFileOpPrompt> prompt;
    if (entry.Answer) prompt.emplace(*entry.Answer);
    // Operation keeps its default, which is a copy; several later tests do the same.
    TQelFileOperation operation;
    operation.SetSourceFiles(FileOpItems({source}));
    operation.Destination = folder.Path() + "/dst";
    operation.Options = entry.Options;
    EXPECT_EQ(operation.Execute(), entry.Ok);
    EXPECT_EQ(FileOpRead(target), entry.Kept);
    if (!entry.Extra.empty()) {
      EXPECT_EQ(FileOpRead(folder.Path() + "/dst/" + entry.Extra), "new");
    }
    // Only a cancel counts as aborted and sets its own code. Answering no is a decision about one
    // file and leaves the run successful.
    if (entry.Answer == A::faCancel) {
      EXPECT_TRUE(operation.OperationAborted());
      EXPECT_EQ(operation.LastErrorCode(), kFileOperationCancelled);
    }
    if (prompt) {
      // The question comes exactly once for the one collision.
      EXPECT_EQ(prompt->Asked, std::vector<std::string>{"a.txt"});
    }
  }
}

// A static call has no object to ask afterwards, so where Execute would return false it throws
// EPaneviewError, and the cancel is found in the exception's code.
TEST(FileOperationTest, CancelledCopyRaisesTheCancelError) {
  const TTemporaryFolder folder;
  const auto source = FileOpWrite(folder, "src/a.txt", "new");
  FileOpWrite(folder, "dst/a.txt", "old");
  const TScriptedFileOpPrompt prompt(TFileOperationAnswer::faCancel);
  try {
    TQelFileOperation::Copy(source, folder.Path() + "/dst");
    FAIL() << "no exception";
  } catch (const EPaneviewError& error) {
    EXPECT_EQ(error.ErrorCode(), 1223u);
  }
}

TEST(FileOperationTest, RenameNewFileAndNewFolder) {
  const TTemporaryFolder folder;
  const std::string root = folder.Path();
  const auto a = FileOpWrite(folder, "a.txt", "A");
  const auto b = FileOpWrite(folder, "b.txt", "B");
  FileOpWrite(folder, "taken.txt", "T");

  TQelFileOperation::Rename(a, "renamed.txt");
  EXPECT_EQ(FileOpRead(root + "/renamed.txt"), "A");
  // A single rename onto a taken name fails; a collection's rename picks a free name.
  EXPECT_THROW(TQelFileOperation::Rename(b, "taken.txt"), EPaneviewError);
  // The file b.txt is still there under its old name, because the rename that threw above must not
  // have moved it.
  TQelFileOperation::Rename(FileOpItems({b}), "taken.txt");
  EXPECT_EQ(FileOpRead(root + "/taken.txt"), "T");
  EXPECT_EQ(FileOpRead(root + "/taken (1).txt"), "B");

  TQelFileOperation operation;
  operation.Operation = TQelOperationType::otNewFolder;
  operation.Destination = root + "/made";
  EXPECT_TRUE(operation.Execute());
  EXPECT_TRUE(fs::is_directory(root + "/made"));
  // The run leaves only the last part of the path in Destination. An object used for a second run
  // therefore needs its destination set again.
  EXPECT_EQ(operation.Destination, "made");

  TQelFileOperation::NewFile(root + "/made/empty.txt");
  TQelFileOperation::NewFile(TQelItemIdList::CreateFromPath(root + "/made"), "empty.txt");
  // The second NewFile found the name taken and chose empty (1).txt. tr turns the line ends into
  // bars, so one string compares the names and their number together.
  EXPECT_EQ(FileOpRun("cd " + root + "/made && test \"$(ls | tr '\\n' '|')\" = 'empty (1).txt|empty.txt|'"), 0);
  EXPECT_EQ(fs::file_size(root + "/made/empty.txt"), 0u);
}

TEST(FileOperationTest, SetPropertiesSetsTimesAndRefusesOtherKeys) {
  const TTemporaryFolder folder;
  const auto file = FileOpWrite(folder, "a.txt", "A");
  const auto modified = TShellColumnId::FromString("System.DateModified");
  // 2001-09-09 01:46:40 UTC as a file time.
  const TQelFileTime time(static_cast<std::uint64_t>(1000000000ull + 11644473600ull) * 10000000ull);
  // The seconds add up to 12644473600, and in steps of 100 nanoseconds that is 126444736000000000.
  // stat counts from 1970 and has to give back the 1000000000 it began with.
  TQelFileOperation::SetProperty(file, modified, TShellPropertyValue::FromFileTime(time));
  EXPECT_EQ(FileOpOutput("stat -c %Y " + file), "1000000000\n");

  TQelFileOperation operation;
  operation.Operation = TQelOperationType::otSetProperties;
  operation.SetSourceFiles(FileOpItems({file}));
  operation.Properties[TShellColumnId::FromString("System.Author")] = TShellPropertyValue::FromString("me");
  EXPECT_FALSE(operation.Execute());
  EXPECT_EQ(operation.LastErrorCode(), kFileOperationNotSupported);
  // The properties are emptied even after a failed run, so they have to be filled again before the
  // object is used for another one.
  EXPECT_TRUE(operation.Properties.empty());
}

// The item and collection forms of SetProperty and SetProperties, each over
// two files (the item form once per file).
TEST(FileOperationTest, SetTimesOnAnItemAndOnACollectionChangesEveryFile) {
  const auto modified = TShellColumnId::FromString("System.DateModified");
  using TSetter = std::function<void(const std::vector<std::string>&, const TShellPropertyValue&)>;
  // Every row brings the files to the same state through another overload, so one set of checks
  // serves all four. The single-item forms loop over the files themselves.
  const struct {
    const char* Name;
    TSetter Set;
  } cases[] = {
      {"SetProperty item",
       [&](const std::vector<std::string>& pFiles, const TShellPropertyValue& pValue) {
         for (const auto& file : pFiles)
           TQelFileOperation::SetProperty(TQelItemIdList::CreateFromPath(file), modified, pValue);
       }},
      {"SetProperty collection",
       [&](const std::vector<std::string>& pFiles, const TShellPropertyValue& pValue) {
         TQelFileOperation::SetProperty(FileOpItems(pFiles), modified, pValue);
       }},
      {"SetProperties item",
       [&](const std::vector<std::string>& pFiles, const TShellPropertyValue& pValue) {
         for (const auto& file : pFiles)
           TQelFileOperation::SetProperties(TQelItemIdList::CreateFromPath(file), {{modified, pValue}});
       }},
      {"SetProperties collection",
       [&](const std::vector<std::string>& pFiles, const TShellPropertyValue& pValue) {
         TQelFileOperation::SetProperties(FileOpItems(pFiles), {{modified, pValue}});
       }},
  };
  // 2001-09-09 01:46:40 UTC as a file time.
  const TQelFileTime time(static_cast<std::uint64_t>(1000000000ull + 11644473600ull) * 10000000ull);
  for (const auto& each : cases) {
    SCOPED_TRACE(each.Name);
    const TTemporaryFolder folder;
    const std::vector<std::string> files{FileOpWrite(folder, "a.txt", "A"), FileOpWrite(folder, "sub/b.txt", "B")};
    each.Set(files, TShellPropertyValue::FromFileTime(time));
    // stat prints one line per file in the order given, so a collection call that changed only its
    // first file would fail here.
    EXPECT_EQ(FileOpOutput("stat -c %Y " + files[0] + " " + files[1]), "1000000000\n1000000000\n");
  }
}

TEST(FileOperationTest, SetTimesOnAnItemOrCollectionRefusesOtherKeysWithTheMessage) {
  const TTemporaryFolder folder;
  const auto file = FileOpWrite(folder, "a.txt", "A");
  // The time before the calls. Comparing with it at the end shows that a refused key changes
  // nothing about the file's modification time.
  const auto before = FileOpOutput("stat -c %Y " + file);
  const auto author = TShellColumnId::FromString("System.Author");
  const auto value = TShellPropertyValue::FromString("me");
  const std::function<void()> calls[] = {
      [&] { TQelFileOperation::SetProperty(TQelItemIdList::CreateFromPath(file), author, value); },
      [&] { TQelFileOperation::SetProperty(FileOpItems({file}), author, value); },
      [&] { TQelFileOperation::SetProperties(TQelItemIdList::CreateFromPath(file), {{author, value}}); },
      [&] { TQelFileOperation::SetProperties(FileOpItems({file}), {{author, value}}); },
  };
  for (std::size_t i = 0; i < std::size(calls); ++i) {
    SCOPED_TRACE(i);
    try {
      calls[i]();
      ADD_FAILURE() << "no exception";
    } catch (const EPaneviewError& error) {
      // The constant is signed and ErrorCode is unsigned; the cast compares the same 32 bits.
      EXPECT_EQ(error.ErrorCode(), static_cast<std::uint32_t>(kFileOperationNotSupported));
      EXPECT_NE(error.Message().find("Only the modified and accessed times can be set"), std::string::npos)
          << error.Message();
    }
  }
  EXPECT_EQ(FileOpOutput("stat -c %Y " + file), before);
}

// Items whose files are gone by the time the delete runs: the delete of
// each fails with "file not found", also for root.
std::shared_ptr<IItemIdListCollection> FileOpVanishedAnd(const TTemporaryFolder& pFolder,
                                                         const std::vector<std::string>& pOthers) {
  const auto gone = FileOpWrite(pFolder, "gone.txt", "g");
  // The missing file goes first, so whatever happens to the files after it tells whether the run
  // went on past the failure.
  std::vector<std::string> paths{gone};
  paths.insert(paths.end(), pOthers.begin(), pOthers.end());
  // The order matters: the items are made while gone.txt still exists, and only then is it
  // removed.
  auto items = FileOpItems(paths);
  fs::remove(gone);
  return items;
}

// One object makes all three runs, so the test also shows that the code and the aborted flag
// describe the latest run and do not stick.
TEST(FileOperationTest, FailedDeleteOfOneStopsOfSeveralNotAndASuccessAfterwardsIsTrue) {
  const TTemporaryFolder folder;
  const auto free = FileOpWrite(folder, "free.txt", "f");
  const auto last = FileOpWrite(folder, "last.txt", "l");

  TQelFileOperation operation;
  operation.Operation = TQelOperationType::otDelete;
  // Clears the default options, which would send the files to the trash.
  operation.Options = {};
  operation.SetSourceFiles(FileOpVanishedAnd(folder, {}));
  EXPECT_FALSE(operation.Execute());
  EXPECT_EQ(operation.LastErrorCode(), static_cast<std::int32_t>(0x80070002));
  EXPECT_FALSE(operation.OperationAborted());  // a failure, not a cancel

  operation.SetSourceFiles(FileOpVanishedAnd(folder, {free}));
  EXPECT_FALSE(operation.Execute());  // the rest is done, the failure still reported
  EXPECT_EQ(operation.LastErrorCode(), static_cast<std::int32_t>(0x80070002));
  EXPECT_FALSE(fs::exists(free));

  operation.SetSourceFiles(FileOpItems({last}));
  EXPECT_TRUE(operation.Execute());
  // The code of the two failed runs before is gone: a successful run sets it back to 0.
  EXPECT_EQ(operation.LastErrorCode(), 0);
  EXPECT_FALSE(operation.OperationAborted());
  EXPECT_FALSE(fs::exists(last));
}

TEST(FileOperationTest, ErrorPromptSkipsOrCancels) {
  using A = TFileOperationAnswer;
  for (const auto answer : {A::faNo, A::faCancel}) {
    const TTemporaryFolder folder;
    const auto free = FileOpWrite(folder, "free.txt", "f");
    // The first answer is for overwriting, which a delete does not ask about; the second one is
    // what this test varies.
    const TScriptedFileOpPrompt prompt(A::faNo, answer);
    TQelFileOperation operation;
    operation.Operation = TQelOperationType::otDelete;
    operation.Options = {};
    operation.SetSourceFiles(FileOpVanishedAnd(folder, {free}));
    // Skipping goes on with the rest; cancelling ends the run as aborted.
    EXPECT_EQ(operation.Execute(), answer == A::faNo);
    EXPECT_EQ(operation.OperationAborted(), answer == A::faCancel);
    // gone.txt comes first in the collection, so a cancel at its failure ends the run before
    // free.txt is reached, while skipping goes on and deletes it.
    EXPECT_EQ(fs::exists(free), answer == A::faCancel);
    EXPECT_EQ(prompt.Failed, std::vector<std::string>{"gone.txt"});
  }
}

TEST(FileOperationTest, DefaultOptionsSendADeleteToTheTrash) {
  const TTemporaryFolder folder;
  // Serves as the data folder for this run, so the trash is made in here and the real one of the
  // user is not touched.
  const TTemporaryFolder data;
  const auto file = FileOpWrite(folder, "doomed.txt", "d");
  const auto tree = FileOpWrite(folder, "tree/inner.txt", "i");
  const char* const old = std::getenv("XDG_DATA_HOME");
  // Copied into a string, because the pointer from getenv may no longer be valid once setenv has
  // changed the variable.
  const std::optional<std::string> saved = old ? std::optional<std::string>(old) : std::nullopt;
  ::setenv("XDG_DATA_HOME", data.Path().c_str(), 1);
  TQelFileOperation::Delete(FileOpItems({file, folder.Path() + "/tree"}));
  int status = 0;
  // Has to run before the variable is put back, or it would list the user's own trash.
  const auto listing = testing::TrashListing(status);
  // Restored before the first check, so that neither a failure nor the skip below leaves the
  // changed variable to later tests.
  if (saved) {
    ::setenv("XDG_DATA_HOME", saved->c_str(), 1);
  } else {
    ::unsetenv("XDG_DATA_HOME");
  }
  EXPECT_FALSE(fs::exists(file));
  EXPECT_FALSE(fs::exists(tree));
  EXPECT_TRUE(fs::exists(data.Path() + "/Trash/files/doomed.txt"));
  // The checks above need no tool and have already run; only the comparison with the listing is
  // skipped.
  if (status != 0) GTEST_SKIP() << "trash-list is missing";
  EXPECT_NE(listing.find(" " + file + "\n"), std::string::npos) << listing;
  // The folder appears as one entry under its own path. The space in front and the line end behind
  // make sure that the whole path matches and not just a part of it.
  EXPECT_NE(listing.find(" " + folder.Path() + "/tree\n"), std::string::npos) << listing;
}

TEST(FileOperationTest, CopyKeepsAnAclEntry) {
  const TTemporaryFolder folder;
  const auto source = FileOpWrite(folder, "src/a.txt", "A");
  fs::create_directories(folder.Path() + "/dst");
  // setfacl fails both where the file system has no ACLs and where the tool is not installed, and
  // either way there is nothing to compare.
  if (FileOpRun("setfacl -m u:nobody:r " + source + " 2>/dev/null") != 0)
    GTEST_SKIP() << "the file system has no ACLs";
  // The transfer is a hook that is installed for this one copy and taken away again directly after
  // it, so other tests run without it.
  InstallFileSecurityTransfer();
  TQelFileOperation::Copy(source, folder.Path() + "/dst");
  SetFileSecurityTransfer(nullptr);
  EXPECT_NE(FileOpOutput("getfacl -c " + folder.Path() + "/dst/a.txt 2>/dev/null").find("user:nobody:r--"),
            std::string::npos);
}

TEST(FileOperationTest, AsynchronousRunReportsOnTheMainThread) {
  const TTemporaryFolder folder;
  const auto source = FileOpWrite(folder, "src/a.txt", "A");
  fs::create_directories(folder.Path() + "/dst");
  const auto mainThread = std::this_thread::get_id();
  // Declared outside the block below because the callback writes to it by reference after the
  // operation object is gone. It has no lock: the callback runs on the main thread, while this
  // test pumps the queue.
  std::vector<std::pair<TFileOperationOutcome, std::thread::id>> reports;
  {
    TQelFileOperation operation;
    operation.SetSourceFiles(FileOpItems({source}));
    operation.Destination = folder.Path() + "/dst";
    operation.Options = {TOperationOption::soAsync};
    operation.OnCompleted = [&](const TFileOperationOutcome& pOutcome) {
      reports.emplace_back(pOutcome, std::this_thread::get_id());
    };
    // True means only that the run was accepted. How it ended comes later through OnCompleted.
    EXPECT_TRUE(operation.Execute());
    // The object is changed while the first run may still be under way, so each run must work on
    // the sources it was given at its Execute. This second one is accepted too, although its file
    // is already gone.
    operation.SetSourceFiles(FileOpVanishedAnd(folder, {}));
    EXPECT_TRUE(operation.Execute());
    // A destination that is no folder is refused before anything is queued.
    operation.Destination = folder.Path() + "/src/a.txt/nowhere";
    EXPECT_FALSE(operation.Execute());
    EXPECT_EQ(operation.LastErrorCode(), static_cast<std::int32_t>(0x80070003));
  }  // the object may go before its runs end
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  // Waits in steps of at most 100 ms until both reports are in. The deadline turns a lost report
  // into a failed check below instead of a test that hangs.
  while (reports.size() < 2 && std::chrono::steady_clock::now() < deadline)
    PumpMainThreadQueue(std::chrono::milliseconds(100));
  ASSERT_EQ(reports.size(), 2u);
  int failures = 0;
  for (const auto& [outcome, thread] : reports) {
    EXPECT_EQ(thread, mainThread);
    EXPECT_FALSE(outcome.OperationAborted);
    // Failure codes are negative when signed, so this counts the runs that failed: the vanished
    // file's, but not the copy's.
    failures += outcome.LastErrorCode < 0 ? 1 : 0;
  }
  EXPECT_EQ(failures, 1);
  EXPECT_EQ(FileOpRead(folder.Path() + "/dst/a.txt"), "A");
}

// A display on which the user presses Cancel after the first item.
class TCancelAfterFirstProgress : public TDummyProgressControl {
 public:
  void StepIt(std::int32_t pDelta, const std::string& pLine1, const std::string& pLine2) override {
    // The step is passed on first, so the display has counted it when the cancel arrives.
    TDummyProgressControl::StepIt(pDelta, pLine1, pLine2);
    Cancel();
  }
};

TEST(FileOperationTest, CancelOnTheProgressDisplayEndsTheRun) {
  const TTemporaryFolder folder;
  std::vector<std::string> sources;
  for (const char* name : {"1.txt", "2.txt", "3.txt"}) sources.push_back(FileOpWrite(folder, name, name));
  fs::create_directories(folder.Path() + "/dst");
  // Kept outside the factory so that the display can still be examined after the run has ended.
  std::shared_ptr<TCancelAfterFirstProgress> display;
  SetProgressControlFactory([&display](TProgressDialogOptions, const TProgressDialogStrings&) {
    display = New<TCancelAfterFirstProgress>();
    return display;
  });
  TQelFileOperation operation;
  operation.SetSourceFiles(FileOpItems(sources));
  operation.Destination = folder.Path() + "/dst";
  const bool result = operation.Execute();
  // Taken away before any check, since an ASSERT that fails leaves the test at once, and the
  // factory refers to the local display.
  SetProgressControlFactory(nullptr);
  EXPECT_FALSE(result);
  EXPECT_TRUE(operation.OperationAborted());
  EXPECT_EQ(operation.LastErrorCode(), kFileOperationCancelled);
  ASSERT_NE(display, nullptr);
  // Three files of five bytes: the display counts bytes.
  EXPECT_EQ(display->GetMax(), 15);
  // The finished file stays; a cancel stops the run before the next item and does not undo the
  // earlier ones.
  EXPECT_TRUE(fs::exists(folder.Path() + "/dst/1.txt"));
  EXPECT_FALSE(fs::exists(folder.Path() + "/dst/2.txt"));
}

TEST(FileOperationTest, ARunPostsUpdatesOfTheTouchedFoldersAndTheirFreeSpace) {
  const TTemporaryFolder folder;
  const auto source = FileOpWrite(folder, "src/a.txt", "A");
  fs::create_directories(folder.Path() + "/dst");
  TChangeSourceBase changes;
  std::vector<TShellChangeRecord> records;
  changes.Connect([&records](const TShellChangeRecord& pRecord) { records.push_back(pRecord); });
  ASSERT_NE(changes.Register(TQelItemIdList::CreateFromPath(folder.Path() + "/dst"), false,
                             shcne::kUpdateDir | shcne::kFreeSpace),
            0u);
  // Delivers whatever was already waiting and then drops it, so that the records examined below
  // come from the move alone.
  PumpMainThreadQueue();
  records.clear();
  TQelFileOperation::Move(source, folder.Path() + "/dst");
  PumpMainThreadQueue();
  bool update = false;
  bool freeSpace = false;
  for (const auto& record : records) {
    // Both kinds of record may arrive in any order and among others, so the loop looks for each
    // one separately and does not compare the list as a whole.
    if (record.EventCode == shcne::kUpdateDir && record.Item1 && record.Item1->Path() == folder.Path() + "/dst")
      update = true;
    if (record.EventCode == shcne::kFreeSpace && !record.MountPoints.empty()) freeSpace = true;
  }
  EXPECT_TRUE(update);
  EXPECT_TRUE(freeSpace);
}

// A display that keeps every position it is set to, and can press Cancel
// once the position is past zero and short of the maximum.
class TRecordingFileOpProgress : public TDummyProgressControl {
 public:
  explicit TRecordingFileOpProgress(bool pCancelHalfway) : fCancelHalfway(pCancelHalfway) {}
  void SetPosition(std::int32_t pPosition) override {
    TDummyProgressControl::SetPosition(pPosition);
    Positions.push_back(pPosition);
    // Leaving out zero and the maximum means that a cancel always falls within the copying, not on
    // the initial position or after the last byte.
    if (fCancelHalfway && pPosition > 0 && pPosition < GetMax()) Cancel();
  }
  std::vector<std::int32_t> Positions;

 private:
  const bool fCancelHalfway;
};

// Installs a recording display for the next run and takes the factory away again.
class TRecordingFileOpFactory {
 public:
  explicit TRecordingFileOpFactory(bool pCancelHalfway = false) {
    // The factory holds this, so the object must outlive the runs that use it and must not be
    // copied. Every run replaces Display, and only the latest one can be examined.
    SetProgressControlFactory([this, pCancelHalfway](TProgressDialogOptions, const TProgressDialogStrings&) {
      Display = New<TRecordingFileOpProgress>(pCancelHalfway);
      return Display;
    });
  }
  // Sets no factory at all instead of the previous one, so after the inner of two such objects
  // ends, the outer one has no effect any more.
  ~TRecordingFileOpFactory() { SetProgressControlFactory(nullptr); }
  TRecordingFileOpFactory(const TRecordingFileOpFactory&) = delete;
  TRecordingFileOpFactory& operator=(const TRecordingFileOpFactory&) = delete;
  // Stays null until a run asks for a display, so the tests check it before they use it.
  std::shared_ptr<TRecordingFileOpProgress> Display;
};

// 5 MiB and a few bytes, so that the last chunk is a short one.
constexpr std::size_t kFileOpBigSize = (std::size_t{5} << 20) + 123;

std::string FileOpWriteBig(const TTemporaryFolder& pFolder, const std::string& pRelative) {
  std::string content(kFileOpBigSize, '\0');
  // The bytes run 0, 131, 11 and so on and repeat every 251 places. As 251 is odd, chunks whose
  // size is a power of two never start at the same point of the pattern, so a chunk that is
  // swapped or repeated shows up in the comparison.
  for (std::size_t i = 0; i < content.size(); ++i) content[i] = static_cast<char>((i * 131) % 251);
  return FileOpWrite(pFolder, pRelative, content);
}

TEST(FileOperationTest, CopyOfABigFileReportsBytesRisingToTheTotalAndALastUpdate) {
  const TTemporaryFolder folder;
  const auto source = FileOpWriteBig(folder, "src/big.bin");
  fs::create_directories(folder.Path() + "/dst");
  const TRecordingFileOpFactory factory;
  TQelFileOperation operation;
  operation.SetSourceFiles(FileOpItems({source}));
  operation.Destination = folder.Path() + "/dst";
  EXPECT_TRUE(operation.Execute());
  EXPECT_FALSE(operation.OperationAborted());
  EXPECT_EQ(FileOpRun("cmp -s " + source + " " + folder.Path() + "/dst/big.bin"), 0);
  ASSERT_NE(factory.Display, nullptr);
  const auto& positions = factory.Display->Positions;
  // 5 * 1048576 + 123 = 5243003 bytes, which fits in the 32-bit position, so the display can count
  // single bytes.
  EXPECT_EQ(factory.Display->GetMax(), static_cast<std::int32_t>(kFileOpBigSize));
  EXPECT_TRUE(std::is_sorted(positions.begin(), positions.end()));
  // Several updates while the content goes, not only one at the end.
  const auto during = std::count_if(positions.begin(), positions.end(), [](std::int32_t pPosition) {
    return pPosition > 0 && pPosition < static_cast<std::int32_t>(kFileOpBigSize);
  });
  // Only positions strictly between zero and the total count, so the first and the last update
  // cannot satisfy this check.
  EXPECT_GE(during, 4);
  ASSERT_FALSE(positions.empty());
  EXPECT_EQ(positions.back(), static_cast<std::int32_t>(kFileOpBigSize));
}

// What the display counts for runs that copy bytes, and for runs that copy none.
TEST(FileOperationTest, TheDisplayCountsBytesWhenARunCopiesAnyAndItemsOtherwise) {
  const struct {
    const char* Name;
    TQelOperationType Operation;
    // The highest position expected. The files hold 3 and 4 bytes, so copy and move count to 7,
    // the move even though it stays on one file system; the delete counts its 2 items.
    std::int32_t Max;
  } cases[] = {
      {"copy", TQelOperationType::otCopy, 3 + 4},
      {"move", TQelOperationType::otMove, 3 + 4},
      {"delete", TQelOperationType::otDelete, 2},
  };
  for (const auto& each : cases) {
    SCOPED_TRACE(each.Name);
    const TTemporaryFolder folder;
    const std::vector<std::string> sources{FileOpWrite(folder, "src/a.txt", "abc"),
                                           FileOpWrite(folder, "src/sub/b.txt", "defg")};
    fs::create_directories(folder.Path() + "/dst");
    const TRecordingFileOpFactory factory;
    TQelFileOperation operation;
    operation.Operation = each.Operation;
    operation.Options = {TOperationOption::soNoConfirmMkDir};
    operation.SetSourceFiles(FileOpItems(sources));
    operation.Destination = folder.Path() + "/dst";
    EXPECT_TRUE(operation.Execute());
    EXPECT_FALSE(operation.OperationAborted());
    ASSERT_NE(factory.Display, nullptr);
    EXPECT_EQ(factory.Display->GetMax(), each.Max);
    ASSERT_FALSE(factory.Display->Positions.empty());
    // A run that succeeds must end exactly at the maximum, so that the display is never left short
    // of full.
    EXPECT_EQ(factory.Display->Positions.back(), each.Max);
    EXPECT_TRUE(std::is_sorted(factory.Display->Positions.begin(), factory.Display->Positions.end()));
  }
}

TEST(FileOperationTest, CancelDuringABigFilesCopyRemovesThePartialTarget) {
  const TTemporaryFolder folder;
  const auto source = FileOpWriteBig(folder, "src/big.bin");
  fs::create_directories(folder.Path() + "/dst");
  const TRecordingFileOpFactory factory(true);
  TQelFileOperation operation;
  operation.SetSourceFiles(FileOpItems({source}));
  operation.Destination = folder.Path() + "/dst";
  EXPECT_FALSE(operation.Execute());
  EXPECT_TRUE(operation.OperationAborted());
  EXPECT_EQ(operation.LastErrorCode(), kFileOperationCancelled);
  ASSERT_NE(factory.Display, nullptr);
  EXPECT_TRUE(factory.Display->IsCancellationRequested());
  EXPECT_FALSE(fs::exists(folder.Path() + "/dst/big.bin"));
  // The source keeps its full size: the clean-up after a cancel touches the target only.
  EXPECT_EQ(fs::file_size(source), kFileOpBigSize);
  // The static form raises the cancel.
  const TRecordingFileOpFactory again(true);
  try {
    TQelFileOperation::Copy(source, folder.Path() + "/dst");
    ADD_FAILURE() << "no exception";
  } catch (const EPaneviewError& error) {
    EXPECT_EQ(error.ErrorCode(), 1223u);
  }
  EXPECT_FALSE(fs::exists(folder.Path() + "/dst/big.bin"));
}

}  // namespace
}  // namespace qel

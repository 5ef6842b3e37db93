/*
 * Runs the service against real files below a temporary folder, which is also set as XDG_DATA_HOME
 * so that the tests can look into the trash. The fixture builds paths, files, services and fake
 * items, and RaisedCode turns an expected EOSError into a number to compare. Volumes are simulated
 * with a scoped mount table, so no test needs a real second disk. The credential source and the
 * security transfer are set through static or free functions rather than on the service, so the
 * tests that install them clear them again at their end.
 */
#include "enumerators/FileSystemRemoteStorageService.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "columns/ShellColumns.h"
#include "columns/ViewTypes.h"
#include "core/Core.h"
#include "core/Exceptions.h"
#include "core/files/File.h"
#include "core/paths/MountTable.h"
#include "core/security/FileSecurityTransfer.h"
#include "core/security/SecurityTesting.h"
#include "enumerators/EnumeratorTesting.h"
#include "enumerators/UserLoginHelper.h"
#include "model/ResultObjectsTesting.h"
#include "options/locator/ServiceLocator.h"
#include "platform/FileSystem.h"
#include "platform/OsError.h"
#include "platform/Trash.h"
#include "tests/PathsTesting.h"

namespace qel {
namespace {

using namespace platform::winerror;
namespace fs = std::filesystem;

// A file that cannot be opened gives an empty string, so a missing file shows up as a failed
// comparison and not as an exception.
std::string ReadStorageTestFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Answers every sign-in with the user "alice" and counts how often it was asked.
class TAcceptingCredentialSource final : public ICredentialSource {
 public:
  int Asked = 0;

  void Authenticate(TURL& pURL, bool) override {
    // Counts the sign-ins only; calls of TryGetPasswordAndUser leave the number alone.
    ++Asked;
    // Written into the caller's URL; the sign-in test finds the name again in the service's base
    // URL.
    pURL.Username = "alice";
  }
  bool TryGetPasswordAndUser(TURL&, TLoginStore*) override { return false; }
  void StoreCredentials(const TURL&, bool) override {}
};

// An item that answers its full path and its folder path.
class TFileSystemColumnsTestItem final : public TInterfacedObject, public virtual IMetaDataFormatter {
 public:
  TFileSystemColumnsTestItem(std::string fullPath, std::string pathWithoutName)
      : fFullPath(std::move(fullPath)), fPathWithoutName(std::move(pathWithoutName)) {}

  // Two columns are enough: the service derives the display path and the volume root from the full
  // path, and the display path without name from the folder path. Other columns give empty text.
  [[nodiscard]] std::string GetFormattedString(const TShellColumnId& column) const override {
    if (column == TViewTypeHelper::ToMetaData(TViewType::vt_FullPath)) return fFullPath;
    if (column == TViewTypeHelper::ToMetaData(TViewType::vt_PathWithoutName)) return fPathWithoutName;
    return {};
  }
  [[nodiscard]] std::int64_t GetPlainValue(const TShellColumnId&) const override { return 0; }

 private:
  const std::string fFullPath;
  const std::string fPathWithoutName;
};

// A temporary folder (its real path, so that the trash names it as it is)
// that also holds the user's data folder and so the home trash.
class FileSystemRemoteStorageServiceTest : public ::testing::Test {
 protected:
  FileSystemRemoteStorageServiceTest()
      : fRoot(fs::canonical(fTemp.Path()).string()), fDataHome("XDG_DATA_HOME", fRoot + "/data") {}

  [[nodiscard]] std::string Path(const std::string& relative) const { return fRoot + "/" + relative; }
  // Makes missing parent folders and replaces the content of an existing file. The stream is a
  // temporary that closes at the end of its statement, so the content is written before the path
  // is returned.
  std::string Write(const std::string& relative, const std::string& content) const {
    const std::string path = Path(relative);
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << content;
    return path;
  }
  // Makes a new service on each call. A test that checks state kept between calls, such as the
  // sign-in state, has to hold on to the pointer.
  [[nodiscard]] std::shared_ptr<TFileSystemRemoteStorageService> Service() const {
    return New<TFileSystemRemoteStorageService>(fRoot);
  }
  // Creates nothing on disk, so an item can name a missing file or the target of a copy still to
  // be made. Its root is an empty weak pointer.
  [[nodiscard]] static std::shared_ptr<IHierarchicalObject> Item(const std::string& path,
                                                               THierarchicalObjectType type =
                                                                   THierarchicalObjectType::htFile) {
    return New<testing::TFakeBareResultObject>(type, path, std::weak_ptr<IHierarchicalRoot>());
  }
  // The error code that the call raised as EOSError; 0 when it raised nothing.
  template <class TCall>
  static std::uint32_t RaisedCode(TCall call, const std::string& namedPath) {
    // Only EOSError is caught; an exception of another type leaves the helper and fails the test.
    try {
      call();
      return 0;
    } catch (const EOSError& error) {
      // The message must name the path. An empty namedPath is found in every text, which switches
      // this check off.
      EXPECT_NE(std::string(error.what()).find(namedPath), std::string::npos) << error.what();
      return error.ErrorCode();
    }
  }

  // The order of these members matters: fRoot is computed from fTemp and fDataHome from fRoot, and
  // members are initialised in the order of declaration. Destruction runs backwards, so the
  // environment setting ends before the folder object does.
  testing::TTemporaryFolder fTemp;
  std::string fRoot;
  testing::TScopedEnvironment fDataHome;
};

TEST_F(FileSystemRemoteStorageServiceTest, SignInNeedsAReachableRoot) {
  const auto source = std::make_shared<TAcceptingCredentialSource>();
  // The service is not given the source directly; it is set through a static function, which is
  // why the test resets it to null at the end.
  TUserLoginHelper::SetCredentialSource(source);

  const auto reachable = Service();
  reachable->Authenticate(false);
  EXPECT_EQ(reachable->GetAuthenticationState(), TAuthenticationState::Authenticated);
  EXPECT_EQ(reachable->GetBaseURL().Username, "alice");
  EXPECT_EQ(reachable->GetBasePath(), fRoot);

  const std::string gone = Path("gone");
  const auto unreachable = New<TFileSystemRemoteStorageService>(gone);
  // The folder "gone" was never created, so the sign-in fails on the base path and the error names
  // it.
  EXPECT_EQ(RaisedCode([&] { unreachable->Authenticate(false); }, gone), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(unreachable->GetAuthenticationState(), TAuthenticationState::Failed);
  // The failure stays until reset, without asking again.
  const int asked = source->Asked;
  // The second attempt raises kStorageSignInRejected instead of ERROR_FILE_NOT_FOUND, which shows
  // that the remembered state answers and the path is not checked anew.
  EXPECT_EQ(RaisedCode([&] { unreachable->Authenticate(false); }, ""), kStorageSignInRejected);
  EXPECT_EQ(source->Asked, asked);
  unreachable->ResetAuthenticationState();
  EXPECT_EQ(unreachable->GetAuthenticationState(), TAuthenticationState::None);

  TUserLoginHelper::SetCredentialSource(nullptr);
}

TEST_F(FileSystemRemoteStorageServiceTest, DeleteWithUndoMovesTheItemToTheTrash) {
  // The space in the name gives the path encoding something to do: trash information files escape
  // it as "%20".
  const std::string file = Write("docs/report 2024.txt", "figures");
  const std::string folder = Path("docs/old");
  // Puts a file into the folder, so that the test can show the content moving along with it.
  Write("docs/old/notes.txt", "notes");
  const std::string trash = Path("data/Trash");

  for (const auto& [path, type] : {std::pair{file, THierarchicalObjectType::htFile},
                                   std::pair{folder, THierarchicalObjectType::htFolder}}) {
    SCOPED_TRACE(path);
    Service()->DeleteObject(Item(path, type), false);
    const std::string name = fs::path(path).filename().string();
    EXPECT_FALSE(fs::exists(path));
    // The trash keeps the item below "files" and its description below "info" under the same name.
    // Both names are new to this trash, so they are kept unchanged.
    EXPECT_TRUE(fs::exists(trash + "/files/" + name));
    const std::string info = ReadStorageTestFile(trash + "/info/" + name + ".trashinfo");
    // The line breaks on both sides make this match the whole line; a path that merely begins the
    // same way would not pass.
    EXPECT_NE(info.find("\nPath=" + platform::EncodeTrashInfoPath(path) + "\n"), std::string::npos) << info;
  }
  EXPECT_EQ(ReadStorageTestFile(trash + "/files/report 2024.txt"), "figures");
  EXPECT_EQ(ReadStorageTestFile(trash + "/files/old/notes.txt"), "notes");
}

TEST_F(FileSystemRemoteStorageServiceTest, DeleteWithUndoRefusesVolumeRootsAndReportsFailures) {
  const std::string volume = Path("volume");
  fs::create_directories(volume);
  {
    // Makes the plain folder look like the root of a mounted volume. The inner block limits the
    // table to this one check, so the missing file below is tested without it.
    const TScopedMountTable mounts({{8, 1, "/", "rw", "ext4", "/dev/sda1", "rw"},
                                    {8, 17, volume, "rw", "ext4", "/dev/sdb1", "rw"}});
    EXPECT_EQ(RaisedCode([&] { Service()->DeleteObject(Item(volume, THierarchicalObjectType::htFolder), false); },
                         volume),
              ERROR_NOT_SUPPORTED);
  }
  // The refusal must come before anything is moved.
  EXPECT_TRUE(fs::exists(volume));

  const std::string missing = Path("missing.txt");
  EXPECT_EQ(RaisedCode([&] { Service()->DeleteObject(Item(missing), false); }, missing), ERROR_FILE_NOT_FOUND);
}

TEST_F(FileSystemRemoteStorageServiceTest, DeleteWithoutUndoRemovesForGood) {
  const std::string file = Write("plain.txt", "x");
  const std::string readOnly = Write("read-only.txt", "x");
  // An assertion that ends the test, because the read-only case would prove nothing if the mode
  // had not been changed.
  ASSERT_EQ(::chmod(readOnly.c_str(), 0444), 0);

  for (const std::string& path : {file, readOnly}) {
    SCOPED_TRACE(path);
    Service()->DeleteObject(Item(path), true);
    EXPECT_FALSE(fs::exists(path));
  }
  // Not even the trash folder exists, so neither deletion went by way of the trash.
  EXPECT_FALSE(fs::exists(Path("data/Trash")));

  const std::string missing = Path("missing.txt");
  EXPECT_EQ(RaisedCode([&] { Service()->DeleteObject(Item(missing), true); }, missing), ERROR_FILE_NOT_FOUND);
}

TEST_F(FileSystemRemoteStorageServiceTest, CopiesNeverOverwrite) {
  const std::string source = Write("source.txt", "new");
  const std::string target = Write("target.txt", "old");
  const auto service = Service();

  // The differing contents "new" and "old" show whether the target was touched. The error names
  // the target, not the source.
  EXPECT_EQ(RaisedCode([&] { service->CopyFile(source, target); }, target), ERROR_FILE_EXISTS);
  EXPECT_EQ(ReadStorageTestFile(target), "old");
  // Uploading goes through CopyFile and so meets the same refusal.
  EXPECT_EQ(RaisedCode([&] { service->UploadFile(source, Item(target)); }, target), ERROR_FILE_EXISTS);
  EXPECT_EQ(ReadStorageTestFile(target), "old");

  // A colon in a name makes no URL.
  const std::string colon = Write("notes:draft.txt", "draft");
  // The service sees the absolute path, in which the colon follows several slashes.
  service->CopyFile(colon, Path("copied.txt"));
  EXPECT_EQ(ReadStorageTestFile(Path("copied.txt")), "draft");
  service->DownloadFile(Item(source), Path("downloaded.txt"));
  EXPECT_EQ(ReadStorageTestFile(Path("downloaded.txt")), "new");
  service->UploadFile(source, Item(Path("uploaded.txt")));
  EXPECT_EQ(ReadStorageTestFile(Path("uploaded.txt")), "new");
}

TEST_F(FileSystemRemoteStorageServiceTest, CopiesFromUrlsAreNotSupported) {
  try {
    // The source is refused by its form alone, so the host is never contacted.
    Service()->CopyFile("https://host/dav/a.txt", Path("a.txt"));
    FAIL() << "no exception";
  } catch (const sys::ENotImplemented& error) {
    // The class name in the text comes from ClassName(), the address is the source exactly as
    // passed in.
    EXPECT_STREQ(error.what(), "TFileSystemRemoteStorageService does not support URLs: https://host/dav/a.txt");
  }
  EXPECT_FALSE(fs::exists(Path("a.txt")));
}

TEST_F(FileSystemRemoteStorageServiceTest, CopiesAndTemplateFoldersHandOnTheAccessControlList) {
  if (!platform::UserNameOf(65534)) GTEST_SKIP() << "no user nobody (65534)";
  // Tries an access control entry on a probe file first, because not every file system accepts
  // them; the test is skipped where that fails.
  if (testing::RunTool({"setfacl", "-m", "u:nobody:r", Write("probe", "")}) != 0)
    GTEST_SKIP() << "the temporary folder has no POSIX ACLs";
  // Installed outside the service object, hence the reset to null in the last line of the test.
  InstallFileSecurityTransfer();
  const auto service = Service();

  const std::string source = Write("shared.txt", "content");
  ASSERT_EQ(testing::RunTool({"setfacl", "-m", "u:nobody:r", source}), 0);
  service->CopyFile(source, Path("copy.txt"));
  // The entry was set as "r" and is listed as "r--". Only this entry is looked for, not the whole
  // listing.
  EXPECT_NE(testing::FaclListing(Path("copy.txt")).find("user:nobody:r--"), std::string::npos)
      << testing::FaclListing(Path("copy.txt"));

  const std::string templateFolder = Path("template");
  fs::create_directories(templateFolder);
  ASSERT_EQ(testing::RunTool({"setfacl", "-m", "u:nobody:rwx", templateFolder}), 0);
  // "projects" does not exist yet, so this call creates it together with "2024". The next call
  // finds it in place and adds "plain" without a template.
  service->CreateFolder(Path("projects"), "2024", templateFolder);
  service->CreateFolder(Path("projects"), "plain", "");
  EXPECT_EQ(testing::FaclListing(Path("projects/2024")), testing::FaclListing(templateFolder));
  // The entry on the template is an access entry, not a default one, so folders created later
  // inside "projects" do not inherit it.
  EXPECT_EQ(testing::FaclListing(Path("projects/plain")).find("user:nobody"), std::string::npos);

  SetFileSecurityTransfer(nullptr);
}

TEST_F(FileSystemRemoteStorageServiceTest, CreateFolderMakesTheMissingParents) {
  // Neither "a" nor "b" exists, so one call has to make three levels, two of them from the name.
  Service()->CreateFolder(Path("a"), "b/c", "");
  EXPECT_TRUE(fs::is_directory(Path("a/b/c")));
  // An existing folder is no error.
  EXPECT_NO_THROW(Service()->CreateFolder(Path("a"), "b", ""));
}

TEST_F(FileSystemRemoteStorageServiceTest, ColumnsTheServiceAnswersItself) {
  // Both volumes contain the first item, since "/" covers every absolute path; the second item
  // lies only on "/".
  const TScopedMountTable mounts({{8, 1, "/", "rw", "ext4", "/dev/sda1", "rw"},
                                  {8, 17, "/srv/data", "rw", "ext4", "/dev/sdb1", "rw"}});
  const auto item = New<TFileSystemColumnsTestItem>("/srv/data/docs/a.txt", "/srv/data/docs/");
  const auto atTop = New<TFileSystemColumnsTestItem>("/home/ann/b.txt", "/home/ann/");
  const auto service = Service();
  // Drops the isFinal flag, which the comparisons below do not need; the free space check calls
  // the service directly to see it.
  const auto ask = [&](const std::shared_ptr<IMetaDataFormatter>& object, const TShellColumnId& column) {
    bool isFinal = true;
    return service->GetMetaData(object, column, isFinal);
  };

  EXPECT_EQ(ask(item, TViewTypeHelper::ToMetaData(TViewType::vt_PathDelimiter)), TVariant("/"));
  EXPECT_EQ(ask(item, TViewTypeHelper::ToMetaData(TViewType::vt_DisplayPath)), TVariant("/srv/data/docs/a.txt"));
  EXPECT_EQ(ask(item, TViewTypeHelper::ToMetaData(TViewType::vt_DisplayPathWithoutName)), TVariant("/srv/data/docs/"));
  // The deeper mount point wins over "/", and the answer ends in a slash although the table has
  // none there.
  EXPECT_EQ(ask(item, StorageRootFolderColumn), TVariant("/srv/data/"));
  EXPECT_EQ(ask(atTop, StorageRootFolderColumn), TVariant("/"));

  // Free space changes while the item is shown.
  bool isFinal = true;
  (void)service->GetMetaData(item, TShellColumns::Volume_FreeSpace(), isFinal);
  // The flag started as true, so false can only have been set by the call. The value itself is
  // ignored.
  EXPECT_FALSE(isFinal);
}

TEST_F(FileSystemRemoteStorageServiceTest, RegisteredForItsPrefixesAndHandedOutByEnumerators) {
  // The static initialiser has registered the service before; calling again must do no harm. Build
  // has to follow, as it makes registrations resolvable.
  RegisterFileSystemRemoteStorageService();
  TQelGlobalContainer::Build();

  // A null BasePath means that the base path equals Path unchanged.
  struct TCase {
    const char* Prefix;
    std::string Path;
    const char* BasePath;
  };
  const TCase cases[] = {
      {"file:", fRoot, fRoot.c_str()},
      {"webdav:", "https://host/dav/docs", "/dav/docs"},
      {"vdisk:", Path("disk.vhdx"), nullptr},
  };
  for (const TCase& test : cases) {
    SCOPED_TRACE(test.Prefix);
    // The container hands out the interface; the cast proves which class is behind it and gives
    // access to GetBasePath.
    const auto service = std::dynamic_pointer_cast<TFileSystemRemoteStorageService>(
        TQelGlobalContainer::Resolve<IRemoteStorageService>(test.Prefix, test.Path));
    ASSERT_NE(service, nullptr);
    EXPECT_EQ(service->GetBasePath(), test.BasePath ? std::string(test.BasePath) : test.Path);
  }
  std::shared_ptr<IRemoteStorageService> none;
  // An unregistered prefix is reported by the return value, not by an exception.
  EXPECT_FALSE(TQelGlobalContainer::TryResolve(none, "zip:", fRoot));

  // The enumerator gets a plain path without a prefix and still has to come to this service, based
  // on its own folder.
  const auto enumerator = New<testing::TFakeHierarchicalEnumerator>(Path("docs"), std::vector<testing::TFakeEnumeratorItem>{});
  const auto handedOut = std::dynamic_pointer_cast<TFileSystemRemoteStorageService>(
      enumerator->GetRemoteStorageService());
  ASSERT_NE(handedOut, nullptr);
  EXPECT_EQ(handedOut->GetBasePath(), Path("docs"));
}

}  // namespace
}  // namespace qel

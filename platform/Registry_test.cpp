/*
 * Runs the registry calls against real hive files in a temporary folder that each test gets
 * afresh. The fixture's Set, Get and SubKeys open a key of their own per call, so what one helper
 * writes the next one must find through a new handle. Reports of the registry layer are collected
 * in fReports through the error sink, under a lock because calls may come from several threads.
 * Besides the plain calls the tests cover the 32-bit view, the merged classes, a second process,
 * concurrent writers, corrupt files and folders without write permission.
 */
#include "platform/Registry.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <mutex>
#include <thread>

#include "platform/RegistryLocations.h"
#include "platform/RegistryLog.h"
#include "platform/RegistryTesting.h"

namespace qel::platform {
namespace {

using namespace winerror;
using testing::TScopedRegistryRoot;

class RegistryTest : public ::testing::Test {
 protected:
  // A fatal failure in SetUp keeps GoogleTest from running the test body, so without a temporary
  // folder no test goes on to write.
  void SetUp() override {
    ASSERT_TRUE(fRoot.IsReady());
    SetRegistryErrorSink([this](std::string_view message) {
      const std::lock_guard lock(fReportsLock);
      fReports.emplace_back(message);
    });
  }
  // The sink captures this, so it must be gone before the fixture is destroyed.
  void TearDown() override { SetRegistryErrorSink({}); }

  // ASSERT_EQ returns from this helper only; after a failed Set the test is marked failed but its
  // body goes on.
  static void Set(HKEY root, std::string_view path, std::string_view name, const TRegValue& value,
                  REGSAM view = 0) {
    TRegKey key;
    ASSERT_EQ(RegCreateKeyEx(root, path, KEY_ALL_ACCESS | view, key), ERROR_SUCCESS) << path;
    ASSERT_EQ(RegSetValueEx(key, name, value), ERROR_SUCCESS) << path;
  }
  // The text of the value, or the error number as text.
  static std::string Get(HKEY root, std::string_view path, std::string_view name, REGSAM view = 0) {
    TRegKey key;
    if (const auto error = RegOpenKeyEx(root, path, KEY_READ | view, key))
      return "error " + std::to_string(error);
    TRegValue value;
    if (const auto error = RegQueryValueEx(key, name, value)) return "error " + std::to_string(error);
    return value.AsString();
  }
  // A key that cannot be opened yields an empty list, just like a key without subkeys.
  static std::vector<std::string> SubKeys(HKEY root, std::string_view path, REGSAM view = 0) {
    TRegKey key;
    std::vector<std::string> names;
    if (RegOpenKeyEx(root, path, KEY_READ | view, key) == ERROR_SUCCESS) {
      EXPECT_EQ(RegEnumKeys(key, names), 0u);
    }
    return names;
  }
  std::vector<std::string> Reports() {
    const std::lock_guard lock(fReportsLock);
    return fReports;
  }

  TScopedRegistryRoot fRoot;
  std::mutex fReportsLock;
  std::vector<std::string> fReports;
};

const std::string kMissing = "error " + std::to_string(ERROR_FILE_NOT_FOUND);

TEST_F(RegistryTest, NamesIgnoreCaseAndKeepTheirCase) {
  Set(HKEY_CURRENT_USER, "Software\\Tolvane\\Columns", "Width", TRegValue::FromString("120"));
  // Differs from the first Set in case only, so it must overwrite 120 in the same value. The
  // spelling of the first creation, Tolvane and Width, is what the listings below show.
  Set(HKEY_CURRENT_USER, "SOFTWARE\\TOLVANE\\columns", "WIDTH", TRegValue::FromString("140"));
  EXPECT_EQ(Get(HKEY_CURRENT_USER, "software\\tolvane\\COLUMNS", "width"), "140");
  EXPECT_EQ(SubKeys(HKEY_CURRENT_USER, "software"), std::vector<std::string>{"Tolvane"});
  TRegKey key;
  ASSERT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, "\\Software\\\\Tolvane\\Columns\\", KEY_READ, key),
            ERROR_SUCCESS);
  std::vector<std::string> names;
  ASSERT_EQ(RegEnumValues(key, names), ERROR_SUCCESS);
  EXPECT_EQ(names, std::vector<std::string>{"Width"});
}

TEST_F(RegistryTest, ValuesListInCreationOrderAndKeysSorted) {
  for (const auto* name : {"zeta", "Alpha", "mid", ""})
    Set(HKEY_CURRENT_USER, "Order", name, TRegValue::FromDWord(1));
  for (const auto* name : {"b", "C", "a"})
    Set(HKEY_CURRENT_USER, std::string("Order\\") + name, "", TRegValue::FromDWord(1));
  TRegKey key;
  ASSERT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, "Order", KEY_READ, key), ERROR_SUCCESS);
  std::vector<std::string> names;
  ASSERT_EQ(RegEnumValues(key, names), ERROR_SUCCESS);
  EXPECT_EQ(names, (std::vector<std::string>{"zeta", "Alpha", "mid", ""}));
  // The order ignores case: by character codes C (67) would come before a (97).
  EXPECT_EQ(SubKeys(HKEY_CURRENT_USER, "Order"), (std::vector<std::string>{"a", "b", "C"}));
}

TEST_F(RegistryTest, The32BitViewLivesBelowWow6432Node) {
  struct TCase {
    HKEY Root;
    const char* Path32;
    HKEY RootOf64;
    const char* Path64;
  };
  const std::vector<TCase> cases{
      {HKEY_LOCAL_MACHINE, "SOFTWARE\\X", HKEY_LOCAL_MACHINE, "SOFTWARE\\Wow6432Node\\X"},
      {HKEY_LOCAL_MACHINE, "software\\Y\\Z", HKEY_LOCAL_MACHINE, "SOFTWARE\\Wow6432Node\\Y\\Z"},
      {HKEY_LOCAL_MACHINE, "SOFTWARE\\Wow6432Node\\W", HKEY_LOCAL_MACHINE, "SOFTWARE\\Wow6432Node\\W"},
      {HKEY_LOCAL_MACHINE, "SOFTWARE\\Classes\\.abc", HKEY_LOCAL_MACHINE,
       "SOFTWARE\\Classes\\Wow6432Node\\.abc"},
      {HKEY_LOCAL_MACHINE, "SYSTEM\\Shared", HKEY_LOCAL_MACHINE, "SYSTEM\\Shared"},
      {HKEY_CURRENT_USER, "Software\\Shared", HKEY_CURRENT_USER, "Software\\Shared"},
      {HKEY_CURRENT_USER, "Software\\Classes\\.u", HKEY_CURRENT_USER, "Software\\Classes\\Wow6432Node\\.u"},
      {HKEY_CLASSES_ROOT, ".xyz", HKEY_LOCAL_MACHINE, "SOFTWARE\\Classes\\Wow6432Node\\.xyz"},
  };
  for (const auto& test : cases) {
    // The value's text is the path it was written by, so a mismatch shows where the write landed.
    // For the first row the write to SOFTWARE\X goes to SOFTWARE\Wow6432Node\X, which the 64-bit
    // read then names outright; the SYSTEM and Software\Shared rows use the same path in both
    // views.
    Set(test.Root, test.Path32, "V", TRegValue::FromString(test.Path32), KEY_WOW64_32KEY);
    EXPECT_EQ(Get(test.RootOf64, test.Path64, "V", KEY_WOW64_64KEY), test.Path32) << test.Path32;
    EXPECT_EQ(Get(test.Root, test.Path32, "V", KEY_WOW64_32KEY), test.Path32) << test.Path32;
  }
  // Without a view flag the key is looked up in the 64-bit view, where X was never written.
  EXPECT_EQ(Get(HKEY_LOCAL_MACHINE, "SOFTWARE\\X", "V"), kMissing);
  // A key opened in the 32-bit view keeps its subkeys there.
  TRegKey software;
  ASSERT_EQ(RegOpenKeyEx(HKEY_LOCAL_MACHINE, "SOFTWARE", KEY_READ | KEY_WOW64_32KEY, software),
            ERROR_SUCCESS);
  TRegKey x;
  // No view flag is passed here and X exists only below Wow6432Node, so the open succeeds only if
  // the view comes from the parent key.
  ASSERT_EQ(RegOpenKeyEx(software, "X", KEY_READ, x), ERROR_SUCCESS);
  TRegKey both;
  EXPECT_EQ(RegOpenKeyEx(HKEY_LOCAL_MACHINE, "SOFTWARE", KEY_READ | KEY_WOW64_32KEY | KEY_WOW64_64KEY, both),
            ERROR_INVALID_PARAMETER);
}

TEST_F(RegistryTest, ClassesRootLaysTheUsersClassesOverTheMachines) {
  Set(HKEY_LOCAL_MACHINE, "SOFTWARE\\Classes\\.txt", "", TRegValue::FromString("machine"));
  Set(HKEY_LOCAL_MACHINE, "SOFTWARE\\Classes\\.pdf", "", TRegValue::FromString("machine"));
  Set(HKEY_CURRENT_USER, "Software\\Classes\\.txt", "", TRegValue::FromString("user"));
  Set(HKEY_CURRENT_USER, "Software\\Classes\\.md", "", TRegValue::FromString("user"));
  EXPECT_EQ(Get(HKEY_CLASSES_ROOT, ".TXT", ""), "user");
  EXPECT_EQ(Get(HKEY_CLASSES_ROOT, ".pdf", ""), "machine");
  EXPECT_EQ(SubKeys(HKEY_CLASSES_ROOT, ""), (std::vector<std::string>{".md", ".pdf", ".txt"}));
  // Writes go where the key is; a new key goes to the machine's classes.
  Set(HKEY_CLASSES_ROOT, ".txt", "x", TRegValue::FromString("1"));
  // .txt exists on both sides, and the user's copy comes first in the lookup order, so that one
  // receives the write.
  EXPECT_EQ(Get(HKEY_CURRENT_USER, "Software\\Classes\\.txt", "x"), "1");
  Set(HKEY_CLASSES_ROOT, ".new", "", TRegValue::FromString("2"));
  EXPECT_EQ(Get(HKEY_LOCAL_MACHINE, "SOFTWARE\\Classes\\.new", ""), "2");
}

TEST_F(RegistryTest, UsersHoldDefaultAndTheCurrentUserOnly) {
  const auto sid = RegistryCurrentUserSid();
  Set(HKEY_USERS, sid + "\\Software\\A", "v", TRegValue::FromString("user"));
  EXPECT_EQ(Get(HKEY_CURRENT_USER, "Software\\A", "v"), "user");
  Set(HKEY_USERS, sid + "_Classes\\Directory\\shell\\Tolvane1", "", TRegValue::FromString("menu"));
  EXPECT_EQ(Get(HKEY_CURRENT_USER, "Software\\Classes\\Directory\\shell\\Tolvane1", ""), "menu");
  EXPECT_EQ(Get(HKEY_CLASSES_ROOT, "Directory\\shell\\Tolvane1", ""), "menu");
  Set(HKEY_USERS, ".DEFAULT\\Software\\A", "v", TRegValue::FromString("default"));
  EXPECT_EQ(Get(HKEY_USERS, ".default\\Software\\A", "v"), "default");
  // .DEFAULT now holds the same key and value name, so reading "user" here shows that the two
  // hives are separate.
  EXPECT_EQ(Get(HKEY_CURRENT_USER, "Software\\A", "v"), "user");

  EXPECT_EQ(SubKeys(HKEY_USERS, ""), (std::vector<std::string>{".DEFAULT", sid, sid + "_Classes"}));
  TRegKey key;
  // For a user who has no hive here, opening finds nothing while creating is denied, as there is
  // no place to put the key.
  EXPECT_EQ(RegOpenKeyEx(HKEY_USERS, "S-1-5-21-1-2-3-1001\\Software", KEY_READ, key), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(RegCreateKeyEx(HKEY_USERS, "S-1-5-21-1-2-3-1001\\Software", KEY_ALL_ACCESS, key),
            ERROR_ACCESS_DENIED);
  ASSERT_EQ(RegOpenKeyEx(HKEY_USERS, "", KEY_ALL_ACCESS, key), ERROR_SUCCESS);
  EXPECT_EQ(RegSetValueEx(key, "x", TRegValue::FromDWord(1)), ERROR_ACCESS_DENIED);
  EXPECT_EQ(RegDeleteTree(key, sid), ERROR_ACCESS_DENIED);
}

TEST_F(RegistryTest, KeysAnswerAsWindowsHandlesDo) {
  Set(HKEY_CURRENT_USER, "Software\\H", "v", TRegValue::FromDWord(7));
  TRegKey readOnly;
  ASSERT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, "Software\\H", KEY_READ, readOnly), ERROR_SUCCESS);
  // The rights asked for at opening stay with the handle: a KEY_READ key refuses writes although
  // the user may write the hive.
  EXPECT_EQ(RegSetValueEx(readOnly, "v", TRegValue::FromDWord(8)), ERROR_ACCESS_DENIED);
  EXPECT_EQ(RegDeleteValue(readOnly, "v"), ERROR_ACCESS_DENIED);
  TRegKey child;
  EXPECT_EQ(RegCreateKeyEx(readOnly, "Child", KEY_ALL_ACCESS, child), ERROR_ACCESS_DENIED);

  TRegKey writable;
  ASSERT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, "Software\\H", KEY_ALL_ACCESS, writable), ERROR_SUCCESS);
  bool created = false;
  ASSERT_EQ(RegCreateKeyEx(writable, "Child\\Grandchild", KEY_ALL_ACCESS, child, &created), ERROR_SUCCESS);
  EXPECT_TRUE(created);
  // created still holds true from the call before, so the check also shows that the call stores
  // false for a key found by another spelling.
  ASSERT_EQ(RegCreateKeyEx(writable, "child\\GRANDCHILD", KEY_ALL_ACCESS, child, &created), ERROR_SUCCESS);
  EXPECT_FALSE(created);
  EXPECT_EQ(RegDeleteValue(writable, "missing"), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(RegSetValueEx(writable, "bad\nname", TRegValue::FromDWord(1)), ERROR_INVALID_PARAMETER);
  TRegKey badName;
  EXPECT_EQ(RegCreateKeyEx(writable, "bad\nname", KEY_ALL_ACCESS, badName), ERROR_INVALID_PARAMETER);
  // An empty path would name the open key itself, and RegDeleteTree refuses that.
  EXPECT_EQ(RegDeleteTree(writable, ""), ERROR_INVALID_PARAMETER);

  ASSERT_EQ(RegDeleteTree(writable, "Child"), ERROR_SUCCESS);
  // child stands for Child\Grandchild, which went with the tree; its handle reports the deletion
  // instead of bringing the key back.
  EXPECT_EQ(RegSetValueEx(child, "x", TRegValue::FromDWord(1)), ERROR_KEY_DELETED);
  EXPECT_EQ(RegDeleteTree(writable, "Child"), ERROR_FILE_NOT_FOUND);

  TRegKey closed;
  TRegValue value;
  // A default-constructed TRegKey was never opened, and HKEY{0x1234} is none of the four roots;
  // both count as invalid handles.
  EXPECT_EQ(RegQueryValueEx(closed, "v", value), ERROR_INVALID_HANDLE);
  EXPECT_EQ(RegOpenKeyEx(HKEY{0x1234}, "Software", KEY_READ, closed), ERROR_INVALID_HANDLE);
}

TEST_F(RegistryTest, HiveFilesAreRegeditTextWrittenWhole) {
  Set(HKEY_CURRENT_USER, "Software\\QEL Software\\Tolvane", "Name", TRegValue::FromString("x"));
  const auto text = TScopedRegistryRoot::ReadFile(fRoot.UserHive());
  EXPECT_TRUE(text.starts_with("REGEDIT4\n")) << text;
  EXPECT_NE(text.find("[HKEY_CURRENT_USER\\Software\\QEL Software\\Tolvane]\n\"Name\"=\"x\"\n"),
            std::string::npos);
  // Nothing but the hive and its lock file stays behind.
  std::vector<std::string> files;
  for (const auto& entry :
       std::filesystem::directory_iterator(std::filesystem::path(fRoot.UserHive()).parent_path()))
    files.push_back(entry.path().filename().string());
  std::ranges::sort(files);
  EXPECT_EQ(files, (std::vector<std::string>{"HKEY_CURRENT_USER.reg", "HKEY_CURRENT_USER.reg.lock"}));
}

TEST_F(RegistryTest, AnotherProcessSeesWhatOneWrote) {
  Set(HKEY_CURRENT_USER, "Software\\Shared", "Counter", TRegValue::FromString("parent"));
  // Reading before the fork makes the check after it stricter: a parent answering from the hive it
  // had already read would still say "parent".
  EXPECT_EQ(Get(HKEY_CURRENT_USER, "Software\\Shared", "Counter"), "parent");
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  // The child reports by exit status alone, as an assertion failing there would change only its
  // own copy of GoogleTest's state. _exit stops it before the fixture's destructor, which would
  // delete the folder the parent still uses.
  if (child == 0) {
    TRegKey key;
    const bool written = RegOpenKeyEx(HKEY_CURRENT_USER, "Software\\Shared", KEY_ALL_ACCESS, key) == 0 &&
                         RegSetValueEx(key, "Counter", TRegValue::FromString("child")) == 0 &&
                         RegSetValueEx(key, "New", TRegValue::FromDWord(5)) == 0;
    ::_exit(written ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_EQ(Get(HKEY_CURRENT_USER, "Software\\Shared", "Counter"), "child");
  // A write of this process after the other's keeps the other's values.
  Set(HKEY_CURRENT_USER, "Software\\Shared", "Mine", TRegValue::FromDWord(1));
  TRegKey key;
  ASSERT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, "Software\\Shared", KEY_READ, key), ERROR_SUCCESS);
  std::vector<std::string> names;
  ASSERT_EQ(RegEnumValues(key, names), ERROR_SUCCESS);
  // Counter keeps its place although the child overwrote it; New came from the child, Mine last
  // from the parent.
  EXPECT_EQ(names, (std::vector<std::string>{"Counter", "New", "Mine"}));
}

TEST_F(RegistryTest, ThreadsWritingAtOnceLoseNothing) {
  std::vector<std::thread> threads;
  // Four threads times ten names gives 40 distinct values; a write based on an outdated copy of
  // the hive would drop another thread's value and leave fewer.
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([t] {
      for (int i = 0; i < 10; ++i)
        Set(HKEY_CURRENT_USER, "Software\\Busy", "v" + std::to_string(t) + "_" + std::to_string(i),
            TRegValue::FromDWord(static_cast<std::uint32_t>(i)));
    });
  for (auto& thread : threads) thread.join();
  TRegKey key;
  ASSERT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, "Software\\Busy", KEY_READ, key), ERROR_SUCCESS);
  std::vector<std::string> names;
  ASSERT_EQ(RegEnumValues(key, names), ERROR_SUCCESS);
  EXPECT_EQ(names.size(), 40u);
}

TEST_F(RegistryTest, ACorruptFileIsKeptAsideNeverOverwritten) {
  const std::string garbage = "REGEDIT4\n[HKEY_CURRENT_USER\\Software]\n\"broken\n";
  TScopedRegistryRoot::WriteFile(fRoot.UserHive(), garbage);
  EXPECT_EQ(Get(HKEY_CURRENT_USER, "Software", "broken"), kMissing);
  EXPECT_EQ(TScopedRegistryRoot::ReadFile(fRoot.UserHive() + ".corrupt"), garbage);
  ASSERT_EQ(Reports().size(), 1u);
  EXPECT_NE(Reports()[0].find("line 3"), std::string::npos) << Reports()[0];
  EXPECT_NE(Reports()[0].find(".corrupt"), std::string::npos) << Reports()[0];

  // The hive starts empty and takes new values; an earlier copy is never replaced.
  Set(HKEY_CURRENT_USER, "Software", "fresh", TRegValue::FromString("1"));
  EXPECT_EQ(Get(HKEY_CURRENT_USER, "Software", "fresh"), "1");
  TScopedRegistryRoot::WriteFile(fRoot.UserHive(), "not a hive");
  EXPECT_EQ(Get(HKEY_CURRENT_USER, "Software", "fresh"), kMissing);
  EXPECT_EQ(TScopedRegistryRoot::ReadFile(fRoot.UserHive() + ".corrupt"), garbage);
  EXPECT_EQ(TScopedRegistryRoot::ReadFile(fRoot.UserHive() + ".corrupt.2"), "not a hive");
}

TEST_F(RegistryTest, TheMachineHiveNeedsWriteAccessToItsFolderAsUser) {
  if (!TScopedRegistryRoot::ModeBitsApply()) GTEST_SKIP() << "the superuser ignores mode bits";
  Set(HKEY_LOCAL_MACHINE, "SOFTWARE\\Vendor", "v", TRegValue::FromString("1"));
  // Mode 0555 takes away write permission on the folder, so no file can be created or renamed in
  // it; the hive file itself keeps its own mode. If a later assertion ends the test early,
  // TScopedRegistryRoot adds the rights back before deleting.
  ASSERT_EQ(::chmod(fRoot.MachineFolder().c_str(), 0555), 0);
  TRegKey key;
  EXPECT_EQ(RegCreateKeyEx(HKEY_LOCAL_MACHINE, "SOFTWARE\\Other", KEY_ALL_ACCESS, key), ERROR_ACCESS_DENIED);
  EXPECT_EQ(RegOpenKeyEx(HKEY_LOCAL_MACHINE, "SOFTWARE\\Vendor", KEY_WRITE, key), ERROR_ACCESS_DENIED);
  ASSERT_EQ(RegOpenKeyEx(HKEY_LOCAL_MACHINE, "SOFTWARE\\Vendor", KEY_READ, key), ERROR_SUCCESS);
  EXPECT_EQ(Get(HKEY_LOCAL_MACHINE, "SOFTWARE\\Vendor", "v"), "1");
  // A reader who cannot move a corrupt file aside sees an empty hive; the
  // next writer keeps the file before writing.
  ASSERT_EQ(::chmod(fRoot.MachineFolder().c_str(), 0755), 0);
  TScopedRegistryRoot::WriteFile(fRoot.MachineHive(), "garbage");
  ASSERT_EQ(::chmod(fRoot.MachineFolder().c_str(), 0555), 0);
  EXPECT_EQ(Get(HKEY_LOCAL_MACHINE, "SOFTWARE\\Vendor", "v"), kMissing);
  ASSERT_EQ(Reports().size(), 1u);
  EXPECT_NE(Reports()[0].find("could not be kept aside"), std::string::npos) << Reports()[0];
  EXPECT_EQ(TScopedRegistryRoot::ReadFile(fRoot.MachineHive()), "garbage");
  ASSERT_EQ(::chmod(fRoot.MachineFolder().c_str(), 0755), 0);
  // This write first moves the unreadable file to .corrupt, now that the folder allows it, and
  // only then stores the new hive.
  Set(HKEY_LOCAL_MACHINE, "SOFTWARE\\Other", "v", TRegValue::FromString("2"));
  EXPECT_EQ(TScopedRegistryRoot::ReadFile(fRoot.MachineHive() + ".corrupt"), "garbage");
  EXPECT_EQ(Get(HKEY_LOCAL_MACHINE, "SOFTWARE\\Other", "v"), "2");
}

TEST_F(RegistryTest, OnlyThisComputersRegistryConnects) {
  EXPECT_EQ(RegConnectRegistry(""), ERROR_SUCCESS);
  EXPECT_EQ(RegConnectRegistry("localhost"), ERROR_SUCCESS);
  char host[256] = {};
  // One byte less than the buffer is offered, so the last zero stays and the name is terminated
  // even if cut.
  ASSERT_EQ(::gethostname(host, sizeof host - 1), 0);
  EXPECT_EQ(RegConnectRegistry(std::string("\\\\") + host), ERROR_SUCCESS);
  // The .invalid ending is reserved and never names a real host, so the result does not hang on
  // the network.
  EXPECT_EQ(RegConnectRegistry("\\\\fileserver.invalid"), ERROR_BAD_NETPATH);
}

}  // namespace
}  // namespace qel::platform

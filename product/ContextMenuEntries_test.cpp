/*
 * Tests the context-menu entries against a scoped registry root that the fixture holds for each
 * test. A recorder fills TContextMenuEntryCalls with callbacks that write, read and delete keys
 * through TRegUtils and note each call, so a test can check both what the registry contains and
 * how often it was asked. The cache under test outlives a single test, so the fixture empties it
 * before and after each one.
 */
#include "product/ContextMenuEntries.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/registry/RegUtils.h"
#include "platform/RegistryLocations.h"
#include "platform/RegistryTesting.h"

namespace tolvane {
namespace {

using qel::HKEY_CURRENT_USER;
using qel::TRegUtils;

// The verbs as the options' Explorer verbs keep them: below each key a
// subkey named by the verb with the caption as default value and a
// "command" subkey; every call counted.
class TRecordingContextMenuVerbs {
 public:
  // The callbacks capture this, so the recorder must neither move nor end before the returned
  // struct does.
  TContextMenuEntryCalls Calls() {
    TContextMenuEntryCalls calls;
    calls.CurrentUserSid = [this] { return Sid; };
    calls.MenuItemRegistered = [this](TVZContextMenuEntry key, const std::string& classicKey, qel::HKEY root) {
      ++Reads;
      ReadKeys.push_back(classicKey);
      // Judged by a caption that is not empty, not by whether the key exists.
      return !TRegUtils::GetKeyString(classicKey + std::string(ContextMenuEntryCommandName(key)) + "\\", root).empty();
    };
    calls.RegisterExplorerMenuItem = [this](bool active, TVZContextMenuEntry key, const TContextMenuKeyProvider& keys,
                                            qel::HKEY root) {
      ++Writes;
      const std::string name(ContextMenuEntryCommandName(key));
      for (const auto& classicKey : keys()) {
        WrittenKeys.push_back(classicKey);
        // The deletion serves both cases: a switched-off entry is finished after it, a switched-on
        // one is written afresh without leftovers.
        TRegUtils::DeleteHive(classicKey + name, root);
        if (!active) continue;
        TRegUtils::SetKeyString(classicKey + name + "\\", "caption", root);
        TRegUtils::SetKeyString(classicKey + name + "\\command\\", "tolvane \"%1\"", root);
      }
    };
    calls.RemoveExplorerContextMenuEntries = [this](const std::vector<std::string>& keys, std::string_view name,
                                                    qel::HKEY root) {
      RemovedNames.emplace_back(name);
      for (const auto& classicKey : keys) TRegUtils::DeleteHive(classicKey + std::string(name), root);
    };
    return calls;
  }

  // Starts as the SID the platform reports, so that keys written below HKEY_USERS also appear in
  // the HKEY_CURRENT_USER view. One test changes it on purpose.
  std::string Sid = qel::platform::RegistryCurrentUserSid();
  int Reads = 0;
  int Writes = 0;
  std::vector<std::string> ReadKeys;
  std::vector<std::string> WrittenKeys;
  std::vector<std::string> RemovedNames;
};

// The user's class hive as HKEY_CURRENT_USER shows it.
bool UserClassesVerbExists(std::string_view shellKey, std::string_view name) {
  // Reads through the other root than the one written to, so a true answer also proves that the
  // SID part of the path was right.
  return TRegUtils::GetKeyExists("Software\\Classes\\" + std::string(shellKey) + "\\" + std::string(name),
                                 HKEY_CURRENT_USER);
}

class ContextMenuEntriesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A fatal failure in SetUp makes GoogleTest skip the test body, so no test writes keys without
    // its scoped root.
    ASSERT_TRUE(fRegistry.IsReady());
    ClearContextMenuEntryCaches();
  }
  void TearDown() override { ClearContextMenuEntryCaches(); }

  qel::platform::testing::TScopedRegistryRoot fRegistry;
  TRecordingContextMenuVerbs fVerbs;
  // Initialised from fVerbs, so it has to stay declared after it: members are initialised in
  // declaration order.
  TContextMenuEntryCalls fCalls = fVerbs.Calls();
};

TEST_F(ContextMenuEntriesTest, EntriesLiveInTheUsersClassHive) {
  EXPECT_EQ(
      ContextMenuEntryKeys("S-1-22-1-1000"),
      (std::vector<std::string>{"S-1-22-1-1000_Classes\\Directory\\shell\\", "S-1-22-1-1000_Classes\\Drive\\shell\\",
                                "S-1-22-1-1000_Classes\\Directory\\Background\\shell\\"}));
  EXPECT_EQ(ContextMenuEntryCommandName(TVZContextMenuEntry::vzcm_start), "Tolvane1");
  EXPECT_EQ(ContextMenuEntryCommandName(TVZContextMenuEntry::vzcm_search), "Tolvane2");

  SetContextMenuEntry(true, TVZContextMenuEntry::vzcm_search, fCalls);
  EXPECT_EQ(fVerbs.WrittenKeys, ContextMenuEntryKeys(fVerbs.Sid));
  for (const char* shellKey : {"Directory\\shell", "Drive\\shell", "Directory\\Background\\shell"}) {
    EXPECT_TRUE(UserClassesVerbExists(shellKey, "Tolvane2")) << shellKey;
    EXPECT_FALSE(UserClassesVerbExists(shellKey, "Tolvane1")) << shellKey;
  }
}

TEST_F(ContextMenuEntriesTest, HasContextMenuEntryAsksOnceUntilTheEntryIsSwitched) {
  EXPECT_FALSE(HasContextMenuEntry(TVZContextMenuEntry::vzcm_start, fCalls));
  EXPECT_FALSE(HasContextMenuEntry(TVZContextMenuEntry::vzcm_start, fCalls));
  EXPECT_EQ(fVerbs.Reads, 1);
  EXPECT_EQ(fVerbs.ReadKeys, std::vector<std::string>{ContextMenuEntryKeys(fVerbs.Sid).front()});

  // Written behind the cache's back: the kept answer stands.
  TRegUtils::SetKeyString("Software\\Classes\\Directory\\shell\\Tolvane1\\", "caption", HKEY_CURRENT_USER);
  EXPECT_FALSE(HasContextMenuEntry(TVZContextMenuEntry::vzcm_start, fCalls));
  EXPECT_EQ(fVerbs.Reads, 1);

  // Each entry keeps its own answer.
  EXPECT_FALSE(HasContextMenuEntry(TVZContextMenuEntry::vzcm_search, fCalls));
  EXPECT_EQ(fVerbs.Reads, 2);

  SetContextMenuEntry(true, TVZContextMenuEntry::vzcm_search, fCalls);
  EXPECT_TRUE(HasContextMenuEntry(TVZContextMenuEntry::vzcm_search, fCalls));
  EXPECT_FALSE(HasContextMenuEntry(TVZContextMenuEntry::vzcm_start, fCalls));
  // Only vzcm_search was read again, taking the count from 2 to 3. vzcm_start still answers false
  // from its slot although its key exists by now.
  EXPECT_EQ(fVerbs.Reads, 3);

  SetContextMenuEntry(false, TVZContextMenuEntry::vzcm_search, fCalls);
  EXPECT_FALSE(HasContextMenuEntry(TVZContextMenuEntry::vzcm_search, fCalls));
  EXPECT_EQ(fVerbs.Reads, 4);
  EXPECT_FALSE(UserClassesVerbExists("Drive\\shell", "Tolvane2"));

  ClearContextMenuEntryCaches();
  // With the slots emptied, the key written directly above is found at last; this is the fifth
  // read.
  EXPECT_TRUE(HasContextMenuEntry(TVZContextMenuEntry::vzcm_start, fCalls));
  // The value 7 is refused before the cache and the callback are reached, so the count stays at 5.
  EXPECT_FALSE(HasContextMenuEntry(static_cast<TVZContextMenuEntry>(7), fCalls));
  EXPECT_EQ(fVerbs.Reads, 5);
}

TEST_F(ContextMenuEntriesTest, KeysAreBuiltWithTheSidOfTheMomentTheyAreAskedFor) {
  fCalls.RegisterExplorerMenuItem = [this](bool, TVZContextMenuEntry, const TContextMenuKeyProvider& keys, qel::HKEY) {
    // The SID changes after SetContextMenuEntry was entered but before the keys are asked for. A
    // provider that had taken the SID early would deliver the old paths.
    fVerbs.Sid = "S-1-22-1-4242";
    fVerbs.WrittenKeys = keys();
  };
  SetContextMenuEntry(true, TVZContextMenuEntry::vzcm_start, fCalls);
  EXPECT_EQ(fVerbs.WrittenKeys, ContextMenuEntryKeys("S-1-22-1-4242"));
}

TEST_F(ContextMenuEntriesTest, UninstallRemovesBothEntriesAndNothingElse) {
  SetContextMenuEntry(true, TVZContextMenuEntry::vzcm_start, fCalls);
  SetContextMenuEntry(true, TVZContextMenuEntry::vzcm_search, fCalls);
  // A verb of another name under the same parent key, which the clean-up has to leave alone.
  TRegUtils::SetKeyString("Software\\Classes\\Directory\\shell\\Other\\", "other", HKEY_CURRENT_USER);

  ProcessUninstall(fCalls);
  EXPECT_EQ(fVerbs.RemovedNames, (std::vector<std::string>{"Tolvane1", "Tolvane2"}));
  for (const char* shellKey : {"Directory\\shell", "Drive\\shell", "Directory\\Background\\shell"})
    for (const char* name : {"Tolvane1", "Tolvane2"}) EXPECT_FALSE(UserClassesVerbExists(shellKey, name)) << shellKey;
  EXPECT_TRUE(UserClassesVerbExists("Directory\\shell", "Other"));
}

}  // namespace
}  // namespace tolvane

/*
 * Checks which registry root the settings read and write, and when index server values count as
 * stored. The fixture gives each of its tests a temporary registry and its own command line, and
 * the helper functions seed or inspect one root directly, without passing through the settings
 * class. What a machine setter does depends on the state of the machine key, so a test creates or
 * locks that key before it calls the setter. The storage rules are tested on plain input structs,
 * and the last test shows how such a struct is gathered from the registry and the switches.
 */
#include "product/RegistryBackedSettings.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <optional>
#include <string>
#include <vector>

#include "core/logging/LoggingTesting.h"
#include "core/registry/RegUtils.h"
#include "platform/RegistryLocations.h"
#include "platform/RegistryTesting.h"

namespace tolvane {
namespace {

using qel::HKEY;
using qel::HKEY_CURRENT_USER;
using qel::HKEY_LOCAL_MACHINE;
using qel::TRegUtils;

// Written out here rather than taken from the settings class, so the tests fail if that class uses
// a different key.
constexpr std::string_view kRegBackedTestKey = "Software\\QEL Software\\Tolvane";

// "Installed" gives "Software\QEL Software\Tolvane\Installed". The root is not part of the path,
// so the same path serves the machine and the user.
std::string RegBackedTestPath(std::string_view valueName) {
  return std::string(kRegBackedTestKey) + "\\" + std::string(valueName);
}

// A value of the program's key, nullopt when it does not exist.
std::optional<std::string> RegBackedStored(std::string_view valueName, HKEY root) {
  // Existence is asked first so that a stored empty string and a missing value stay
  // distinguishable; several tests depend on that difference.
  if (!TRegUtils::GetKeyExists(RegBackedTestPath(valueName), root)) return std::nullopt;
  return TRegUtils::GetKeyString(RegBackedTestPath(valueName), root);
}

// nullopt writes nothing, while an empty string is written as a value. Nothing is deleted here, so
// a value stored earlier under the same name would survive a nullopt.
void RegBackedStore(std::string_view valueName, const std::optional<std::string>& value, HKEY root) {
  if (value) TRegUtils::SetKeyString(RegBackedTestPath(valueName), *value, root);
}

class RegistryBackedSettingsTest : public ::testing::Test {
 protected:
  // A fatal failure here keeps the test body from running, so no test works on a registry that is
  // not set up.
  void SetUp() override { ASSERT_TRUE(fRegistry.IsReady()); }

  // The machine key exists, so it opens for writing (the temporary machine
  // folder belongs to the tests).
  static void CreateMachineKey() { TRegUtils::SetKeyString(RegBackedTestPath("Installed"), "1", HKEY_LOCAL_MACHINE); }
  // The machine key exists but its hive is read-only.
  void LockMachineKey() {
    // The key must be written before the modes change, because the hive no longer accepts it
    // afterwards.
    CreateMachineKey();
    // Mode 0444 stops writes into the hive file itself, and 0555 on the folder stops a replacement
    // file from being created or renamed over it. Both are needed to keep the content fixed.
    ASSERT_EQ(::chmod(fRegistry.MachineHive().c_str(), 0444), 0);
    ASSERT_EQ(::chmod(fRegistry.MachineFolder().c_str(), 0555), 0);
  }

  // GoogleTest builds a new fixture object for each test, so values stored by one test do not
  // reach the next.
  qel::platform::testing::TScopedRegistryRoot fRegistry;
  // Some settings look at command line switches, so the arguments are set here and do not depend
  // on how the test program was started.
  qel::testing::TScopedArguments fArguments{{}};
};

TEST_F(RegistryBackedSettingsTest, MachineWritesNeedAWritableMachineKey) {
  // No key at all: nothing opens for writing, and the setters change nothing.
  EXPECT_FALSE(TRegistryBackedSettings::MachineKeyWritable());
  // The same three calls are repeated below once the key exists, so the key is the only thing that
  // differs between the two halves.
  TRegistryBackedSettings::SetDefaultIndexServerName("corehold");
  TRegistryBackedSettings::SetDefaultIndexServerPort(8080);
  TRegistryBackedSettings::SetIndexServerAllowInsecureCertificates(true);
  // An empty hive shows that the setters did not create the missing key on their own.
  EXPECT_EQ(fRegistry.ReadFile(fRegistry.MachineHive()), "");
  EXPECT_EQ(TRegistryBackedSettings::DefaultIndexServerName(), "");
  // 5149 is the port reported when nothing is stored; the name is then empty and the certificate
  // flag false.
  EXPECT_EQ(TRegistryBackedSettings::DefaultIndexServerPort(), 5149);
  EXPECT_FALSE(TRegistryBackedSettings::IndexServerAllowInsecureCertificates());

  CreateMachineKey();
  EXPECT_TRUE(TRegistryBackedSettings::MachineKeyWritable());
  TRegistryBackedSettings::SetDefaultIndexServerName("corehold");
  TRegistryBackedSettings::SetDefaultIndexServerPort(8080);
  TRegistryBackedSettings::SetIndexServerAllowInsecureCertificates(true);
  // Read back directly, which also checks the value names. The certificate flag is stored as the
  // number 1 under IndexServerAcceptAnyCertificate, a name that differs from that of its setter.
  EXPECT_EQ(TRegUtils::GetKeyString(RegBackedTestPath("DefaultIndexServerName"), HKEY_LOCAL_MACHINE), "corehold");
  EXPECT_EQ(TRegUtils::GetKeyValue(RegBackedTestPath("DefaultIndexServerPort"), 0, HKEY_LOCAL_MACHINE), 8080);
  EXPECT_EQ(TRegUtils::GetKeyValue(RegBackedTestPath("IndexServerAcceptAnyCertificate"), 0, HKEY_LOCAL_MACHINE), 1);
  EXPECT_EQ(TRegistryBackedSettings::DefaultIndexServerName(), "corehold");
  EXPECT_EQ(TRegistryBackedSettings::DefaultIndexServerPort(), 8080);
  EXPECT_TRUE(TRegistryBackedSettings::IndexServerAllowInsecureCertificates());
  // Per-user values are never read for these.
  TRegUtils::SetKeyString(RegBackedTestPath("DefaultIndexServerName"), "mine", HKEY_CURRENT_USER);
  EXPECT_EQ(TRegistryBackedSettings::DefaultIndexServerName(), "corehold");
}

TEST_F(RegistryBackedSettingsTest, AReadOnlyMachineHiveStaysUnchanged) {
  if (!qel::platform::testing::TScopedRegistryRoot::ModeBitsApply()) GTEST_SKIP() << "the superuser ignores mode bits";
  // The values go in before the lock. 7000 differs from the fallback 5149 and from the 8080 tried
  // below, so the later check tells a kept port from a defaulted or an overwritten one.
  TRegUtils::SetKeyValue(RegBackedTestPath("DefaultIndexServerPort"), 7000, HKEY_LOCAL_MACHINE);
  TRegUtils::SetKeyString(RegBackedTestPath("IndexServerCertificateThumbprint"), "AB12", HKEY_LOCAL_MACHINE);
  LockMachineKey();
  // Comparing the whole file also catches a change to a value that this test does not ask for by
  // name.
  const std::string before = fRegistry.ReadFile(fRegistry.MachineHive());
  EXPECT_FALSE(TRegistryBackedSettings::MachineKeyWritable());
  TRegistryBackedSettings::SetDefaultIndexServerPort(8080);
  TRegistryBackedSettings::SetDefaultIndexServerName("corehold");
  // A machine thumbprint that cannot be overwritten is not moved to the user either.
  EXPECT_FALSE(TRegistryBackedSettings::SetIndexServerCertificateThumbprint("CD34"));
  EXPECT_EQ(fRegistry.ReadFile(fRegistry.MachineHive()), before);
  EXPECT_EQ(TRegistryBackedSettings::DefaultIndexServerPort(), 7000);
  EXPECT_EQ(RegBackedStored("IndexServerCertificateThumbprint", HKEY_CURRENT_USER), std::nullopt);
  // The SharePoint path falls back to the user.
  TRegistryBackedSettings::SetSharepointDefaultPath("https://corp/sites/a");
  EXPECT_EQ(RegBackedStored("SharepointDefaultPath", HKEY_CURRENT_USER), "https://corp/sites/a");
  // Compared again because the SharePoint setter ran after the first comparison.
  EXPECT_EQ(fRegistry.ReadFile(fRegistry.MachineHive()), before);
}

// nullopt means the value is not created, "" that it exists but is empty. The rows expect both to
// be passed over in the same way.
struct TThumbprintReadCase {
  std::optional<std::string> Machine;
  std::optional<std::string> User;
  std::string Expected;
};

// The machine value wins if it is not empty, then the user's, and with neither the answer is
// "acceptfirst". The word "none" is matched in any case and read as an empty thumbprint. For
// machine "" and user "none", the empty machine value is skipped and the user's choice gives "".
TEST_F(RegistryBackedSettingsTest, ThumbprintReadsMachineThenUserWithNoneAsEmpty) {
  const std::vector<TThumbprintReadCase> cases = {
      {std::nullopt, std::nullopt, "acceptfirst"},
      {"", "", "acceptfirst"},
      {"NONE", std::nullopt, ""},
      {"NONE", "CD34", ""},  // a machine "none" is a choice, not a missing value
      {"", "none", ""},
      {std::nullopt, "None", ""},
      {"AB12", "CD34", "AB12"},
      {std::nullopt, "CD34", "CD34"},
      {"", "acceptfirst", "acceptfirst"},
  };
  for (const auto& test : cases) {
    // Each case needs its own registry, because RegBackedStore leaves old values in place for
    // nullopt. It is dropped at the end of the iteration.
    const qel::platform::testing::TScopedRegistryRoot registry;
    RegBackedStore("IndexServerCertificateThumbprint", test.Machine, HKEY_LOCAL_MACHINE);
    RegBackedStore("IndexServerCertificateThumbprint", test.User, HKEY_CURRENT_USER);
    EXPECT_EQ(TRegistryBackedSettings::IndexServerCertificateThumbprint(), test.Expected)
        << "machine " << test.Machine.value_or("(none)") << ", user " << test.User.value_or("(none)");
  }
}

TEST_F(RegistryBackedSettingsTest, ThumbprintWritesTheMachineValueOnlyWhereOneIsSet) {
  // No machine value: the user's value is written and the change is announced.
  CreateMachineKey();
  // The machine key is writable at this point, so it is the missing machine value, not a lack of
  // access, that sends the write to the user.
  EXPECT_TRUE(TRegistryBackedSettings::SetIndexServerCertificateThumbprint("CD34"));
  EXPECT_EQ(RegBackedStored("IndexServerCertificateThumbprint", HKEY_CURRENT_USER), "CD34");
  EXPECT_EQ(RegBackedStored("IndexServerCertificateThumbprint", HKEY_LOCAL_MACHINE), std::nullopt);
  EXPECT_EQ(TRegistryBackedSettings::IndexServerCertificateThumbprint(), "CD34");

  // A machine value is overwritten in place; the user's stays as it was.
  TRegUtils::SetKeyString(RegBackedTestPath("IndexServerCertificateThumbprint"), "AB12", HKEY_LOCAL_MACHINE);
  // False although the write succeeds: true is returned where the user's value was written, so the
  // result must not be read as success or failure.
  EXPECT_FALSE(TRegistryBackedSettings::SetIndexServerCertificateThumbprint("EF56"));
  EXPECT_EQ(RegBackedStored("IndexServerCertificateThumbprint", HKEY_LOCAL_MACHINE), "EF56");
  EXPECT_EQ(RegBackedStored("IndexServerCertificateThumbprint", HKEY_CURRENT_USER), "CD34");
}

// User comes before Machine here, in the order of reading; TThumbprintReadCase has them the other
// way round.
struct TSharepointReadCase {
  std::vector<std::string> Arguments;
  std::optional<std::string> User;
  std::optional<std::string> Machine;
  std::string Expected;
};

TEST_F(RegistryBackedSettingsTest, SharepointPathReadsSwitchThenUserThenMachine) {
  const std::vector<TSharepointReadCase> cases = {
      {{"/SharepointDefault", "https://switch/site"},
       "https://user/site",
       "https://machine/site",
       "https://switch/site"},
      {{"-sharepointdefault", "https://switch/site"}, std::nullopt, "https://machine/site", "https://switch/site"},
      {{}, "https://user/site", "https://machine/site", "https://user/site"},
      {{"/SharepointDefault"}, "", "https://machine/site", "https://machine/site"},
      {{}, std::nullopt, std::nullopt, ""},
  };
  for (const auto& test : cases) {
    const qel::platform::testing::TScopedRegistryRoot registry;
    // Replaces the fixture's arguments for this one case; the registry and the arguments both end
    // with the iteration.
    const qel::testing::TScopedArguments arguments(test.Arguments);
    RegBackedStore("SharepointDefaultPath", test.User, HKEY_CURRENT_USER);
    RegBackedStore("SharepointDefaultPath", test.Machine, HKEY_LOCAL_MACHINE);
    EXPECT_EQ(TRegistryBackedSettings::SharepointDefaultPath(), test.Expected) << test.Expected;
  }
}

TEST_F(RegistryBackedSettingsTest, SharepointPathGoesToTheMachineAndReplacesTheUsersOwn) {
  // The user's value is stored first so that its removal can be seen.
  TRegUtils::SetKeyString(RegBackedTestPath("SharepointDefaultPath"), "https://user/site", HKEY_CURRENT_USER);
  CreateMachineKey();
  // Since the user's value is read before the machine's, one left behind would hide the path just
  // written. The setter therefore deletes it once the machine takes the new path.
  TRegistryBackedSettings::SetSharepointDefaultPath("https://machine/site");
  EXPECT_EQ(RegBackedStored("SharepointDefaultPath", HKEY_LOCAL_MACHINE), "https://machine/site");
  EXPECT_EQ(RegBackedStored("SharepointDefaultPath", HKEY_CURRENT_USER), std::nullopt);
  // An empty path deletes the value instead of storing an empty string, which the nullopt check
  // below tells apart.
  TRegistryBackedSettings::SetSharepointDefaultPath("");
  EXPECT_EQ(RegBackedStored("SharepointDefaultPath", HKEY_LOCAL_MACHINE), std::nullopt);
  EXPECT_EQ(TRegistryBackedSettings::SharepointDefaultPath(), "");
}

TEST_F(RegistryBackedSettingsTest, SharepointPathWithoutMachineKeyIsTheUsersOwn) {
  // CreateMachineKey is not called in this test, so the setter has no machine key to open and
  // writes to the user.
  TRegistryBackedSettings::SetSharepointDefaultPath("https://user/site");
  EXPECT_EQ(RegBackedStored("SharepointDefaultPath", HKEY_CURRENT_USER), "https://user/site");
  EXPECT_EQ(TRegistryBackedSettings::SharepointDefaultPath(), "https://user/site");
  TRegistryBackedSettings::SetSharepointDefaultPath("");
  EXPECT_EQ(RegBackedStored("SharepointDefaultPath", HKEY_CURRENT_USER), std::nullopt);
  // Neither the write nor the deletion may create a machine key as a side effect.
  EXPECT_EQ(fRegistry.ReadFile(fRegistry.MachineHive()), "");
}

TEST_F(RegistryBackedSettingsTest, AlwaysStartAsAdministratorLivesInTheUsersClassHiveAndIsReadOnce) {
  const std::string sid = qel::platform::RegistryCurrentUserSid();
  // The path is built from the SID alone, so a made-up SID will do here; the reads below need the
  // SID of the current user.
  EXPECT_EQ(TAlwaysStartAsAdministratorSetting::RegistryPath("S-1-22-1-1000"),
            "S-1-22-1-1000_Classes\\Software\\QEL Software\\Tolvane\\AlwaysStartAsAdministrator");
  // HKEY_USERS\<SID>_Classes is the user's Software\Classes.
  const std::string classesPath = "Software\\Classes\\" + RegBackedTestPath("AlwaysStartAsAdministrator");
  // Written through HKEY_CURRENT_USER but read by the setting through the path with the SID, so
  // the test also proves that both lead to the same value.
  TRegUtils::SetKeyBool(classesPath, true, HKEY_CURRENT_USER);

  TAlwaysStartAsAdministratorSetting setting;
  EXPECT_TRUE(setting.Get(sid));
  TRegUtils::SetKeyBool(classesPath, false, HKEY_CURRENT_USER);
  EXPECT_TRUE(setting.Get(sid)) << "the first answer is kept";
  // Clear drops the kept answer, so the next Get reads the registry again and sees the false
  // stored above.
  setting.Clear();
  EXPECT_FALSE(setting.Get(sid));

  setting.Set(true, sid);
  // The fallback -1 keeps a missing value apart from a stored false, which would be 0.
  EXPECT_EQ(TRegUtils::GetKeyValue(classesPath, -1, HKEY_CURRENT_USER), 1);
  // With the value gone, a true from Get can come only from the answer kept by Set.
  TRegUtils::DeleteKey(classesPath, HKEY_CURRENT_USER);
  EXPECT_TRUE(setting.Get(sid)) << "writing sets the kept answer";
  // A new object has no kept answer and reads the missing value as false, so the answer belongs to
  // the object and is not shared.
  EXPECT_FALSE(TAlwaysStartAsAdministratorSetting().Get(sid));
}

struct TIndexServerStoredCase {
  const char* Name;
  TIndexServerStoreInputs Inputs;
  bool NameStored;
  bool PortStored;
  bool UseStored;
};

// Leaves the four switch fields as the struct initialises them; rows that need switches pass the
// result through the lambda in the test below.
TIndexServerStoreInputs RegBackedInputs(std::string name, std::int32_t port, bool use, std::string defaultName,
                                        std::int32_t defaultPort = kDefaultIndexServerPort) {
  TIndexServerStoreInputs inputs;
  inputs.IndexServerName = std::move(name);
  inputs.IndexServerPort = port;
  inputs.UseIndexServer = use;
  inputs.DefaultIndexServerName = std::move(defaultName);
  inputs.DefaultIndexServerPort = defaultPort;
  return inputs;
}

TEST(IndexServerStoredRulesTest, ValuesEqualToTheMachineDefaultsStayOutOfTheFile) {
  // Works on a copy and returns it, so it can wrap RegBackedInputs inside a table row. The flags
  // come in the order default name, name, default port, port.
  auto switches = [](TIndexServerStoreInputs inputs, bool defaultName, bool name, bool defaultPort, bool port) {
    inputs.DefaultNameSwitch = defaultName;
    inputs.NameSwitch = name;
    inputs.DefaultPortSwitch = defaultPort;
    inputs.PortSwitch = port;
    return inputs;
  };
  // The last three columns are name, port and use. "own port only" stores 9000 even without a
  // server name, while "no server chosen" does not store 5149 although the default is 8080. The
  // use flag is stored where it differs from whether a default name exists. A default switch alone
  // keeps "mine" and 9000 out of the file; adding the own switch brings them back.
  const std::vector<TIndexServerStoredCase> cases = {
      {"no server chosen", RegBackedInputs("", 5149, true, "corehold", 8080), false, false, false},
      {"no server, no defaults", RegBackedInputs("", 5149, false, ""), false, false, false},
      {"all as the defaults", RegBackedInputs("corehold", 8080, true, "corehold", 8080), false, false, false},
      {"own server", RegBackedInputs("mine", 5149, true, "corehold"), true, false, false},
      {"names compared exactly", RegBackedInputs("CoreHold", 5149, true, "corehold"), true, false, false},
      {"own port only", RegBackedInputs("", 9000, false, ""), false, true, false},
      {"server switched off", RegBackedInputs("corehold", 5149, false, "corehold"), false, false, true},
      {"server switched on without default", RegBackedInputs("mine", 5149, true, ""), true, false, true},
      {"default switches alone", switches(RegBackedInputs("mine", 9000, true, "corehold"), true, false, true, false),
       false, false, false},
      {"default and own switches", switches(RegBackedInputs("mine", 9000, true, "corehold"), true, true, true, true),
       true, true, false},
      {"own switches alone", switches(RegBackedInputs("mine", 9000, true, "corehold"), false, true, false, true), true,
       true, false},
  };
  for (const auto& test : cases) {
    EXPECT_EQ(IsIndexServerNameStored(test.Inputs), test.NameStored) << test.Name;
    EXPECT_EQ(IsIndexServerPortStored(test.Inputs), test.PortStored) << test.Name;
    EXPECT_EQ(IsUseIndexServerStored(test.Inputs), test.UseStored) << test.Name;
  }
}

TEST_F(RegistryBackedSettingsTest, StoreInputsTakeMachineDefaultsAndSwitches) {
  TRegUtils::SetKeyString(RegBackedTestPath("DefaultIndexServerName"), "corehold", HKEY_LOCAL_MACHINE);
  TRegUtils::SetKeyValue(RegBackedTestPath("DefaultIndexServerPort"), 8080, HKEY_LOCAL_MACHINE);
  // One switch of each pair is given, the default one for the name and the own one for the port,
  // so mixed-up fields would show in the checks.
  const qel::testing::TScopedArguments arguments({"/DefaultIndexServerName", "corehold", "-indexserverport", "9000"});
  // The three current values are passed in; the defaults come from the machine key and the flags
  // from the command line.
  const auto inputs = TIndexServerStoreInputs::Gather("mine", 9000, true);
  EXPECT_EQ(inputs.IndexServerName, "mine");
  EXPECT_EQ(inputs.IndexServerPort, 9000);
  EXPECT_TRUE(inputs.UseIndexServer);
  EXPECT_EQ(inputs.DefaultIndexServerName, "corehold");
  EXPECT_EQ(inputs.DefaultIndexServerPort, 8080);
  EXPECT_TRUE(inputs.DefaultNameSwitch);
  EXPECT_FALSE(inputs.NameSwitch);
  EXPECT_FALSE(inputs.DefaultPortSwitch);
  EXPECT_TRUE(inputs.PortSwitch);
  // "mine" differs from "corehold" but is not stored, because the default name was given as a
  // switch without a name switch. Port 9000 came with its own switch and is stored.
  EXPECT_FALSE(IsIndexServerNameStored(inputs));
  EXPECT_TRUE(IsIndexServerPortStored(inputs));
}

}  // namespace
}  // namespace tolvane

/*
 * Binds XML and command-line names to members through DeclareProperties tables, and gathers small
 * persistent types as properties of TSampleOptions. SetDefaultValues gives the plain fields known
 * values and creates the objects that are still null; FreeOptionObjects lets go of them again.
 * GlobalOptionsTest builds such options with MakeOptions, whose results share one Settings.xml in
 * the fixture's folder. Command-line arguments are state of the whole process, so the fixture
 * empties them before and after a test.
 */
#pragma once
// For tests: an options class with a property of every kind that the walk
// stores, and a fixture with its own registry and folder.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/CommandLine.h"
#include "core/EnumSet.h"
#include "core/xml/Guid.h"
#include "core/xml/OptionsWalker.h"
#include "core/xml/PersistentCollection.h"
#include "core/xml/SerializableContainers.h"
#include "options/global/ControlScaling.h"
#include "options/global/GlobalOptions.h"
#include "platform/RegistryTesting.h"
#include "tests/PathsTesting.h"

namespace qel::testing {

QEL_ENUM(TSampleKind, skNone, skFast, skThorough);

inline constexpr std::uint32_t kSamplePasswordKey = 4711;

// TSampleOptions holds this record by value, so it is never null and assigning {} resets all its
// fields at once.
struct TSampleWindow {
  std::int32_t Left = 0;
  std::int32_t Width = 0;
  std::string Title;
  QEL_PERSISTENT_RECORD(TSampleWindow)
  static void DeclareProperties(TPropertyTable<TSampleWindow>& table) {
    table.Add("Left", &TSampleWindow::Left);
    table.Add("Width", &TSampleWindow::Width);
    table.Add("Title", &TSampleWindow::Title);
  }
};

class TSampleChild : public TPersistent {
  QEL_PERSISTENT_CLASS(TSampleChild, TPersistent)
 public:
  static void DeclareProperties(TPropertyTable<TSampleChild>& table) {
    table.Add("Caption", &TSampleChild::Caption);
    table.Add("Count", &TSampleChild::Count);
  }
  std::string Caption;
  std::int32_t Count = 0;
};

// The Settings property is typed by this interface alone, so its declaration does not tell the
// concrete class; SetDefaultValues fills it with a TSampleSettings.
class ISampleSettings : public virtual IInterface {
 public:
  [[nodiscard]] virtual std::string GetServer() const = 0;
  virtual void SetServer(const std::string& value) = 0;
};

class TSampleSettings : public TPersistent, public virtual ISampleSettings {
  QEL_PERSISTENT_CLASS(TSampleSettings, TPersistent)
 public:
  static void DeclareProperties(TPropertyTable<TSampleSettings>& table) {
    table.Add("Server", &TSampleSettings::GetServer, &TSampleSettings::SetServer);
  }
  [[nodiscard]] std::string GetServer() const override { return fServer; }
  void SetServer(const std::string& value) override { fServer = value; }

 private:
  std::string fServer;
};

class TSampleItem : public TPersistent {
  QEL_PERSISTENT_CLASS(TSampleItem, TPersistent)
 public:
  static void DeclareProperties(TPropertyTable<TSampleItem>& table) { table.Add("Name", &TSampleItem::Name); }
  std::string Name;
};

class TSampleItems : public TPersistentCollectionOf<TSampleItem> {
  QEL_PERSISTENT_CLASS(TSampleItems, TPersistentCollection)
 public:
  static void DeclareProperties(TPropertyTable<TSampleItems>&) {}
  [[nodiscard]] std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (std::size_t i = 0; i < Count(); ++i) names.push_back(At(i)->Name);
    return names;
  }
  void AddNamed(std::string name) {
    auto item = New<TSampleItem>();
    item->Name = std::move(name);
    // The qualified name picks the inherited Add. The item is moved away here, so its Name has to
    // be set before this line.
    TPersistentCollectionOf::Add(std::move(item));
  }
};

class TSampleOptions : public TQelGlobalOptions {
  QEL_PERSISTENT_CLASS(TSampleOptions, TQelGlobalOptions)
 public:
  static void DeclareProperties(TPropertyTable<TSampleOptions>& table) {
    // Read-only bars replacing the object, not changing it: a path such as
    // CheckForUpdateOptions\CheckForUpdatesAutomatically still reaches the properties inside.
    table.AddReadOnly("CheckForUpdateOptions", &TSampleOptions::GetCheckForUpdateOptions);
    table.Add("Count", &TSampleOptions::Count);
    table.Add("Big", &TSampleOptions::Big);
    table.Add("Letter", &TSampleOptions::Letter);
    table.Add("Enabled", &TSampleOptions::Enabled);
    table.Add("Kind", &TSampleOptions::Kind);
    table.Add("Kinds", &TSampleOptions::Kinds);
    table.Add("Ratio", &TSampleOptions::Ratio);
    table.Add("Stamp", &TSampleOptions::Stamp);
    table.Add("Folder", &TSampleOptions::Folder).Path();
    table.Add("Password", &TSampleOptions::Password).Encrypted(kSamplePasswordKey);
    // The Deprecated mark keeps OldName out of the list that GetCommandLineSettableProperties
    // returns.
    table.Add("OldName", &TSampleOptions::OldName).Deprecated();
    table.Add("Id", &TSampleOptions::Id);
    table.Add("Window", &TSampleOptions::Window);
    table.Add("Numbers", &TSampleOptions::Numbers);
    table.Add("Child", &TSampleOptions::Child);
    table.Add("Settings", &TSampleOptions::Settings);
    table.Add("Items", &TSampleOptions::Items);
    table.Add("Lines", &TSampleOptions::Lines);
    table.Add("Answers", &TSampleOptions::Answers);
  }

  using TQelGlobalOptions::TQelGlobalOptions;

  void SetDefaultValues() override {
    TQelGlobalOptions::SetDefaultValues();
    ++SetDefaultValuesCalls;
    // Count becomes 5 while its initialiser says 0, so a 5 shows that this override has run;
    // RefusedOverridesSayWhy relies on that number.
    Count = 5;
    Big = 0;
    Letter = 'a';
    Enabled = false;
    Kind = TSampleKind::skNone;
    Kinds = {};
    Ratio = 0;
    Stamp = 0;
    Folder.clear();
    Password.clear();
    OldName.clear();
    Id = {};
    Window = {};
    Numbers.clear();
    // Objects are made only where the pointer is null. A second call therefore keeps the present
    // Child with whatever Caption it holds, while Count goes back to 5.
    if (!Child) Child = New<TSampleChild>();
    if (!Settings) Settings = New<TSampleSettings>();
    if (!Items) Items = New<TSampleItems>();
    Lines.clear();
    if (!Answers) Answers = New<TSerializableStringIntDictionary>();
  }
  // Releases this class's objects before the base handles its own. A reset gives up only this
  // share, so an object that a test also holds lives on, and SetDefaultValues can create new ones
  // afterwards.
  void FreeOptionObjects() override {
    Child.reset();
    Settings.reset();
    Items.reset();
    Answers.reset();
    TQelGlobalOptions::FreeOptionObjects();
  }
  // Records the version and does nothing else; the base method is not called.
  void AppVersionChanged(const TVersion& oldVersion) override { AppVersionsSeen.push_back(oldVersion); }

  std::int32_t Count = 0;
  std::int64_t Big = 0;
  char Letter = 0;
  bool Enabled = false;
  TSampleKind Kind = TSampleKind::skNone;
  EnumSet<TSampleKind> Kinds;
  double Ratio = 0;
  TDateTime Stamp = 0;
  std::string Folder;
  std::string Password;
  std::string OldName;
  TGUID Id{};
  TSampleWindow Window;
  std::vector<std::int32_t> Numbers;
  std::shared_ptr<TSampleChild> Child;
  std::shared_ptr<ISampleSettings> Settings;
  std::shared_ptr<TSampleItems> Items;
  std::vector<std::string> Lines;
  std::shared_ptr<TSerializableStringIntDictionary> Answers;

  // Left out of the property table, as is the version list below, so a walk over the properties
  // does not meet them.
  int SetDefaultValuesCalls = 0;
  std::vector<TVersion> AppVersionsSeen;
};

QEL_REGISTER_PERSISTENT_CLASS(TSampleChild);
QEL_REGISTER_PERSISTENT_CLASS(TSampleSettings);
QEL_REGISTER_PERSISTENT_CLASS(TSampleItem);

// A control as the UI would register it: position and size at its screen's PPI.
class TFakeControl : public TComponent, public virtual IControlPixelsPerInch {
  QEL_PERSISTENT_CLASS(TFakeControl, TComponent)
 public:
  static void DeclareProperties(TPropertyTable<TFakeControl>& table) {
    table.Add("Width", &TFakeControl::Width);
    table.Add("Visible", &TFakeControl::Visible);
  }
  [[nodiscard]] int GetCurrentPPI() const override { return PPI; }
  std::int32_t Width = 0;
  bool Visible = true;
  int PPI = 96;
};

class GlobalOptionsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A fatal failure here makes gtest skip the test body, so no test runs against a registry that
    // is not ready.
    ASSERT_TRUE(fRegistry.IsReady());
    SetProcessArguments({});
  }
  void TearDown() override { SetProcessArguments({}); }

  [[nodiscard]] std::string SettingsPath() const { return fFolder / "Settings.xml"; }

  // Options on the fixture's file that neither read at creation nor save at
  // destruction unless asked.
  [[nodiscard]] std::shared_ptr<TSampleOptions> MakeOptions(
      bool readAfterCreation = false, std::uint32_t backups = 0,
      TSaveBeforeDestroy save = TSaveBeforeDestroy::sbdNever) const {
    // The argument order differs: MakeOptions(false, 0, sbdIntelligent) becomes Create(path,
    // sbdIntelligent, 0, false).
    return New<TSampleOptions>(TGlobalOptionsConfig::Create(SettingsPath(), save, backups, readAfterCreation));
  }

  static std::string ReadText(const std::string& path) {
    // Binary mode keeps line ends as stored. A file that cannot be opened yields an empty string,
    // not an error.
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
  }

  // Declared before fFolder, hence built first and destroyed last. gtest makes a new fixture for
  // each test, so neither carries over to the next.
  platform::testing::TScopedRegistryRoot fRegistry;
  TTemporaryFolder fFolder;
};

}  // namespace qel::testing

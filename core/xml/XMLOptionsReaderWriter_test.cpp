/*
 * Exercises the options store against real files in temporary folders and against documents in
 * memory. TSampleOptions supplies one property of each kind the tests need; WriteSettings and
 * ReadSettings take it through a file, with a new store each time so that nothing is carried over
 * in memory. Other tests drive a store directly to check navigation, conversion errors, locking,
 * backups, failed saves and file permissions. Log handlers, event log sinks, dialog handlers and
 * key overrides are shared by the process, so the tests that set them take them back, mostly
 * before asserting.
 */
#include "core/xml/XMLOptionsReaderWriter.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstddef>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "core/files/File.h"
#include "core/logging/ErrorDialog.h"
#include "core/logging/MessageManager.h"
#include "core/logging/WindowsEventLog.h"
#include "core/paths/FolderUtils.h"
#include "core/text/OptionScrambler.h"
#include "core/xml/OptionKeys.h"
#include "core/xml/OptionsWalker.h"
#include "core/xml/PersistentCollection.h"
#include "core/xml/XMLNesting.h"
#include "tests/PathsTesting.h"
#include "tests/TestMessageHandler.h"
#include "tests/TestSupport.h"

namespace qel {
namespace {

// The ordinal is what gets stored: skFast appears as 1 in the golden file, and the 7 used in the
// conversion test lies past the last value, 2.
QEL_ENUM(TSampleKind, skNone, skFast, skThorough);

constexpr std::uint32_t kSamplePasswordKey = 4711;

class TSampleItem : public TPersistent {
  QEL_PERSISTENT_CLASS(TSampleItem, TPersistent)
 public:
  static void DeclareProperties(TPropertyTable<TSampleItem>& table) { table.Add("Name", &TSampleItem::Name); }
  std::string Name;
};
QEL_REGISTER_PERSISTENT_CLASS(TSampleItem);

class TSampleItems : public TPersistentCollectionOf<TSampleItem> {
  QEL_PERSISTENT_CLASS(TSampleItems, TPersistentCollection)
 public:
  static void DeclareProperties(TPropertyTable<TSampleItems>&) {}
};

// The elements in the file follow the order of the Add calls, so moving one changes the golden
// layout and the position that CollectionOverwriteAndBooleanPosition checks.
class TSampleOptions : public TPersistent {
  QEL_PERSISTENT_CLASS(TSampleOptions, TPersistent)
 public:
  static void DeclareProperties(TPropertyTable<TSampleOptions>& table) {
    table.Add("MaximumThreads", &TSampleOptions::MaximumThreads);
    table.Add("AlwaysStartAsAdministrator", &TSampleOptions::AlwaysStartAsAdministrator);
    table.Add("Ratio", &TSampleOptions::Ratio);
    table.Add("Kind", &TSampleOptions::Kind);
    table.Add("Lines", &TSampleOptions::Lines);
    table.Add("Password", &TSampleOptions::Password).Encrypted(kSamplePasswordKey);
    table.Add("Items", &TSampleOptions::Items);
    // Holds true but is expected to be absent from what is written, because it is marked
    // deprecated.
    table.Add("Retired", &TSampleOptions::Retired).Deprecated();
  }
  std::int32_t MaximumThreads = 8;
  bool AlwaysStartAsAdministrator = false;
  double Ratio = 0.25;
  TSampleKind Kind = TSampleKind::skFast;
  std::vector<std::string> Lines{"first line", "second line"};
  std::string Password = "secret";
  std::shared_ptr<TSampleItems> Items = New<TSampleItems>();
  bool Retired = true;
};

// A count of 2 gives items named "n0" and "n1"; 0 leaves the collection empty.
std::shared_ptr<TSampleOptions> SampleWithItems(int count) {
  auto options = New<TSampleOptions>();
  for (int i = 0; i < count; ++i) {
    auto item = New<TSampleItem>();
    item->Name = "n" + std::to_string(i);
    options->Items->Add(item);
  }
  return options;
}

// Keeps what reaches the event log.
class TEventLogRecorder : public platform::IEventLogSink {
 public:
  // Each source keeps a reference to this recorder, so the recorder has to live as long as the
  // sources it hands out.
  std::unique_ptr<platform::IEventSource> RegisterSource(std::string_view, std::string_view name) override {
    return std::make_unique<TSource>(*this, std::string(name));
  }
  std::vector<std::string> Messages;

 private:
  class TSource : public platform::IEventSource {
   public:
    TSource(TEventLogRecorder& log, std::string name) : fLog(log), fName(std::move(name)) {}
    [[nodiscard]] std::string Name() const override { return fName; }
    bool Report(platform::TEventType, std::uint16_t, std::uint32_t, std::string_view message) override {
      fLog.Messages.emplace_back(message);
      // Reports success, so the code under test sees a working event log.
      return true;
    }

   private:
    TEventLogRecorder& fLog;
    std::string fName;
  };
};

// Reads raw bytes, so comparisons see line ends and encoding exactly as they are on disk.
std::string ReadFile(const std::string& path) {
  const TBytes bytes = TFile::ReadAllBytes(path);
  return {bytes.begin(), bytes.end()};
}

// Needs xmllint on the path. The shell's nonzero result for a missing tool counts as a refusal, so
// these checks then fail instead of being skipped.
bool XmlLintAccepts(const std::string& path) {
  return std::system(("xmllint --noout '" + path + "' 2>/dev/null").c_str()) == 0;
}

// Opens whatever file is already there before writing, which is why elements it does not know
// survive. Write errors are raised, so a failed save ends the test, and no backup is requested
// although one is allowed.
void WriteSettings(const std::string& path, const std::shared_ptr<IInterface>& object, bool indent = true) {
  auto writer = New<TXMLOptionsReaderWriter>(path, "GlobalOptions", false, true, 1, indent);
  // This is the root's own name and the cursor is still null, so the store stays at the root and
  // adds no nested element.
  writer->MoveToChildSection("GlobalOptions", TCreationOption::coIfNotExists);
  writer->WriteFloat("Version", 4, true);
  WriteObjectToWriter(object, *writer, {});
  writer->EnsureWriteSettings(false);
}

bool ReadSettings(const std::string& path, const std::shared_ptr<IInterface>& object) {
  auto reader = New<TXMLOptionsReaderWriter>(path, "GlobalOptions");
  return ReadObjectFromReader(object, *reader, "GlobalOptions");
}

TEST(XMLOptionsReaderWriterTest, WritesTheGoldenLayoutThatXmlLintAccepts) {
  const testing::TTemporaryFolder folder;
  const std::string path = folder / "Settings.xml";
  WriteSettings(path, SampleWithItems(1));
  // Pins the details other readers depend on: booleans as True and False, the enum as a number, a
  // point in the float, and Version ahead of Type because it is written first. The password is
  // computed with the same function and key, so this test checks its place and not its scrambling.
  const std::string expected = std::string(R"(<?xml version="1.0" encoding="UTF-8"?>
<GlobalOptions Version="4" Type="TSampleOptions">
  <MaximumThreads>8</MaximumThreads>
  <AlwaysStartAsAdministrator>False</AlwaysStartAsAdministrator>
  <Ratio>0.25</Ratio>
  <Kind>1</Kind>
  <Lines Type="TStringList">
    <Item>first line</Item>
    <Item>second line</Item>
  </Lines>
  <Password>)") + EncryptOptionString("secret", kSamplePasswordKey) + R"(</Password>
  <Items Type="TSampleItems">
    <Item Type="TSampleItem">
      <Name>n0</Name>
    </Item>
  </Items>
</GlobalOptions>
)";
  EXPECT_EQ(ReadFile(path), expected);
  EXPECT_TRUE(XmlLintAccepts(path));
}

TEST(XMLOptionsReaderWriterTest, ReadsBackEqualAndKeepsUnknownElements) {
  const testing::TTemporaryFolder folder;
  const std::string path = folder / "Settings.xml";
  // The second pass rewrites the indented file of the first with CDATA strings, so changing the
  // format of an existing file is covered as well.
  for (const bool indent : {true, false}) {
    auto written = SampleWithItems(2);
    written->MaximumThreads = 3;
    written->AlwaysStartAsAdministrator = true;
    written->Ratio = 1234.5678;
    written->Kind = TSampleKind::skThorough;
    // A single space would be lost by a parser that drops blank text, "a;b" by a list joined with
    // semicolons, and the empty line by a reader that skips empty elements.
    written->Lines = {" ", "a;b", ""};
    written->Password = std::string(300, 'p');
    WriteSettings(path, written, indent);
    {  // A later version of the program wrote an element this one does not know.
      auto writer = New<TXMLOptionsReaderWriter>(path, "GlobalOptions");
      // No section has been entered, so the element lands directly under the root, beside the
      // known ones.
      writer->WriteString("FutureOption", "keep me");
      writer->EnsureWriteSettings(false);
    }
    // The object is written once more over the file with the foreign element; only then does
    // finding "keep me" prove anything.
    WriteSettings(path, written, indent);
    EXPECT_NE(ReadFile(path).find("keep me"), std::string::npos);

    auto read = New<TSampleOptions>();
    read->Items->Clear();
    ASSERT_TRUE(ReadSettings(path, read));
    EXPECT_EQ(read->MaximumThreads, 3);
    EXPECT_TRUE(read->AlwaysStartAsAdministrator);
    EXPECT_EQ(read->Ratio, 1234.5678);
    EXPECT_EQ(read->Kind, TSampleKind::skThorough);
    EXPECT_EQ(read->Lines, written->Lines);
    EXPECT_EQ(read->Password, written->Password);
    // Exactly two: the earlier writes of the same collection must not have added up.
    ASSERT_EQ(read->Items->Count(), 2U);
    EXPECT_EQ(read->Items->At(1)->Name, "n1");
    EXPECT_TRUE(XmlLintAccepts(path));
  }
}

// Elements nested far deeper than any setting (a damaged or hand-made file)
// are dropped below a bound with one log line; what is saved then stays about
// the size of what was read, and nothing recurses per level.
TEST(XMLOptionsReaderWriterTest, DeeplyNestedUnknownElementsAreCutAndTheSaveStaysSmall) {
  const testing::TTemporaryFolder folder;
  const std::string path = folder / "Settings.xml";
  // At the smaller depth, indentation per level would already swell the saved file far beyond
  // twice its size; at the larger one, code that recurses per level would risk running out of
  // stack.
  for (const std::size_t depth : {3000U, 200000U}) {
    SCOPED_TRACE(depth);
    std::string deep;
    for (std::size_t i = 0; i < depth; ++i) deep += "<a>";
    for (std::size_t i = 0; i < depth; ++i) deep += "</a>";
    const std::string read = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<GlobalOptions>\n  <MaximumThreads>3"
                             "</MaximumThreads>\n  <Future>" + deep + "</Future>\n</GlobalOptions>\n";
    TFile::WriteAllBytes(path, read);

    const auto log = New<testing::TTestMessageHandler>();
    // From warnings upward, so the single cut-off message can be counted without lesser ones
    // mixing in.
    log->SetMessageLevel(TMessageLevel::mlWarning);
    TMessageManager::Enregister(log);
    {
      // Created after the handler is registered, because the warning comes from the load in the
      // constructor.
      auto store = New<TXMLOptionsReaderWriter>(path, "GlobalOptions", false, true, 0);
      std::int32_t threads = 0;
      EXPECT_TRUE(store->ReadInteger("MaximumThreads", threads));
      EXPECT_EQ(threads, 3);
      store->WriteInteger("MaximumThreads", 4);
      store->EnsureWriteSettings(false);
    }
    // Unregisters the handler before the checks, since a failing ASSERT returns from the test at
    // once.
    TMessageManager::Clear();
    const std::string saved = ReadFile(path);
    ASSERT_LE(saved.size(), 2 * read.size());
    const std::vector<std::string> messages = log->Messages();
    // One message for the whole file, however many elements were dropped.
    ASSERT_EQ(messages.size(), 1U);
    EXPECT_NE(messages[0].find(path), std::string::npos) << messages[0];
    EXPECT_NE(saved.find("<MaximumThreads>4</MaximumThreads>"), std::string::npos);
    // Counts opening tags only. If the bound were 10, the two outer levels would leave 8 nested
    // elements; the deepest is written as an empty element, which the search for "<a>" misses, so
    // 7 would be found and 7 + 1 equals 10 - 2.
    std::size_t kept = 0;
    for (std::size_t at = saved.find("<a>"); at != std::string::npos; at = saved.find("<a>", at + 1)) ++kept;
    // GlobalOptions and Future take the first two levels.
    EXPECT_EQ(kept + 1, kMaxKeptXmlDepth - 2) << "the last level is an empty element";
    EXPECT_TRUE(XmlLintAccepts(path));
  }
  // A text given to the store is bounded alike.
  auto store = New<TXMLOptionsReaderWriter>("", "GlobalOptions");
  std::string deep;
  for (std::size_t i = 0; i < 100000; ++i) deep += "<a>";
  for (std::size_t i = 0; i < 100000; ++i) deep += "</a>";
  store->Assign("<GlobalOptions>" + deep + "</GlobalOptions>");
  std::size_t depth = 0;
  // Follows the first child in a loop, not by recursion, and counts the root as level 1. There is
  // no second outer element here, so the count is the bound itself.
  for (pugi::xml_node node = store->Document().document_element(); node; node = node.first_child()) ++depth;
  EXPECT_EQ(depth, kMaxKeptXmlDepth);
}

TEST(XMLOptionsReaderWriterTest, CollectionOverwriteAndBooleanPosition) {
  const testing::TTemporaryFolder folder;
  const std::string path = folder / "Settings.xml";
  // Five items first, then three over them: the file must end with 3, not with 5 left over or 8
  // added up.
  WriteSettings(path, SampleWithItems(5));
  auto options = SampleWithItems(3);
  options->AlwaysStartAsAdministrator = true;
  WriteSettings(path, options);
  auto reader = New<TXMLOptionsReaderWriter>(path, "GlobalOptions");
  const pugi::xml_node root = reader->Document().document_element();
  EXPECT_EQ(std::distance(root.child("Items").children("Item").begin(), root.child("Items").children("Item").end()), 3);
  // The changed value is rewritten in its old place; an element that was removed and appended
  // would come last.
  EXPECT_STREQ(root.first_child().next_sibling().name(), "AlwaysStartAsAdministrator");
  EXPECT_STREQ(root.child_value("AlwaysStartAsAdministrator"), "True");
  EXPECT_FALSE(root.child("Retired"));
}

TEST(XMLOptionsReaderWriterTest, SectionNavigation) {
  auto store = New<TXMLOptionsReaderWriter>("", "Root");
  store->MoveToChildSection("A", TCreationOption::coIfNotExists);
  store->MoveToFirstLevelSection();
  // The first level exists and the second does not, so the call fails with the store already
  // inside A, as the next check shows.
  EXPECT_FALSE(store->MoveToChildSection("A\\B", TCreationOption::coNever));
  EXPECT_EQ(store->ReadCurrentName(), "A");
  store->MoveToFirstLevelSection();
  store->MoveToParentSection();  // from the root: no current section, so the root again
  // Written without a current section, so the value must appear directly under the root.
  store->WriteInteger("V", 1);
  EXPECT_STREQ(store->Document().document_element().child_value("V"), "1");
  EXPECT_EQ(store->ReadObjectType(), kNoClassName);
  EXPECT_FALSE(store->MoveToChildSection("Other", TCreationOption::coNever));
}

TEST(XMLOptionsReaderWriterTest, AnObjectUnderANestedSectionLeavesEveryLevelItEntered) {
  auto store = New<TXMLOptionsReaderWriter>("", "Root");
  auto item = New<TSampleItem>();
  item->Name = "nested";
  WriteObjectToWriter(item, *store, "Settings\\Sample");
  // Shows where the store stands after the object was written. Had it left just one of the two
  // levels, "After" would end up inside Settings.
  store->WriteInteger("After", 1);
  const auto root = store->Document().document_element();
  EXPECT_STREQ(root.child_value("After"), "1");
  EXPECT_STREQ(root.child("Settings").child("Sample").child_value("Name"), "nested");

  // A read whose second level is missing leaves the store where it was.
  auto read = New<TSampleItem>();
  // The first level exists and is entered before the second is missed, so the reader has to step
  // back out for "Again" to reach the root.
  EXPECT_FALSE(ReadObjectFromReader(read, *store, "Settings\\Missing"));
  store->WriteInteger("Again", 2);
  EXPECT_STREQ(root.child_value("Again"), "2");
}

TEST(XMLOptionsReaderWriterTest, UnconvertibleTextCallsTheHandlerOnceAndKeepsTheValue) {
  auto store = New<TXMLOptionsReaderWriter>("", "GlobalOptions");
  store->Assign("<GlobalOptions><MaximumThreads>abc</MaximumThreads><Kind>7</Kind></GlobalOptions>");
  std::vector<std::string> reported;
  // Set after Assign, which puts the default handler back.
  store->SetOnConvertException(
      [&](TObject*, const std::string& name, const Exception&) { reported.push_back(name); });
  auto options = New<TSampleOptions>();
  // 5 differs from the class default of 8, so the check tells a kept value from one that was
  // reset.
  options->MaximumThreads = 5;
  ReadObjectFromReader(options, *store, "GlobalOptions");
  EXPECT_EQ(options->MaximumThreads, 5);
  EXPECT_EQ(options->Kind, TSampleKind::skFast);
  // Each bad value is reported once, in property order; the properties that are merely missing
  // from the text are not reported.
  EXPECT_EQ(reported, (std::vector<std::string>{"MaximumThreads", "Kind"}));
}

TEST(XMLOptionsReaderWriterTest, AppVersionMetadataAndCDataIndentExclusion) {
  auto store = New<TXMLOptionsReaderWriter>("", "GlobalOptions");
  store->Assign(R"(<GlobalOptions AppVersion="3.5"/>)");
  double value = 0;
  // The lower-case name must find the attribute and must also be recognised as the version value.
  EXPECT_TRUE(store->ReadFloat("appversion", value, true));
  EXPECT_EQ(store->GetLastReadAppVersion(), 3.5);
  store->Assign("<GlobalOptions/>");
  // A missing attribute is no conversion error: the read answers false and the remembered version
  // goes from 3.5 back to 0.
  EXPECT_FALSE(store->ReadFloat("AppVersion", value, true));
  EXPECT_EQ(store->GetLastReadAppVersion(), 0);
  // The store starts with indentation on by default, so the next check sees it switched off by
  // this call.
  store->SetUseCDATA(true);
  EXPECT_FALSE(store->GetXMLIndent());
}

TEST(XMLOptionsReaderWriterTest, FloatWrittenUnderCommaLocaleReadsUnderPointLocale) {
  const testing::TTemporaryFolder folder;
  const std::string path = folder / "Settings.xml";
  auto options = New<TSampleOptions>();
  options->Ratio = 1234.5;
  {
    // The block limits the German settings to the write. Text with a decimal comma would not come
    // back as 1234.5 under the invariant settings used for the read.
    const tolvane::testing::ScopedFormatSettings german(tolvane::testing::GermanFormatSettings());
    WriteSettings(path, options);
  }
  const tolvane::testing::ScopedFormatSettings invariant(TFormatSettings::Invariant());
  auto read = New<TSampleOptions>();
  ASSERT_TRUE(ReadSettings(path, read));
  EXPECT_EQ(read->Ratio, 1234.5);
}

TEST(XMLOptionsReaderWriterTest, ControlCharactersNeverMakeAnUnreadableFile) {
  const testing::TTemporaryFolder folder;
  const std::string path = folder / "Settings.xml";
  std::string value;
  // Covers 0x01 to 0x1F, including tab, line feed and carriage return, the three that XML 1.0
  // allows.
  for (char c = 1; c < 0x20; ++c) value += c;
  value += "\xEF\xBF\xBE\xEF\xBF\xBF\xFF";  // U+FFFE, U+FFFF, a byte that is no UTF-8
  // Both ways of storing strings are tried, because CDATA cannot escape anything and depends
  // wholly on the characters being replaced beforehand.
  for (const bool indent : {true, false}) {
    auto options = New<TSampleOptions>();
    options->Lines = {value};
    WriteSettings(path, options, indent);
    EXPECT_TRUE(XmlLintAccepts(path));
    auto read = New<TSampleOptions>();
    ASSERT_TRUE(ReadSettings(path, read));
    ASSERT_EQ(read->Lines.size(), 1U);
    // The tab is legal and has to survive; 0x01 is not and must be gone.
    EXPECT_NE(read->Lines[0].find('\t'), std::string::npos);
    EXPECT_EQ(read->Lines[0].find('\x01'), std::string::npos);
  }
}

TEST(XMLOptionsReaderWriterTest, UnreadableFileIsKeptBeforeTheNextSave) {
  const testing::TTemporaryFolder folder;
  const std::string path = folder.WriteFile("Settings.xml", "<GlobalOptions><Unclosed>");
  auto store = New<TXMLOptionsReaderWriter>(path, "GlobalOptions");
  EXPECT_FALSE(store->GetLastXMLParseError().empty());
  std::vector<std::string> dialogs;
  // Installed after the store has loaded the damaged file; the single dialog expected below is the
  // one shown when the save sets the file aside.
  SetErrorDialogHandler([&](const std::exception&, std::string_view message, bool) { dialogs.emplace_back(message); });
  store->WriteInteger("MaximumThreads", 2);
  store->EnsureWriteSettings(true);
  // The handler refers to the local dialogs vector, so it is removed before a failing ASSERT can
  // leave the test.
  SetErrorDialogHandler({});
  ASSERT_FALSE(store->GetCorruptFileCopyName().empty());
  // The user is told where the unreadable settings went.
  ASSERT_EQ(dialogs.size(), 1U);
  EXPECT_NE(dialogs[0].find(store->GetCorruptFileCopyName()), std::string::npos);
  // The copy must hold the damaged text unchanged, so that it can still be repaired by hand.
  EXPECT_EQ(ReadFile(store->GetCorruptFileCopyName()), "<GlobalOptions><Unclosed>");
  EXPECT_TRUE(XmlLintAccepts(path));
  // Later saves of the same store overwrite normally.
  store->EnsureWriteSettings(false);
  // Two saves ran by now. One copy shows that the first save cleared the mark, so the second had
  // nothing to set aside.
  int corruptCopies = 0;
  for (const auto& entry : std::filesystem::directory_iterator(folder.Path()))
    corruptCopies += entry.path().filename().string().find(".corrupt-") != std::string::npos;
  EXPECT_EQ(corruptCopies, 1);
}

TEST(XMLOptionsReaderWriterTest, AFileHeldByAnotherExclusiveStoreRaisesAndIsNotKeptAside) {
  const testing::TTemporaryFolder folder;
  const std::string path = folder / "Settings.xml";
  WriteSettings(path, New<TSampleOptions>());
  auto holder = New<TXMLOptionsReaderWriter>(path, "GlobalOptions", true);
  // The second store must fail in its constructor. A file that is merely in use is not damaged, so
  // the loop at the end looks for copies set aside by mistake.
  EXPECT_THROW((void)New<TXMLOptionsReaderWriter>(path, "GlobalOptions", true), EOSError);
  holder->WriteInteger("MaximumThreads", 4);
  // Writes the new value and gives up the hold, which lets the next exclusive store open the file.
  holder->EnsureWriteSettings(false);
  EXPECT_NE(ReadFile(path).find("<MaximumThreads>4</MaximumThreads>"), std::string::npos);
  auto next = New<TXMLOptionsReaderWriter>(path, "GlobalOptions", true);
  EXPECT_TRUE(next->GetLastXMLParseError().empty()) << "the save released the file";
  for (const auto& entry : std::filesystem::directory_iterator(folder.Path()))
    EXPECT_EQ(entry.path().filename().string().find(".corrupt-"), std::string::npos);
}

TEST(XMLOptionsReaderWriterTest, BackupsOnlyWhenAskedAndAllowed) {
  const testing::TTemporaryFolder folder;
  const std::string path = folder / "Settings.xml";
  WriteSettings(path, New<TSampleOptions>());
  // Asks for a backup but allows none. The check below also covers WriteSettings, which allowed
  // one but did not ask for it.
  auto store = New<TXMLOptionsReaderWriter>(path, "GlobalOptions", false, true, 0);
  store->EnsureWriteSettings(true);
  EXPECT_FALSE(FileExists(TFile::GetBackupFileName(path, 0)));
  store->SetNumberOfBackups(2);
  store->EnsureWriteSettings(true);
  EXPECT_TRUE(FileExists(TFile::GetBackupFileName(path, 0)));
}

TEST(XMLOptionsReaderWriterTest, FailedBackupIsAWarningAndTheSaveGoesOn) {
  const testing::TTemporaryFolder folder;
  const std::string path = folder / "Settings.xml";
  WriteSettings(path, New<TSampleOptions>());
  // A folder where the newest backup belongs cannot be replaced by a copy.
  std::filesystem::create_directories(TFile::GetBackupFileName(path, 0) + "/blocked");
  // Removes earlier handlers, so that what is logged from here on reaches the one registered next.
  TMessageManager::Clear();
  auto log = New<testing::TTestMessageHandler>();
  log->SetMessageLevel(TMessageLevel::mlWarning);
  TMessageManager::Enregister(log);
  auto store = New<TXMLOptionsReaderWriter>(path, "GlobalOptions", false, false, 1);
  store->WriteInteger("MaximumThreads", 3);
  store->EnsureWriteSettings(true);
  TMessageManager::Clear();
  // One warning and nothing more: the failed backup must not turn into an error, and the save
  // after it has to go through.
  ASSERT_EQ(log->Levels().size(), 1U);
  EXPECT_EQ(log->Levels()[0], TMessageLevel::mlWarning);
  EXPECT_NE(log->Messages()[0].find("Failed to backup xml file"), std::string::npos);
  EXPECT_NE(ReadFile(path).find("<MaximumThreads>3</MaximumThreads>"), std::string::npos);
}

TEST(XMLOptionsReaderWriterTest, AFailedSaveKeepsTheOldFileWholeAndSaysWhy) {
  const testing::TTemporaryFolder folder;
  const std::string path = folder / "Settings.xml";
  WriteSettings(path, New<TSampleOptions>());
  const std::string before = ReadFile(path);
  // Where the new content is written first stands a folder.
  std::filesystem::create_directories(path + ".saving/blocked");
  // The start of the message that both stores must give; the system's own text follows the last
  // space.
  const std::string reason = "An error occurred while saving file \"" + path + "\". ";

  auto raising = New<TXMLOptionsReaderWriter>(path, "GlobalOptions", false, true, 0);
  raising->WriteInteger("MaximumThreads", 1);
  try {
    raising->EnsureWriteSettings(false);
    ADD_FAILURE() << "no exception";
  } catch (const Exception& error) {
    EXPECT_TRUE(error.Message().starts_with(reason)) << error.Message();
    EXPECT_GT(error.Message().size(), reason.size()) << "the system's reason follows";
  }
  EXPECT_EQ(ReadFile(path), before);

  const auto eventLog = std::make_shared<TEventLogRecorder>();
  TWindowsEventLog::SetEventLogSink(eventLog);
  // The same failure with raising turned off: nothing is thrown, and the text must arrive in the
  // event log instead.
  auto logging = New<TXMLOptionsReaderWriter>(path, "GlobalOptions", false, false, 0);
  logging->WriteInteger("MaximumThreads", 2);
  logging->EnsureWriteSettings(false);
  TWindowsEventLog::SetEventLogSink(nullptr);
  ASSERT_EQ(eventLog->Messages.size(), 1U);
  EXPECT_NE(eventLog->Messages[0].find(reason), std::string::npos);
  // The second failed attempt must have left the old file untouched as well.
  EXPECT_EQ(ReadFile(path), before);
  EXPECT_TRUE(std::filesystem::exists(path + ".saving/blocked")) << "what the save did not write stays";
}

TEST(XMLOptionsReaderWriterTest, ASavedLinkStaysALinkAndTheFileKeepsItsPermissions) {
  const testing::TTemporaryFolder folder;
  const std::string real = folder / "real.xml";
  const std::string path = folder / "Settings.xml";
  WriteSettings(real, New<TSampleOptions>());
  // Owner-only differs from what a new file usually gets, so a save that made a new file without
  // copying the mode would show.
  std::filesystem::permissions(real, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
  std::filesystem::create_symlink(real, path);
  auto store = New<TXMLOptionsReaderWriter>(path, "GlobalOptions", false, true, 0);
  store->WriteInteger("MaximumThreads", 9);
  store->EnsureWriteSettings(false);
  // Renaming a new file over the link would put a plain file in its place and leave the real one
  // outdated; this check and the next rule out both.
  EXPECT_TRUE(std::filesystem::is_symlink(path));
  EXPECT_NE(ReadFile(real).find("<MaximumThreads>9</MaximumThreads>"), std::string::npos);
  EXPECT_EQ(std::filesystem::status(real).permissions(),
            std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
  EXPECT_FALSE(std::filesystem::exists(real + ".saving"));
}

// Masks off everything but the nine permission bits. status follows links, so a link gives the
// mode of its target.
std::uint32_t ModeOf(const std::string& path) {
  return static_cast<std::uint32_t>(std::filesystem::status(path).permissions()) & 0777;
}

// The mask of a usual desktop session, whatever the test runner's is.
class TScopedUmask {
 public:
  // umask belongs to the whole process and returns the previous mask, which the destructor puts
  // back.
  explicit TScopedUmask(mode_t mask) : fPrevious(::umask(mask)) {}
  ~TScopedUmask() { ::umask(fPrevious); }
  TScopedUmask(const TScopedUmask&) = delete;
  TScopedUmask& operator=(const TScopedUmask&) = delete;

 private:
  mode_t fPrevious;
};

// A private settings file (it holds the stored logins) is its owner's alone
// after a save, and so is everything the save leaves beside it.
TEST(XMLOptionsReaderWriterTest, APrivateFileAndWhatASaveLeavesBesideItAreTheOwnersAlone) {
  // With this mask new files come out as 0644 and new folders as 0755, so the stricter modes
  // expected below must be the store's own work.
  const TScopedUmask umask(022);
  // Sets the mode after writing, because permissions is not subject to the umask while the
  // creation of the file is.
  const auto makeFile = [](const std::string& path, const std::string& content, std::uint32_t mode) {
    TFile::WriteAllBytes(path, content);
    std::filesystem::permissions(path, static_cast<std::filesystem::perms>(mode));
  };
  const std::string settings = R"(<?xml version="1.0"?><GlobalOptions><MaximumThreads>1</MaximumThreads></GlobalOptions>)";
  struct Case {
    const char* name;
    bool folderExists;
    bool ownFolder;
    // Files made before the save, as name in the folder to content.
    std::vector<std::pair<std::string, std::string>> before;
    std::uint32_t folderMode;
  };
  // The last column is the mode expected of the folder after the save: 0700 if the store made it
  // or was told that it is the program's own, and 0755 if it belongs to the user.
  const Case cases[] = {
      {"the first save makes the folder", false, true, {}, 0700},
      {"a folder of the user's keeps its mode", true, false, {{"Settings.xml", settings}}, 0755},
      {"the program's own folder is tightened", true, true, {{"Settings.xml", settings}}, 0700},
      {"backups, old and new", true, false,
       {{"Settings.xml", settings}, {"Settings.bak0.xml", settings}, {"Settings.bak1.xml", settings}}, 0755},
      {"a file left beside by an earlier save", true, false, {{"Settings.xml.saving", "old"}}, 0755},
      {"an unreadable file kept aside", true, false, {{"Settings.xml", "no XML"}}, 0755},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    const testing::TTemporaryFolder root;
    const std::string folder = root / "config/Tolvane";
    const std::string path = folder + "/Settings.xml";
    if (test.folderExists) {
      std::filesystem::create_directories(folder);
      std::filesystem::permissions(folder, static_cast<std::filesystem::perms>(0755));
    }
    for (const auto& [name, content] : test.before) makeFile(folder + "/" + name, content, 0644);

    // Allows two backups, so both backup files of the fourth case fall within the numbers the
    // store tightens.
    auto store = New<TXMLOptionsReaderWriter>(path, "GlobalOptions", false, false, 2);
    // Has to come before the save, which is where the permissions are applied.
    store->SetPrivateFile(true, test.ownFolder);
    store->WriteInteger("MaximumThreads", 3);
    store->EnsureWriteSettings(true);

    ASSERT_NE(ReadFile(path).find("<MaximumThreads>3</MaximumThreads>"), std::string::npos);
    EXPECT_EQ(ModeOf(folder), test.folderMode);
    EXPECT_EQ(ModeOf(root / "config"), 0755U) << "folders above are no business of the options";
    // Goes through whatever the save left in the folder, so backups, the file beside it and a copy
    // kept aside are checked without being named.
    for (const auto& entry : std::filesystem::directory_iterator(folder))
      EXPECT_EQ(ModeOf(entry.path()), 0600U) << entry.path().filename();
  }
}

TEST(XMLOptionsReaderWriterTest, OverriddenKeyChangesTheStoredText) {
  auto store = New<TXMLOptionsReaderWriter>("", "GlobalOptions");
  auto options = New<TSampleOptions>();
  SetOptionKeyOverride(kSamplePasswordKey, 1234);
  WriteObjectToWriter(options, *store, "GlobalOptions");
  // Removes the override, which would otherwise reach later tests. The expected text is then
  // computed by passing the other key directly.
  SetOptionKeyOverride(kSamplePasswordKey, std::nullopt);
  EXPECT_EQ(std::string(store->Document().document_element().child_value("Password")),
            EncryptOptionString("secret", 1234));
}

}  // namespace
}  // namespace qel

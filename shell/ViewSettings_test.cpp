/*
 * Checks how view state (mode, sort, grouping, icon size, columns) goes into a registry-backed
 * property bag and comes back, and how two other settings classes behave beside it. The fixture
 * supplies a scoped registry root and a temporary folder tree. A typical test opens a settings
 * object on a folder's id list, changes it, then opens the same or another folder to see what was
 * kept, shared or left at its default. Stored and Store go round the settings object to the bag's
 * raw values, so that tests can pin the byte forms or plant malformed ones. Open has to come
 * before a write, because writing without a bag throws.
 */
#include "shell/ViewSettings.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "columns/ShellColumns.h"
#include "core/Core.h"
#include "core/Exceptions.h"
#include "core/registry/Registry.h"
#include "platform/RegistryTesting.h"
#include "shell/QelItemIdList.h"
#include "shell/ViewSettingsPropertyBag.h"
#include "tests/PathsTesting.h"

namespace qel {
namespace {

using platform::testing::TScopedRegistryRoot;
using TCols = TShellColumns;

// Reduces columns to their ids, so that a comparison covers membership and order while widths are
// checked apart.
TShellColumnIdArray ViewSettingsKeys(const std::vector<TColumnInfo>& columns) {
  TShellColumnIdArray keys;
  for (const auto& column : columns) keys.push_back(column.fShellColumn);
  return keys;
}

// Key and width carry the test data. The -1 is the same for each column, yet the restart test
// reads Attributes back with fShellIndex 6, so a reader can't expect the -1 to come back.
TColumnInfo ViewSettingsColumn(const TShellColumnId& key, std::uint32_t width) {
  auto info = TColumnInfo::Create(-1, key);
  info.fWidth = width;
  return info;
}

class ViewSettingsTest : public ::testing::Test {
 protected:
  // A fatal failure in SetUp makes gtest skip the test body, so no test runs on a registry root
  // that isn't ready.
  void SetUp() override { ASSERT_TRUE(fRoot.IsReady()); }

  // The directory is made before its id list is built. A name that already exists is no error, as
  // create_directories accepts it, so a test may ask for the same folder twice.
  std::shared_ptr<IItemIdList> Folder(const std::string& name) {
    std::filesystem::create_directories(fTree / name);
    return TQelItemIdList::CreateFromPath(fTree / name);
  }
  // The four bytes are the ZIP end-of-central-directory signature, with which an archive without
  // entries begins.
  std::shared_ptr<IItemIdList> ZipFile(const std::string& name) {
    return TQelItemIdList::CreateFromPath(fTree.WriteFile(name, "PK\x05\x06"));
  }
  // Reads through a registry object of its own, so the result is what reached the store and not
  // what a settings object remembers. The check is an EXPECT because gtest's ASSERT macros work
  // only in functions returning void; after a failed open the read still runs.
  static std::vector<std::uint8_t> Stored(const TQelCustomViewStatePropertyBag& bag, std::string_view name) {
    TRegistry registry(KEY_READ);
    EXPECT_TRUE(registry.OpenKeyReadOnly("\\" + bag.BagPath()));
    return registry.ReadBinaryData(name);
  }
  // Opens or creates the key, so a value can be planted in a bag to which nothing has been written
  // yet.
  static void Store(const TQelCustomViewStatePropertyBag& bag, std::string_view name,
                    const std::vector<std::uint8_t>& bytes) {
    TRegistry registry;
    registry.OpenOrCreateKey("\\" + bag.BagPath());
    registry.WriteBinaryData(name, bytes);
  }

  // gtest constructs a new fixture object for each test, so both members are built anew and no
  // test relies on what another one left.
  TScopedRegistryRoot fRoot;
  qel::testing::TTemporaryFolder fTree;
};

// Nothing is written here: the expected values are the defaults that the later tests use to
// recognize a folder without state.
TEST_F(ViewSettingsTest, AFolderWithoutStateShowsDetailsByNameWithTheNameColumnFirst) {
  const auto settings = New<TQelViewSettingsPropertyBag>();
  ASSERT_TRUE(settings->Open(Folder("fresh"), ""));
  EXPECT_EQ(settings->Name(), "Shell");
  EXPECT_EQ(settings->ViewTemplate(), TQelPropertyBagViewTemplate::Generic);
  EXPECT_EQ(settings->GetSort(), (TSortColumn{TCols::Name(), 1}));
  EXPECT_EQ(settings->GetMode(), TQelViewMode::vmDetails);
  const auto columns = settings->ReadColumnInfo();
  EXPECT_EQ(ViewSettingsKeys(columns),
            (TShellColumnIdArray{TCols::Name(), TCols::Size(), TCols::StorageType(), TCols::WriteTime()}));
  EXPECT_EQ(columns.front().fShellIndex, 0);
  // A null folder is reported by the return value, not by an exception.
  EXPECT_FALSE(settings->Open(nullptr, ""));
}

TEST_F(ViewSettingsTest, ModeSortAndColumnsSurviveARestart) {
  // The first settings object lives in the inner block and is released at its end, so the checks
  // below can't be met from its memory.
  const auto folder = Folder("kept");
  {
    const auto settings = New<TQelViewSettingsPropertyBag>();
    ASSERT_TRUE(settings->Open(folder, ""));
    settings->SetMode(TQelViewMode::vmTiles);
    settings->SetSortColumn(TCols::WriteTime());
    settings->SetSortDirection(-1);
    settings->SetGroupBy(TCols::Size());
    settings->SetGroupView(true);
    settings->SetIconSize(48);
    // Name is deliberately written second. Reading gives Name, Size, Attributes: the name column
    // moves to the front, the others keep their order, and each width stays with its column (200
    // for Name, 80 for Size).
    settings->WriteColumnInfo(std::vector{ViewSettingsColumn(TCols::Size(), 80), ViewSettingsColumn(TCols::Name(), 200),
                                          ViewSettingsColumn(TCols::Attributes(), 60)});
  }
  // The user's hive file holds the state, so a new store over it sees it.
  EXPECT_NE(TScopedRegistryRoot::ReadFile(fRoot.UserHive()).find("ColInfo"), std::string::npos);
  const auto settings = New<TQelViewSettingsPropertyBag>();
  // The id list is built again from the path, so the state must be found by what the list says and
  // not by the identity of the list object.
  ASSERT_TRUE(settings->Open(TQelItemIdList::CreateFromPath(fTree / "kept"), ""));
  EXPECT_EQ(settings->GetMode(), TQelViewMode::vmTiles);
  EXPECT_EQ(settings->GetSort(), (TSortColumn{TCols::WriteTime(), -1}));
  EXPECT_EQ(settings->GetGroupBy(), TCols::Size());
  EXPECT_TRUE(settings->GetGroupView());
  EXPECT_EQ(settings->GetIconSize(), 48);
  const auto columns = settings->ReadColumnInfo();
  EXPECT_EQ(ViewSettingsKeys(columns), (TShellColumnIdArray{TCols::Name(), TCols::Size(), TCols::Attributes()}));
  EXPECT_EQ(columns[0].fWidth, 200u);
  EXPECT_EQ(columns[1].fWidth, 80u);
  EXPECT_EQ(columns[2].fShellIndex, 6);

  // Another folder keeps its own state.
  ASSERT_TRUE(settings->Open(Folder("other"), ""));
  EXPECT_EQ(settings->GetMode(), TQelViewMode::vmDetails);
  EXPECT_EQ(settings->GetSort(), (TSortColumn{TCols::Name(), 1}));
}

TEST_F(ViewSettingsTest, StoredValuesHaveTheStoreFormsByteForByte) {
  const auto settings = New<TQelViewSettingsPropertyBag>();
  ASSERT_TRUE(settings->Open(Folder("bytes"), ""));
  settings->WriteColumnInfo(std::vector{ViewSettingsColumn(TCols::Name(), 200), ViewSettingsColumn(TCols::Size(), 80)});
  const auto colInfo = Stored(*settings, "ColInfo");
  // The value is a 24-byte header followed by 24 bytes for each column, so two columns take 72
  // bytes.
  ASSERT_EQ(colInfo.size(), 24u + 2 * 24u);
  EXPECT_EQ((std::vector<std::uint8_t>(colInfo.begin(), colInfo.begin() + 4)),
            (std::vector<std::uint8_t>{0xFD, 0xDF, 0xDF, 0xFD}));
  // The column count is at offset 16; the test of wrong counts changes this same byte.
  EXPECT_EQ(colInfo[16], 2);
  // The test sets no sort, yet after Open and WriteColumnInfo the bag holds one: the default, name
  // with direction 1.
  EXPECT_EQ(Stored(*settings, "Sort"), EncodeSortStream({TCols::Name(), 1}));

  settings->SetMode(TQelViewMode::vmThumbnails);
  TRegistry registry(KEY_READ);
  ASSERT_TRUE(registry.OpenKeyReadOnly("\\" + settings->BagPath()));
  EXPECT_EQ(registry.ReadInteger("Mode"), 5);
  EXPECT_EQ(registry.ReadString("Vid"), "{8BEBB290-52D0-11D0-B7F4-00C04FD706EC}");
  EXPECT_EQ(registry.ReadInteger("LogicalViewMode"), -1);
  EXPECT_TRUE(settings->BagPath().ends_with("\\Shell\\{5C4F28B5-F869-4E84-8E60-F11DB97C5CC7}"));
  TRegistry folderKey(KEY_READ);
  // BagPath ends in "\Shell\" and the braced id. Cutting at the last backslash leaves the key
  // ending in "\Shell", which is where the folder type is kept, one level above the view values.
  ASSERT_TRUE(folderKey.OpenKeyReadOnly("\\" + settings->BagPath().substr(0, settings->BagPath().rfind('\\'))));
  EXPECT_EQ(folderKey.ReadString("SniffedFolderType"), "Generic");
}

// Reading is many to one: the stored numbers -1, 0, 1 and 7 all give large icons. Raw numbers
// therefore have to be planted, as SetMode can't be relied on to produce each of them.
TEST_F(ViewSettingsTest, StoredModesReadBackAsTheirViewModes) {
  const auto settings = New<TQelViewSettingsPropertyBag>();
  ASSERT_TRUE(settings->Open(Folder("modes"), ""));
  const std::vector<std::pair<std::int32_t, TQelViewMode>> cases{
      {1, TQelViewMode::vmLargeIcons}, {2, TQelViewMode::vmSmallIcons}, {3, TQelViewMode::vmList},
      {4, TQelViewMode::vmDetails},    {5, TQelViewMode::vmThumbnails}, {6, TQelViewMode::vmTiles},
      {7, TQelViewMode::vmLargeIcons}, {8, TQelViewMode::vmContent},    {-1, TQelViewMode::vmLargeIcons},
      {0, TQelViewMode::vmLargeIcons}};
  for (const auto& [stored, mode] : cases) {
    // The number is written behind the back of the open settings object. GetMode has to return it
    // without another Open, so a mode cached at opening would fail here.
    TRegistry registry;
    registry.OpenOrCreateKey("\\" + settings->BagPath());
    registry.WriteInteger("Mode", stored);
    EXPECT_EQ(settings->GetMode(), mode) << stored;
  }
  // The round trip counts from 0 to vmContent, so it needs the view modes to be numbered without
  // gaps and vmContent to stay the last one. A mode added after it would go untested.
  for (int mode = 0; mode <= static_cast<int>(TQelViewMode::vmContent); ++mode) {
    settings->SetMode(static_cast<TQelViewMode>(mode));
    EXPECT_EQ(static_cast<int>(settings->GetMode()), mode);
  }
}

TEST_F(ViewSettingsTest, StoredColumnListsOfNoOrTooManyColumns) {
  const auto settings = New<TQelViewSettingsPropertyBag>();
  ASSERT_TRUE(settings->Open(Folder("counts"), ""));
  // Taken before anything is planted, this is the baseline to which both column lists below must
  // fall back.
  const auto folderColumns = ViewSettingsKeys(settings->ReadColumnInfo());

  // A count of 0 means the folder's own columns.
  Store(*settings, "ColInfo", EncodeColumnInfoStream(std::vector<TQelShellColumnPersistedInfo>{}));
  EXPECT_EQ(ViewSettingsKeys(settings->ReadColumnInfo()), folderColumns);

  // A count beyond the value reads as no value, not as memory behind it.
  auto lying = EncodeColumnInfoStream(std::vector<TQelShellColumnPersistedInfo>{{TCols::Attributes(), 40}});
  // The value holds one column, 24 + 24 = 48 bytes, but now claims 200, which would need 24 + 200
  // * 24 = 4824 bytes.
  lying[16] = 200;
  Store(*settings, "ColInfo", lying);
  EXPECT_EQ(ViewSettingsKeys(settings->ReadColumnInfo()), folderColumns);

  auto lyingSort = EncodeSortStream({TCols::Size(), -1});
  // Changing the first byte is enough to have the whole sort value rejected.
  lyingSort[0] = 7;
  Store(*settings, "Sort", lyingSort);
  // While the bag stays open the rejected value reads as an invalid column. Opening the folder
  // again replaces it with the default sort, so callers that read between the two must expect an
  // invalid key.
  EXPECT_FALSE(settings->GetSort().propkey.IsValid());
  ASSERT_TRUE(settings->Open(TQelItemIdList::CreateFromPath(fTree / "counts"), ""));
  EXPECT_EQ(settings->GetSort(), (TSortColumn{TCols::Name(), 1}));
}

// The name column is moved to the front only if the list has it. It isn't added to a list that
// lacks it, so WriteTime and Size come back as written.
TEST_F(ViewSettingsTest, ASavedListWithoutTheNameColumnKeepsItsOrder) {
  const auto settings = New<TQelViewSettingsPropertyBag>();
  ASSERT_TRUE(settings->Open(Folder("order"), ""));
  settings->WriteColumnInfo(std::vector{ViewSettingsColumn(TCols::WriteTime(), 90), ViewSettingsColumn(TCols::Size(), 70)});
  EXPECT_EQ(ViewSettingsKeys(settings->ReadColumnInfo()), (TShellColumnIdArray{TCols::WriteTime(), TCols::Size()}));
}

TEST_F(ViewSettingsTest, ParsingNamesBecomeDistinctKeyNames) {
  // The percent sign is escaped along with the backslash; otherwise a folder named a%5Cb would
  // share a key with one named a\b. An empty name becomes a lone "%", which can't clash with a
  // folder named "%", since that one becomes "%25".
  const std::vector<std::pair<std::string, std::string>> cases{
      {"/home/u/x", "/home/u/x"}, {"a\\b", "a%5Cb"}, {"a%5Cb", "a%255Cb"}, {"", "%"}, {"%", "%25"}};
  for (const auto& [name, key] : cases) EXPECT_EQ(EscapeViewStateKeyName(name), key) << name;

  const auto settings = New<TQelViewSettingsPropertyBag>();
  ASSERT_TRUE(settings->Open(Folder("a\\b"), ""));
  settings->SetMode(TQelViewMode::vmList);
  ASSERT_TRUE(settings->Open(Folder("a%5Cb"), ""));
  EXPECT_EQ(settings->GetMode(), TQelViewMode::vmDetails);
  // If the backslash were taken as a key separator, the state of a\b would lie below the key of
  // this folder.
  ASSERT_TRUE(settings->Open(Folder("a"), ""));
  EXPECT_EQ(settings->GetMode(), TQelViewMode::vmDetails);
}

TEST_F(ViewSettingsTest, AnUnsupportedSortOrderIsRefusedAndKeepsTheSort) {
  const auto folder = Folder("sort");
  // The stores are held as factories, so one loop runs the same checks on three classes through
  // their common interface.
  const std::vector<std::pair<std::string, std::function<std::shared_ptr<IQelViewSettings>()>>> stores{
      {"not kept", [] { return New<TNoPersistViewSettings>(); }},
      {"per special folder", [] { return New<TPerSpecialFolderViewSettings>(); }},
      {"registry", [] { return New<TQelViewSettingsPropertyBag>(); }},
  };
  for (const auto& [name, make] : stores) {
    const auto settings = make();
    ASSERT_TRUE(settings->Open(folder, "")) << name;
    // Direction -1 is set first because it differs from the default 1: a refused call that reset
    // the sort would show up below.
    settings->SetSortDirection(-1);
    for (const std::int32_t direction : {0, 2, -2}) {
      try {
        settings->SetSortDirection(direction);
        ADD_FAILURE() << name << " accepted " << direction;
      } catch (const EArgumentException& error) {
        EXPECT_STREQ(error.what(), "Unsupported sort order") << name;
      }
    }
    EXPECT_EQ(settings->GetSort(), (TSortColumn{TCols::Name(), -1})) << name;
    EXPECT_EQ(settings->GetSortDirection(), -1) << name;
  }
}

TEST_F(ViewSettingsTest, WritingWithoutAnOpenBagIsRefused) {
  const auto settings = New<TQelViewSettingsPropertyBag>();
  const std::vector<std::function<void()>> writes{
      [&] { settings->SetFlags(1); },
      [&] { settings->SetMode(TQelViewMode::vmList); },
      [&] { settings->SetSort({TCols::Name(), 1}); },
      [&] { settings->WriteColumnInfo(std::vector{ViewSettingsColumn(TCols::Name(), 1)}); },
  };
  for (const auto& write : writes) {
    try {
      write();
      ADD_FAILURE() << "wrote without a bag";
    } catch (const EInvalidOperation& error) {
      EXPECT_STREQ(error.what(), "Cannot write settings: No property bag was opened yet");
    }
  }
  // Reading needs no bag: it gives the default mode, which also shows that the refused vmList was
  // not kept.
  EXPECT_EQ(settings->GetMode(), TQelViewMode::vmDetails);

  // The defaults' bags take writes, each location its own.
  ASSERT_TRUE(settings->Open(TQelPropertyBagLocation::UserDefaults, "Extra"));
  // The second argument of Open becomes the last part of the path, and an empty one becomes
  // "Shell". A defaults bag belongs to a location and not to a folder, hence the null id list.
  EXPECT_TRUE(settings->BagPath().ends_with("\\Defaults\\User\\Extra"));
  EXPECT_EQ(settings->FolderIdList(), nullptr);
  settings->SetMode(TQelViewMode::vmList);
  ASSERT_TRUE(settings->Open(TQelPropertyBagLocation::SystemDefaults, ""));
  EXPECT_TRUE(settings->BagPath().ends_with("\\Defaults\\System\\Shell"));
  EXPECT_EQ(settings->GetMode(), TQelViewMode::vmDetails);
  ASSERT_TRUE(settings->Open(TQelPropertyBagLocation::UserDefaults, "Extra"));
  EXPECT_EQ(settings->GetMode(), TQelViewMode::vmList);
}

TEST_F(ViewSettingsTest, PerSpecialFolderStateIsSharedByOrdinaryFoldersButNotByZipFiles) {
  const auto first = Folder("one");
  const auto second = Folder("two");
  // The upper-case extension checks that a zip file is recognized whatever the case of its name.
  const auto zip = ZipFile("archive.ZIP");
  const auto settings = New<TQelViewSettingsPropertyBag>(true);
  ASSERT_TRUE(settings->Open(first, ""));
  settings->SetMode(TQelViewMode::vmList);
  settings->SetSort({TCols::Size(), -1});
  ASSERT_TRUE(settings->Open(second, ""));
  EXPECT_EQ(settings->GetMode(), TQelViewMode::vmList);
  EXPECT_EQ(settings->GetSort(), (TSortColumn{TCols::Size(), -1}));
  ASSERT_TRUE(settings->Open(zip, ""));
  EXPECT_EQ(settings->GetMode(), TQelViewMode::vmDetails);
  EXPECT_EQ(settings->GetSort(), (TSortColumn{TCols::Name(), 1}));

  // Without the flag every folder has its own state.
  const auto own = New<TQelViewSettingsPropertyBag>(false);
  // This folder was opened by the sharing object above, which saw vmList. The default mode here
  // shows that shared state isn't stored as the folder's own.
  ASSERT_TRUE(own->Open(second, ""));
  EXPECT_EQ(own->GetMode(), TQelViewMode::vmDetails);
}

TEST_F(ViewSettingsTest, InMemoryStatePerSpecialFolder) {
  const auto first = Folder("a");
  const auto second = Folder("b");
  const auto zip = ZipFile("c.zip");
  const auto settings = New<TPerSpecialFolderViewSettings>();
  ASSERT_TRUE(settings->Open(first, ""));
  EXPECT_EQ(settings->GetSort(), (TSortColumn{TCols::Name(), 1}));
  settings->SetSort({TCols::Size(), -1});
  // The list writes back the columns it read, here reordered.
  const auto read = settings->ReadColumnInfo();
  // Two columns are written back in swapped order, so the list read through the other folder can't
  // be mistaken for the default one.
  settings->WriteColumnInfo(std::vector{read[1], read[0]});
  ASSERT_TRUE(settings->Open(second, ""));
  EXPECT_EQ(settings->GetSort(), (TSortColumn{TCols::Size(), -1}));
  // The shared list, with the name column moved to the front.
  EXPECT_EQ(ViewSettingsKeys(settings->ReadColumnInfo()), (TShellColumnIdArray{TCols::Name(), TCols::Size()}));
  ASSERT_TRUE(settings->Open(zip, ""));
  EXPECT_EQ(settings->GetSort(), (TSortColumn{TCols::Name(), 1}));
  settings->SetSortDirection(-1);
  // Going back and forth on one object shows that it holds both states at once: the ordinary
  // folders' size sort isn't touched by the direction set for the zip file.
  ASSERT_TRUE(settings->Open(first, ""));
  EXPECT_EQ(settings->GetSort(), (TSortColumn{TCols::Size(), -1}));
  ASSERT_TRUE(settings->Open(zip, ""));
  EXPECT_EQ(settings->GetSort(), (TSortColumn{TCols::Name(), -1}));
}

}  // namespace
}  // namespace qel

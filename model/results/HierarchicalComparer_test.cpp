/*
 * Checks how THierarchicalComparer orders items, tests them for equality and works out filtered
 * values, shares and texts, using result objects filled by hand. The test items give back whatever
 * values, texts, parent, root and size arrays were put into them, and a root stub maps an item to
 * its counterpart in an earlier scan. The ordering tests look at sorted names or at the sign of a
 * comparison. The filter tests start from one folder with known sizes per extension and user, so
 * the expected numbers can be worked out by hand. Sort column, percentage column and filter are
 * read from shared options, so a test has to set them before the call that depends on them.
 */
#include "model/results/HierarchicalComparer.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "columns/SizeFormatting.h"
#include "columns/ViewTypes.h"
#include "core/Exceptions.h"
#include "core/containers/Comparer.h"
#include "filters/FileTypeGroups.h"
#include "filters/FilterTesting.h"
#include "model/results/AssocSizeArrayTesting.h"
#include "model/results/ExtensionSizeArray.h"
#include "model/results/FolderSizeArrays.h"
#include "tests/TestSupport.h"
#include "model/ResultObjectsTesting.h"

namespace qel {
namespace {

using ::testing::ElementsAreArray;
using testing::SizeArrayColumn;
using testing::TScopedSizeArrayOptions;
using testing::TSizeArrayTestItem;

constexpr std::int64_t kNoValue = THierarchicalComparer::NoValue;

// A result object whose name is the last part of its path, with column
// values, parent, root and size arrays set by the test.
class TComparerTestItem final : public TInterfacedObject,
                                public virtual IHierarchicalElement,
                                public virtual IHasParent<IHierarchicalObject>,
                                public virtual IFolderSizeArrays {
 public:
  // fName is cut from the member fFullPath, as the parameter has been moved from by then;
  // fFullPath must therefore stay declared before fName. A path without a slash is its own name,
  // because npos + 1 wraps to 0, and a path ending in a slash has an empty name.
  TComparerTestItem(THierarchicalObjectType type, std::string fullPath)
      : fType(type), fFullPath(std::move(fullPath)), fName(fFullPath.substr(fFullPath.find_last_of('/') + 1)) {}

  void SetPlain(TViewType viewType, std::int64_t value) { fPlain[TViewTypeHelper::ToMetaData(viewType)] = value; }
  void SetPlain(const TShellColumnId& column, std::int64_t value) { fPlain[column] = value; }
  void SetText(const TShellColumnId& column, std::string text) { fTexts[column] = std::move(text); }

  [[nodiscard]] std::string GetFormattedString(const TShellColumnId& column) const override {
    if (column == TViewTypeHelper::ToMetaData(TViewType::vt_Name)) return fName;
    if (column == TViewTypeHelper::ToMetaData(TViewType::vt_FullPath)) return fFullPath;
    const auto found = fTexts.find(column);
    // A text that was never set reads as empty, so two such items tie on it.
    return found == fTexts.end() ? std::string() : found->second;
  }
  [[nodiscard]] std::int64_t GetPlainValue(const TShellColumnId& column) const override {
    const auto found = fPlain.find(column);
    // An unset value reads as 0, not as NoValue. A test that needs a missing value has to store
    // kNoValue itself.
    return found == fPlain.end() ? 0 : found->second;
  }
  [[nodiscard]] std::string GetFullPath() const override { return fFullPath; }
  // A file collection answers false here, so the comparer has to recognise it by its object type.
  [[nodiscard]] bool IsFolder() const override { return fType == THierarchicalObjectType::htFolder; }
  [[nodiscard]] TAttributes GetAttributes() const override { return {}; }
  [[nodiscard]] std::string GetProtocolPrefix() const override { return "file:"; }
  [[nodiscard]] THierarchicalObjectType GetObjectType() const override { return fType; }
  [[nodiscard]] std::shared_ptr<IHierarchicalRoot> GetRoot() const override { return Root; }
  [[nodiscard]] TFolderStates GetFolderState() const override { return FolderStates; }
  [[nodiscard]] std::shared_ptr<THierarchicalObjectEnumeratorFuture> GetEnumeratorFiltered(
      const TRecursionLevel&) override {
    return nullptr;
  }
  [[nodiscard]] std::shared_ptr<IHierarchicalElement> GetSubFolder(const std::string&, bool,
                                                                  THierarchicalObjectTypes) override {
    return nullptr;
  }
  [[nodiscard]] std::shared_ptr<IHierarchicalObject> GetParent() const override { return Parent; }
  [[nodiscard]] std::shared_ptr<ICustomAssocSizeArray> GetExtensionSizeArray() const override { return Extensions; }
  [[nodiscard]] std::shared_ptr<ICustomAssocSizeArray> GetUserSizeArray() const override { return Users; }

  // Tests write these members directly. Parent and Root own what they point to, so pointing a
  // parent back at its child would make a cycle that is never freed.
  std::shared_ptr<IHierarchicalObject> Parent;
  std::shared_ptr<IHierarchicalRoot> Root;
  TFolderStates FolderStates;
  // Both arrays start out null, which stands for a folder whose sizes were not collected for that
  // kind of filter.
  std::shared_ptr<ICustomAssocSizeArray> Extensions;
  std::shared_ptr<ICustomAssocSizeArray> Users;

 private:
  const THierarchicalObjectType fType;
  const std::string fFullPath;
  const std::string fName;
  std::map<TShellColumnId, std::int64_t> fPlain;
  std::map<TShellColumnId, std::string> fTexts;
};

std::shared_ptr<TComparerTestItem> ComparerFolder(const std::string& path) {
  return New<TComparerTestItem>(THierarchicalObjectType::htFolder, path);
}
std::shared_ptr<TComparerTestItem> ComparerFile(const std::string& path) {
  return New<TComparerTestItem>(THierarchicalObjectType::htFile, path);
}

// A root that compares two scans: it knows each element's counterpart.
class TComparerTestRoot final : public TInterfacedObject,
                                public testing::TStubResultRoot,
                                public virtual IComparisonRoot {
 public:
  [[nodiscard]] std::shared_ptr<IHierarchicalElement> GetRootElement() const override { return nullptr; }
  [[nodiscard]] std::string GetFormattedString(const TShellColumnId&) const override { return {}; }
  [[nodiscard]] std::int64_t GetPlainValue(const TShellColumnId&) const override { return 0; }
  [[nodiscard]] std::shared_ptr<IHierarchicalElement> GetComparedElement(
      const std::shared_ptr<IHierarchicalElement>& pElement) const override {
    // The interfaces are inherited virtually, so pointers to one object can differ by interface.
    // Casting to const void* gives the address of the complete object, the same key whichever
    // interface the caller holds.
    const auto found = Counterparts.find(dynamic_cast<const void*>(pElement.get()));
    return found == Counterparts.end() ? nullptr : found->second;
  }

  // The keys are bare addresses and keep nothing alive; the test must hold on to the item it
  // registers. The counterparts are owned by the map.
  std::map<const void*, std::shared_ptr<IHierarchicalElement>> Counterparts;
};

// Makes the upcast explicit, so that the comparisons below receive IHierarchicalBase pointers; the
// tree test casts to IHierarchicalElement instead.
std::shared_ptr<IHierarchicalBase> AsBase(const std::shared_ptr<TComparerTestItem>& item) { return item; }

class HierarchicalComparerTest : public ::testing::Test {
 protected:
  // Const, yet it returns a reference that can be changed, so const helpers such as FilterColumn
  // can use the options too.
  [[nodiscard]] TQELDiskSpaceGlobalOptions& Options() const { return fScope.Options(); }

  // GoogleTest builds a new fixture object for each test, so each test gets an fScope of its own.
  TScopedSizeArrayOptions fScope;
};

// --- Ordering ------------------------------------------------------------------

struct TComparerOrderItem {
  // The defaults let a case list just what matters to it: {"a"} is a file without values, {"b",
  // true} a folder.
  TComparerOrderItem(std::string name, bool folder = false, std::vector<std::pair<TViewType, std::int64_t>> values = {},
                     std::string owner = {})
      : Name(std::move(name)), Folder(folder), Values(std::move(values)), Owner(std::move(owner)) {}

  std::string Name;
  bool Folder;
  std::vector<std::pair<TViewType, std::int64_t>> Values;
  std::string Owner;
};

// Column is used in two ways: the test stores it as the sort column in the options, and an
// unshared comparer is constructed from it.
struct TComparerOrderCase {
  const char* Description;
  TViewType Column;
  // Through the shared comparer (the options' sort column) rather than a
  // comparer made for the column.
  bool Shared;
  std::vector<TComparerOrderItem> Items;
  std::vector<std::string> Expected;
};

std::vector<std::string> SortedComparerNames(const TComparerOrderCase& test) {
  std::vector<std::shared_ptr<IHierarchicalObject>> items;
  for (const auto& entry : test.Items) {
    // The common prefix leaves entry.Name as the last path part, which is the name the item
    // reports and the result lists.
    auto item = entry.Folder ? ComparerFolder("/data/" + entry.Name) : ComparerFile("/data/" + entry.Name);
    for (const auto& [viewType, value] : entry.Values) item->SetPlain(viewType, value);
    item->SetText(TViewTypeHelper::ToMetaData(TViewType::vt_Owner), entry.Owner);
    items.push_back(item);
  }
  // The shared instance is not told a column here, so the caller must have set the sort column in
  // the options beforehand.
  const auto comparer = test.Shared ? THierarchicalComparer::GetInstance()
                                    : THierarchicalComparer::Construct(TViewTypeHelper::ToMetaData(test.Column));
  SortItems(items, ToComparison<std::shared_ptr<IHierarchicalObject>>(comparer));
  std::vector<std::string> names;
  for (const auto& item : items)
    names.push_back(item->GetFormattedString(TViewTypeHelper::ToMetaData(TViewType::vt_Name)));
  // A folder and a file of the same name look alike in this list; just their positions tell them
  // apart.
  return names;
}

TEST_F(HierarchicalComparerTest, ItemsSortByTheRuleOfTheirColumn) {
  using enum TViewType;
  // The dates case depends on nothing but the order of its values: 0, then kMonday, then kTuesday.
  constexpr std::int64_t kMonday = 133'000'000'000'000'000;
  constexpr std::int64_t kTuesday = kMonday + 864'000'000'000;
  // Some orders are easy to misread. In the owners case "_x" comes last because '_' sorts after
  // 'Z' but before 'a', so folding to lower case would put it first; "Alice" and "alice" then tie,
  // and the names decide in descending order, "3" before "2". In the hard links case 9 precedes
  // 10, which a comparison of texts would reverse. In the growth case "c" leads with 900'000
  // although it grew by just 1 byte, and the bytes decide between "a" and "b".
  const std::vector<TComparerOrderCase> cases{
      {"folders first, digits by their numbers",
       vt_Name,
       false,
       {{"file10"}, {"file9"}, {"b", true}, {"file10", true}, {"File9", true}, {"a"}},
       {"b", "File9", "file10", "a", "file9", "file10"}},
      {"sizes largest first, equal sizes by ascending name",
       vt_Size,
       true,
       {{"c", false, {{vt_Size, 100}}},
        {"a", false, {{vt_Size, 100}}},
        {"d", false, {{vt_Size, 5}}},
        {"b", false, {{vt_Size, 300}}}},
       {"b", "a", "c", "d"}},
      {"dates oldest first, equal dates by descending name",
       vt_LastChange,
       true,
       {{"a", false, {{vt_LastChange, kTuesday}}},
        {"c", false, {{vt_LastChange, kTuesday}}},
        {"b", false, {{vt_LastChange, kMonday}}},
        {"d", false, {{vt_LastChange, 0}}}},
       {"d", "b", "c", "a"}},
      {"growth in percent, ties broken by the growth in bytes",
       vt_SizeChangePercent,
       true,
       {{"a", false, {{vt_SizeChangePercent, 500'000}, {vt_SizeChange, 10}}},
        {"b", false, {{vt_SizeChangePercent, 500'000}, {vt_SizeChange, 20}}},
        {"c", false, {{vt_SizeChangePercent, 900'000}, {vt_SizeChange, 1}}}},
       {"c", "b", "a"}},
      {"a folder without a file count before a file",
       vt_Files,
       false,
       {{"file", false, {{vt_Files, 1}, {vt_Size, 1}}}, {"folder", true, {{vt_Files, kNoValue}, {vt_Size, 1000}}}},
       {"folder", "file"}},
      {"owners ordinally, ASCII letters folded to upper case",
       vt_Owner,
       false,
       {{"1", false, {}, "bob"}, {"2", false, {}, "Alice"}, {"3", false, {}, "alice"}, {"4", false, {}, "_x"}},
       {"3", "2", "1", "4"}},
      {"numeric view types by value",
       vt_Hardlinks,
       false,
       {{"a", false, {{vt_Hardlinks, 10}}}, {"b", false, {{vt_Hardlinks, 9}}}},
       {"b", "a"}},
  };
  for (const auto& test : cases) {
    // Must come before the sort: a Shared case would otherwise be ordered by the column of the
    // case before it.
    Options().SetSortBy(TViewTypeHelper::ToMetaData(test.Column));
    // The description is printed on failure, since all cases share this one check.
    EXPECT_THAT(SortedComparerNames(test), ElementsAreArray(test.Expected)) << test.Description;
  }
}

TEST_F(HierarchicalComparerTest, EqualItemsFallBackToTheNegatedNameOrder) {
  const auto a = ComparerFile("/data/a");
  const auto b = ComparerFile("/data/b");
  const TShellColumnId size = SizeArrayColumn(TViewType::vt_Size);
  // Neither size was set, so both are 0. The last argument decides whether such a tie stays 0 or
  // is settled by name.
  EXPECT_EQ(THierarchicalComparer::Compare(AsBase(a), AsBase(b), size, false), 0);
  // By name "a" comes before "b", which would be -1; the fallback turns the sign round, so the
  // later name goes first.
  EXPECT_EQ(THierarchicalComparer::Compare(AsBase(a), AsBase(b), size, true), 1);
  EXPECT_EQ(THierarchicalComparer::Compare(AsBase(b), AsBase(a), size, true), -1);
  // A file time is an unsigned tick count.
  a->SetPlain(TViewType::vt_CreationDate, -1);
  // Read as unsigned, the -1 stored in a is the largest possible tick count, so a counts as later
  // than b and the result is 1. A signed comparison would give -1.
  b->SetPlain(TViewType::vt_CreationDate, 1);
  EXPECT_EQ(THierarchicalComparer::Compare(AsBase(a), AsBase(b), SizeArrayColumn(TViewType::vt_CreationDate), false),
            1);
  EXPECT_THROW((void)THierarchicalComparer::Compare(AsBase(a), nullptr, size, true), EArgumentNilException);
}

// The two columns rank the items in opposite ways, 10 against 20 allocated and 30 against 20 in
// size, so the sign tells which one was compared. vt_Percent itself is never set on the items.
TEST_F(HierarchicalComparerTest, PercentagesCompareTheColumnForPercentages) {
  const auto a = ComparerFile("/data/a");
  const auto b = ComparerFile("/data/b");
  a->SetPlain(TViewType::vt_Allocated, 10);
  b->SetPlain(TViewType::vt_Allocated, 20);
  a->SetPlain(TViewType::vt_Size, 30);
  b->SetPlain(TViewType::vt_Size, 20);
  const TShellColumnId percent = SizeArrayColumn(TViewType::vt_Percent);
  EXPECT_EQ(THierarchicalComparer::Compare(AsBase(a), AsBase(b), percent, false), -1);
  // Changes the column that percentages refer to, so the same call now compares 30 with 20.
  Options().SetViewType(TViewType::vt_Size);
  EXPECT_EQ(THierarchicalComparer::Compare(AsBase(a), AsBase(b), percent, false), 1);
}

TEST_F(HierarchicalComparerTest, OtherColumnsCompareValuesThenTextsExceptFilterColumns) {
  const auto a = ComparerFile("/data/a");
  const auto b = ComparerFile("/data/b");
  const TShellColumnId property{GuidLiteral("{F29F85E0-4FF9-1068-AB91-08002B27B3D9}"), 4};
  const TShellColumnId extension{ExtensionFilterFmtid, 0};
  const TShellColumnId age{FileAgeFmtid, 30};
  // The values stay 0 for now, so a result other than 0 can come just from the texts. "x10" and
  // "x9" also show how digits are read: as numbers 10 follows 9, character by character "x10"
  // would come first.
  for (const auto& column : {property, extension, age}) {
    a->SetText(column, "x10");
    b->SetText(column, "x9");
  }
  EXPECT_EQ(THierarchicalComparer::Compare(AsBase(a), AsBase(b), property, false), 1);
  // The filter columns stop after the values: 0 equals 0, and the differing texts are not
  // consulted.
  EXPECT_EQ(THierarchicalComparer::Compare(AsBase(a), AsBase(b), extension, false), 0);
  EXPECT_EQ(THierarchicalComparer::Compare(AsBase(a), AsBase(b), age, false), 0);
  a->SetPlain(property, 1);
  EXPECT_EQ(THierarchicalComparer::Compare(AsBase(a), AsBase(b), property, false), 1);
  b->SetPlain(extension, 5);
  // Values still count in a filter column: 0 in a against 5 in b.
  EXPECT_EQ(THierarchicalComparer::Compare(AsBase(a), AsBase(b), extension, false), -1);
}

TEST_F(HierarchicalComparerTest, TreesPutFoldersFirstAndLocalRootsBeforeNetworkRoots) {
  const auto name = SizeArrayColumn(TViewType::vt_Name);
  // The names run against the root rule: "zeta" sorts after "alpha", so a result of -1 for the
  // local root cannot come from the names.
  const auto local = ComparerFolder("/srv/zeta");
  const auto network = ComparerFolder("smb://server/alpha");
  // A path in backslash form counts as a network root as well. It holds no forward slash, so the
  // test item's name is the whole path.
  const auto unc = ComparerFolder("\\\\server\\beta");
  // The state has to be set on both sides of a comparison for the root rule to apply, as the check
  // after network loses it shows.
  for (const auto& root : {local, network, unc}) root->FolderStates.Include(TFolderState::fsIsRoot);
  const auto compare = [&](const std::shared_ptr<TComparerTestItem>& item1,
                           const std::shared_ptr<TComparerTestItem>& item2) {
    // The casts select the comparison of tree elements, which takes no flag for the name fallback
    // and applies it anyway, as the size check at the end shows.
    return THierarchicalComparer::Compare(std::static_pointer_cast<IHierarchicalElement>(item1),
                                          std::static_pointer_cast<IHierarchicalElement>(item2), name);
  };
  EXPECT_EQ(compare(local, network), -1);
  EXPECT_EQ(compare(network, local), 1);
  EXPECT_EQ(compare(unc, local), 1);
  // Folders that are no roots go by name.
  network->FolderStates = {};
  // Now "alpha" against "zeta" decides, the reverse of the result while both were roots.
  EXPECT_EQ(compare(network, local), -1);

  const auto collection = New<TComparerTestItem>(THierarchicalObjectType::htFileCollection, "/srv/a");
  const auto file = ComparerFile("/srv/b");
  // By name "a" would come before "zeta", so -1 shows that the folder goes ahead of the
  // collection.
  EXPECT_EQ(compare(local, collection), -1);
  EXPECT_EQ(compare(collection, file), 1);
  EXPECT_EQ(compare(file, collection), 1);
  // Other columns have no root rule: equal sizes go by descending name.
  const auto localAlpha = ComparerFolder("/srv/alpha");
  // Here the names agree with the root rule, alpha being local and zeta on the network, so the two
  // columns can be told apart by the sign.
  const auto networkZeta = ComparerFolder("smb://server/zeta");
  localAlpha->FolderStates.Include(TFolderState::fsIsRoot);
  networkZeta->FolderStates.Include(TFolderState::fsIsRoot);
  EXPECT_EQ(compare(localAlpha, networkZeta), -1);
  // Both sizes are unset and so equal. Descending names put zeta first, giving 1 where the name
  // column gave -1.
  EXPECT_EQ(THierarchicalComparer::Compare(std::static_pointer_cast<IHierarchicalElement>(localAlpha),
                                           std::static_pointer_cast<IHierarchicalElement>(networkZeta),
                                           SizeArrayColumn(TViewType::vt_Size)),
            1);
}

TEST(HierarchicalComparerEqualsTest, SameObjectOrSamePathExactly) {
  const auto item = ComparerFile("");
  EXPECT_TRUE(THierarchicalComparer::Equals(item, item));
  // Two null pointers are equal and one null is unequal to any item; none of these calls throws,
  // unlike Compare with a null argument.
  EXPECT_TRUE(THierarchicalComparer::Equals(nullptr, nullptr));
  EXPECT_FALSE(THierarchicalComparer::Equals(item, nullptr));
  EXPECT_FALSE(THierarchicalComparer::Equals(nullptr, item));

  struct TCase {
    std::string Path1;
    std::string Path2;
    bool Equal;
  };
  // Letter case matters and one trailing slash does not. "file9" and "file09" hold the same number
  // but are different paths, so equality must not borrow the number-aware order used for sorting.
  for (const auto& [path1, path2, equal] : std::vector<TCase>{{"/data/a.txt", "/data/a.txt", true},
                                                              {"/data/A.txt", "/data/a.txt", false},
                                                              {"/data/docs/", "/data/docs", true},
                                                              {"/data/file9", "/data/file09", false}}) {
    const std::shared_ptr<IHierarchicalBase> first = ComparerFile(path1);
    // The second item is of another class than the first, so the result has to come from the paths
    // and not from the type or identity of the objects.
    const auto second = std::make_shared<testing::TFakeFilterItem>(path2);
    EXPECT_EQ(THierarchicalComparer::Equals(first, second), equal) << path1 << " " << path2;
  }
}

// --- Filtered values -------------------------------------------------------------

// A folder with size arrays per extension and per user, the filter columns
// of ".txt", the group "Text" and the user "alice", and a file in the folder.
class HierarchicalComparerFilterTest : public HierarchicalComparerTest {
 protected:
  void SetUp() override {
    const auto groups = Options().GetFileTypes();
    // Starting from an empty list leaves just the two groups added below, which is what makes
    // "Pictures" an unknown group in the tests.
    groups->Clear();
    groups->Add(New<TFileTypeGroup>("Text", "*.txt;*.log", "", ""));
    groups->Add(New<TFileTypeGroup>("Others", "*", "", ""));
    fFolder = ComparerFolder("/data");
    // The sizes add up to 147, the folder's plain size below, so a result of 147 shows that no
    // filter was applied.
    fFolder->Extensions = MakeExtensions({{".txt", 100}, {".log", 7}, {".doc", 40}});
    fFolder->SetPlain(TViewType::vt_Size, 147);
    fFolder->SetPlain(TViewType::vt_Allocated, 147);
    const auto users = New<testing::TTestSizeArray>();
    // The numbers are size, allocated size and file count. They differ from those of every
    // extension, which shows whether the user array was read.
    users->AddSizes("alice", TSizeArrayTestItem(70, 80, 1));
    fFolder->Users = users;
    fFile = ComparerFile("/data/a.doc");
    // The file points to its folder but the folder knows nothing of the file; shares need just the
    // way up.
    fFile->Parent = fFolder;
    fFile->SetPlain(TViewType::vt_Size, 40);
    // The filter columns are made last in this method but depend on the options alone, not on the
    // folder.
    fExtensionFilter = FilterColumn(ExtensionFilterFmtid, ".txt");
    fGroupFilter = FilterColumn(FileGroupFilterFmtid, "Text");
    fUserFilter = FilterColumn(UserFilterFmtid, "alice");
  }

  [[nodiscard]] static std::shared_ptr<TExtensionSizeArray> MakeExtensions(
      const std::vector<std::pair<std::string, std::int64_t>>& sizes) {
    auto array = New<TExtensionSizeArray>();
    // The allocated size is always 10 more than the size and the file count is 1. So .txt has 100,
    // 110 and 1, and the group "Text" has 107 in size but 127 allocated, as the 10 is added per
    // extension.
    for (const auto& [extension, size] : sizes) array->AddSizes(extension, TSizeArrayTestItem(size, size + 10, 1));
    return array;
  }
  [[nodiscard]] TShellColumnId FilterColumn(const TGUID& fmtid, const std::string& name) const {
    // The mapper gives the name an index that becomes the pid of the column; GetFilteredValue goes
    // the opposite way to get the name back.
    return {fmtid, static_cast<std::uint32_t>(Options().GetCustomColumnsMapper()->NameToIndex(name))};
  }
  [[nodiscard]] static std::int64_t Filtered(const std::shared_ptr<IHierarchicalBase>& item, TViewType viewType,
                                             const TShellColumnId& filter) {
    return THierarchicalComparer::GetFilteredValue(item, SizeArrayColumn(viewType), filter);
  }

  std::shared_ptr<TComparerTestItem> fFolder;
  std::shared_ptr<TComparerTestItem> fFile;
  TShellColumnId fExtensionFilter;
  TShellColumnId fGroupFilter;
  TShellColumnId fUserFilter;
};

TEST_F(HierarchicalComparerFilterTest, FoldersGiveTheSizesOfTheFilterKey) {
  using enum TViewType;
  // The plain size is 147, so 100 can come just from the .txt entry of the extension array.
  EXPECT_EQ(Filtered(fFolder, vt_Size, fExtensionFilter), 100);
  EXPECT_EQ(Filtered(fFolder, vt_Allocated, fExtensionFilter), 110);
  EXPECT_EQ(Filtered(fFolder, vt_Files, fExtensionFilter), 1);
  // The group adds .txt at 100 and .log at 7 and leaves out .doc.
  EXPECT_EQ(Filtered(fFolder, vt_Size, fGroupFilter), 107);
  EXPECT_EQ(Filtered(fFolder, vt_Size, fUserFilter), 70);
  EXPECT_EQ(Filtered(fFolder, vt_Allocated, fUserFilter), 80);
  // Files, columns that no filter restricts and an invalid filter keep the plain value.
  EXPECT_EQ(Filtered(fFile, vt_Size, fExtensionFilter), 40);
  // vt_DirLevel is not a restricted column, so the plain value is returned, which is 0 because the
  // test never set it.
  EXPECT_EQ(Filtered(fFolder, vt_DirLevel, fExtensionFilter), 0);
  // A default column id is not valid as a filter and counts as no filter at all.
  EXPECT_EQ(Filtered(fFolder, vt_Size, TShellColumnId()), 147);
  // A key no entry has, a group the options do not know.
  EXPECT_EQ(Filtered(fFolder, vt_Size, FilterColumn(ExtensionFilterFmtid, ".pdf")), 0);
  // An unknown extension gives 0, as the folder simply holds none of it, whereas an unknown group
  // has no extensions to sum and gives no value.
  EXPECT_EQ(Filtered(fFolder, vt_Size, FilterColumn(FileGroupFilterFmtid, "Pictures")), kNoValue);
}

TEST_F(HierarchicalComparerFilterTest, MissingSizeArraysGiveNoValue) {
  using enum TViewType;
  // This item says it is a folder but offers no size arrays, so it gets past the first check of
  // GetFilteredValue and fails at the second.
  const auto plainFolder = std::make_shared<testing::TFakeFilterItem>("/data/plain", true);
  plainFolder->SetPlain(vt_Size, 5);
  // The plain size of 5 must not show through: it would pass for the size of the .txt files.
  EXPECT_EQ(Filtered(plainFolder, vt_Size, fExtensionFilter), kNoValue);
  fFolder->Users = nullptr;
  EXPECT_EQ(Filtered(fFolder, vt_Size, fUserFilter), kNoValue);
  // The arrays are independent of each other, so losing the users leaves extension filters
  // working.
  EXPECT_EQ(Filtered(fFolder, vt_Size, fExtensionFilter), 100);
}

TEST_F(HierarchicalComparerFilterTest, AFilterOfAnotherKindIsRefused) {
  // A valid column id, so it is not taken for a missing filter, but its format id is none of the
  // three supported ones.
  const TShellColumnId age{FileAgeFmtid, 30};
  try {
    (void)Filtered(fFolder, TViewType::vt_Size, age);
    // Reached just when nothing was thrown. A try block is used because the message is checked as
    // well as the type.
    ADD_FAILURE() << "no exception";
  } catch (const EInvalidArgumentValue& error) {
    EXPECT_THAT(error.what(), ::testing::HasSubstr("pFilterViewType"));
    EXPECT_THAT(error.what(),
                ::testing::HasSubstr("Unknown filter type. Supported are Extensions, Groups, and Users only!"));
  }
  // Files never ask for the filter's kind.
  EXPECT_EQ(Filtered(fFile, TViewType::vt_Size, age), 40);
}

TEST_F(HierarchicalComparerFilterTest, SizeColumnsCompareByTheFilteredValues) {
  const auto other = ComparerFolder("/other");
  // The plain sizes and the .txt sizes rank the folders in opposite ways: 1000 against 500 plain,
  // 100 against 500 filtered.
  other->Extensions = MakeExtensions({{".txt", 500}});
  other->SetPlain(TViewType::vt_Size, 500);
  fFolder->SetPlain(TViewType::vt_Size, 1000);
  const TShellColumnId size = SizeArrayColumn(TViewType::vt_Size);
  EXPECT_EQ(THierarchicalComparer::Compare(AsBase(fFolder), AsBase(other), size, false), 1);
  Options().SetFilteredViewType(fExtensionFilter);
  // Compare is given no filter; it takes the one from the options, which turns the result round.
  EXPECT_EQ(THierarchicalComparer::Compare(AsBase(fFolder), AsBase(other), size, false), -1);
  // Sizes that no filter restricts compare plainly.
  fFolder->SetPlain(TViewType::vt_Wasted, 9);
  EXPECT_EQ(
      THierarchicalComparer::Compare(AsBase(fFolder), AsBase(other), SizeArrayColumn(TViewType::vt_Wasted), false), 1);
}

TEST_F(HierarchicalComparerFilterTest, GrowthComparesWithTheCounterpartInTheComparedScan) {
  using enum TViewType;
  // The folder has no root yet, so there is no earlier scan to compare with.
  EXPECT_EQ(Filtered(fFolder, vt_SizeChange, fExtensionFilter), kNoValue);
  const auto root = New<TComparerTestRoot>();
  fFolder->Root = root;
  // A root alone is not enough: it has no counterpart for this folder, and the growth stays
  // without a value instead of counting the whole size as new.
  EXPECT_EQ(Filtered(fFolder, vt_SizeChange, fExtensionFilter), kNoValue);

  const auto earlier = ComparerFolder("/data");
  // The earlier allocated sizes are again 10 above these numbers, 80 for .txt and 11 for .log, and
  // there is no .doc entry.
  earlier->Extensions = MakeExtensions({{".txt", 70}, {".log", 1}});
  // The key has to be built with the same cast as in GetComparedElement, or the lookup would miss.
  root->Counterparts[dynamic_cast<const void*>(fFolder.get())] = earlier;
  // The allocated sizes (the column for percentages): .txt 110 now, 80 before.
  EXPECT_EQ(Filtered(fFolder, vt_SizeChange, fExtensionFilter), 30);
  // 30 more than the earlier 80 is 37.5 %, or 375'000 ppm. The base is the earlier value, not the
  // current one.
  EXPECT_EQ(Filtered(fFolder, vt_SizeChangePercent, fExtensionFilter), 375'000);
  // .txt and .log.
  EXPECT_EQ(Filtered(fFolder, vt_SizeChange, fGroupFilter), 127 - 91);
  // Growth now refers to plain sizes. For .txt the difference is still 30, from 100 and 70, since
  // the extra 10 cancels out.
  Options().SetViewType(vt_Size);
  EXPECT_EQ(Filtered(fFolder, vt_SizeChange, fExtensionFilter), 30);
  // The earlier scan has no .doc, so growth starts from 0 and no finite percentage exists; a fixed
  // constant stands in for it.
  EXPECT_EQ(Filtered(fFolder, vt_SizeChangePercent, FilterColumn(ExtensionFilterFmtid, ".doc")), kInfiniteGrowthPpm);
  // The counterpart has no user array.
  EXPECT_EQ(Filtered(fFolder, vt_SizeChange, fUserFilter), kNoValue);
}

TEST_F(HierarchicalComparerFilterTest, SharesAreOfTheParentAboveAFileCollection) {
  // The chain is folder, collection, file, with 200, 50 and 50 allocated.
  const auto collection = New<TComparerTestItem>(THierarchicalObjectType::htFileCollection, "/data/files");
  collection->Parent = fFolder;
  collection->SetPlain(TViewType::vt_Allocated, 50);
  fFolder->SetPlain(TViewType::vt_Allocated, 200);
  const auto file = ComparerFile("/data/files/a");
  file->Parent = collection;
  file->SetPlain(TViewType::vt_Allocated, 50);

  // Measured against the collection, the file would be the full 1'000'000; 250'000 shows that the
  // folder above it was used.
  EXPECT_EQ(THierarchicalComparer::GetPercentOfParent(file), 250'000);
  // The collection's parent is already the folder, so nothing is skipped.
  EXPECT_EQ(THierarchicalComparer::GetPercentOfParent(collection), 250'000);
  // The top is its own parent.
  EXPECT_EQ(THierarchicalComparer::GetPercentOfParent(fFolder), 1'000'000);
  // With a filter, the folder's share is its filtered allocated size (.txt: 110).
  Options().SetFilteredViewType(fExtensionFilter);
  fFile->SetPlain(TViewType::vt_Allocated, 55);
  // The file counts with its plain 55 and the folder with the filtered 110, which makes one half.
  EXPECT_EQ(THierarchicalComparer::GetPercentOfParent(fFile), 500'000);
  fFile->SetPlain(TViewType::vt_Percent, 123);
  // A file has no size arrays, so GetFilteredValue returns the stored percentage before it reaches
  // the calculation of shares.
  EXPECT_EQ(Filtered(fFile, TViewType::vt_Percent, fExtensionFilter), 123);
  // A collection without size arrays has no filtered share.
  EXPECT_EQ(Filtered(collection, TViewType::vt_Percent, fExtensionFilter), kNoValue);
  collection->Extensions = MakeExtensions({{".txt", 45}});
  // The .txt entry of 45 has 55 allocated, again half of the folder's 110.
  EXPECT_EQ(Filtered(collection, TViewType::vt_Percent, fExtensionFilter), 500'000);
}

TEST_F(HierarchicalComparerFilterTest, TextsOfFilteredValues) {
  using enum TViewType;
  // The German settings group thousands with a point and put a comma before decimals, which the
  // expected texts rely on. They have to be in place before any text is made.
  const tolvane::testing::ScopedFormatSettings german(tolvane::testing::GermanFormatSettings());
  const TSizeFormat bytes = TSizeFormat::Create(TSizeUnit::suByte, 0, TIncludeUnit::iuNoUnit);
  const auto text = [&](const std::shared_ptr<IMetaDataFormatter>& item, TViewType viewType,
                        const TShellColumnId& filter) {
    return THierarchicalComparer::GetFilteredFormattedString(item, SizeArrayColumn(viewType), filter, bytes);
  };
  fFolder->SetPlain(vt_Files, 12345);
  // These own texts look unlike any formatted number, so each check shows whether the comparer
  // wrote the text or the item did.
  fFolder->SetText(SizeArrayColumn(vt_Files), "own");
  fFolder->SetText(SizeArrayColumn(vt_SizeChange), "own growth");
  fFolder->SetText(SizeArrayColumn(vt_SizeChangePercent), "own percent");

  EXPECT_EQ(text(fFolder, vt_Size, fExtensionFilter), "100");
  // Without a valid filter the value is the plain 12345, but the text is still written by the
  // comparer and not taken from "own".
  EXPECT_EQ(text(fFolder, vt_Files, TShellColumnId()), "12.345");
  const auto collection = New<TComparerTestItem>(THierarchicalObjectType::htFileCollection, "/data/files");
  collection->Parent = fFolder;
  collection->Extensions = MakeExtensions({{".txt", 26}});
  // Shares follow the options' filter.
  Options().SetFilteredViewType(fExtensionFilter);
  // The unit in this format must not show in a percentage, which uses the two decimals alone.
  const TSizeFormat twoDecimals = TSizeFormat::Create(TSizeUnit::suKilo, 2, TIncludeUnit::iuNoUnit);
  // The collection has 36 allocated for .txt and the folder 110, so the share is about 327'273
  // ppm, shown as 32,73 %.
  EXPECT_EQ(THierarchicalComparer::GetFilteredFormattedString(collection, SizeArrayColumn(vt_Percent), fExtensionFilter,
                                                              twoDecimals),
            "32,73 %");
  EXPECT_EQ(text(fFolder, vt_Name, fExtensionFilter), "data");
  // The value of this column can be filtered, but its text is always left to the item.
  EXPECT_EQ(text(fFolder, vt_SizeChangePercent, fExtensionFilter), "own percent");
  // No value, no text.
  EXPECT_EQ(text(fFolder, vt_Size, FilterColumn(FileGroupFilterFmtid, "Pictures")), "");
  // Growth in file counts is the item's own text.
  Options().SetViewType(vt_Files);
  // With file counts as the column for percentages, growth is no size, so the item's text is
  // returned before any value is worked out.
  EXPECT_EQ(text(fFolder, vt_SizeChange, fExtensionFilter), "own growth");
  // An item that is no result object shows its plain value.
  const auto plain = std::make_shared<testing::TFakeFilterItem>("/data/plain", true);
  plain->SetPlain(vt_Size, 2048);
  // The filter is valid and the item is a folder without arrays, yet the text is not empty: the
  // plain value is read without going through GetFilteredValue.
  EXPECT_EQ(text(plain, vt_Size, fExtensionFilter), "2048");
}

}  // namespace
}  // namespace qel

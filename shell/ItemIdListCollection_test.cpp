/*
 * Runs the collection against a small real directory tree and a faked mount table that makes one
 * folder look like its own volume. The fixture builds both before each test and takes them down
 * afterwards, along with the global desktop and name sources. List operations and ancestor
 * questions are tables of cases, each on a fresh collection. The remaining tests follow items out
 * through the item array and its enumerator, and in from drag data, with missing files and a
 * damaged block among the inputs.
 */
#include "shell/ItemIdListCollection.h"

#include <gtest/gtest.h>

#include <QtCore/QByteArray>
#include <QtCore/QMimeData>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <unistd.h>

#include "core/ShellErrors.h"
#include "core/paths/MountTable.h"
#include "shell/DataObjectItems.h"
#include "shell/DataObjectReaders.h"
#include "shell/DesktopFolder.h"
#include "shell/ItemAttributes.h"
#include "shell/ItemNames.h"
#include "shell/ItemVerbContextMenu.h"
#include "shell/QelItemIdList.h"
#include "shell/ShellFolderTesting.h"
#include "shell/VirtualFolders.h"

namespace qel {
namespace {

namespace fs = std::filesystem;

platform::TMountEntry CollectionMount(const std::string& mountPoint) {
  platform::TMountEntry entry;
  entry.MountPoint = mountPoint;
  entry.FileSystemType = "ext4";
  // The length of the mount point makes the device name: "/" gives /dev/collection1 and the longer
  // mnt path a higher number. Two mount points of equal length would share a device name.
  entry.Source = "/dev/collection" + std::to_string(mountPoint.size());
  return entry;
}

// A tree on disk, its own volume "mnt" besides the root volume:
//   t/a/x  t/a/y  t/a/z  t/b/y  t/mnt/f   (a and b folders, the rest files)
class ItemIdListCollectionTest : public ::testing::Test {
 public:
  void SetUp() override {
    // The process id keeps test processes that run at the same time out of each other's trees.
    fTree = fs::temp_directory_path() / ("collection_" + std::to_string(::getpid()));
    // Clears what an interrupted run with the same process id may have left, so the tree holds
    // just the entries below.
    fs::remove_all(fTree);
    for (const char* folder : {"t/a", "t/b", "t/mnt"}) fs::create_directories(fTree / folder);
    // The folders must exist by now, since opening an output stream does not create them. Each
    // temporary stream closes at the end of its statement, so the files are complete before an
    // item is made of them.
    for (const char* file : {"t/a/x", "t/a/y", "t/a/z", "t/b/y", "t/mnt/f"}) std::ofstream(fTree / file) << "x";
    fRoot = (fTree / "t").string();
    InstallDesktopRootFolder();
    ReleaseDesktopFolder();
    // No real mount is needed: the table alone puts t/mnt on a volume other than the rest of the
    // tree. It is created here because the mount point contains the tree's path.
    fMounts.emplace(TMountEntries{CollectionMount("/"), CollectionMount(fRoot + "/mnt")});
  }
  void TearDown() override {
    // The scoped table is dropped explicitly, ahead of the other global state and the tree its
    // mount point lies in.
    fMounts.reset();
    // The desktop root's install also named the virtual folders; later tests
    // expect no names.
    SetVirtualFolderNameSource({});
    SetDesktopFolderSource({});
    ReleaseDesktopFolder();
    fs::remove_all(fTree);
  }

  // The tree's path of a relative name.
  [[nodiscard]] std::string At(const std::string& relative) const {
    // The empty name stands for the tree's root folder t, without a trailing slash. The ancestor
    // cases use it that way.
    return relative.empty() ? fRoot : fRoot + "/" + relative;
  }
  [[nodiscard]] std::shared_ptr<IItemIdList> Item(const std::string& relative) const {
    return TQelItemIdList::CreateFromPath(At(relative));
  }
  [[nodiscard]] std::vector<std::string> DisplayPaths(TItemIdListCollection& collection) const {
    // CopyTo appends, so a new vector is needed for each call to get this collection's paths
    // alone.
    std::vector<std::string> paths;
    collection.CopyTo(paths);
    return paths;
  }

 protected:
  fs::path fTree;
  std::string fRoot;
  std::optional<TScopedMountTable> fMounts;
};

TEST_F(ItemIdListCollectionTest, ListOperations) {
  struct TCase {
    const char* Name;
    // The test is passed in because the lambdas capture nothing. They reach At, Item and
    // DisplayPaths through a reference to the fixture class, which the derived test class may do
    // only with public members.
    std::function<void(ItemIdListCollectionTest& test, TItemIdListCollection& collection)> Run;
  };
  const TCase cases[] = {
      {"paths are kept in order, duplicates included",
       [](ItemIdListCollectionTest& test, TItemIdListCollection& collection) {
         collection.AddStrings({test.At("a/x"), test.At("b/y"), test.At("a/x")});
         EXPECT_EQ(collection.Count(), 3);
         EXPECT_EQ(test.DisplayPaths(collection),
                   (std::vector<std::string>{test.At("a/x"), test.At("b/y"), test.At("a/x")}));
         // The first and third entries were made by separate calls from the same text; they must
         // still compare equal.
         EXPECT_TRUE(collection.GetItem(0)->Equals(collection.GetItem(2), TItemIdListComparison::ilcExact));
       }},
      {"a path ending in /* stands for its folder",
       [](ItemIdListCollectionTest& test, TItemIdListCollection& collection) {
         collection.Add(std::string_view(test.At("a/*")));
         ASSERT_EQ(collection.Count(), 1);
         EXPECT_EQ(collection.GetItem(0)->Path(), test.At("a"));
         // Had the star been kept, the item would name an entry that the tree does not contain.
         EXPECT_FALSE(collection.GetItem(0)->IsInvalid());
       }},
      {"an index outside the items raises",
       [](ItemIdListCollectionTest& test, TItemIdListCollection& collection) {
         EXPECT_THROW((void)collection.GetItem(0), EArgumentOutOfRangeException);
         collection.Add(test.Item("a"));
         EXPECT_NO_THROW((void)collection.GetItem(0));
         // With one item, 1 is the first index past the end, and -1 covers the negative side of
         // the signed parameter.
         EXPECT_THROW((void)collection.GetItem(1), EArgumentOutOfRangeException);
         EXPECT_THROW((void)collection.GetItem(-1), EArgumentOutOfRangeException);
       }},
      {"ToString joins the display paths with CR LF and no trailing break",
       [](ItemIdListCollectionTest& test, TItemIdListCollection& collection) {
         EXPECT_EQ(collection.ToString(), "");
         collection.AddStrings({test.At("a/x"), test.At("a/y"), test.At("b")});
         // Three items give two breaks, since the separator is written before each item but the
         // first.
         EXPECT_EQ(collection.ToString(), test.At("a/x") + "\r\n" + test.At("a/y") + "\r\n" + test.At("b"));
       }},
      {"an empty collection has no item array and no UI object, and runs no command",
       [](ItemIdListCollectionTest&, TItemIdListCollection& collection) {
         // Caught by hand because the message is checked as well as the type; ADD_FAILURE covers
         // the case that nothing is raised.
         try {
           (void)collection.GetShellItemArray();
           ADD_FAILURE() << "no exception";
         } catch (const EArgumentException& error) {
           EXPECT_STREQ(error.what(), "Missing source files: No file was added!");
         }
         EXPECT_THROW((void)collection.GetUIObject(TItemIdListCollection::kDataObjectInterface), EInvalidOperation);
         // InvokeCommand returns before it asks for a UI object, which would raise for an empty
         // collection as the line above shows.
         EXPECT_NO_THROW(collection.InvokeCommand(TShellCommand(TShellAction::saDelete)));
         EXPECT_NO_THROW(collection.InvokeCommand(std::string_view("copypath")));
       }},
      {"another collection's items are appended; a collection added to itself doubles once",
       [](ItemIdListCollectionTest& test, TItemIdListCollection& collection) {
         auto other = New<TItemIdListCollection>();
         other->AddStrings({test.At("a/y"), test.At("a/z")});
         collection.Add(test.Item("a/x"));
         collection.Add(std::shared_ptr<IItemIdListCollection>(other));
         EXPECT_EQ(test.DisplayPaths(collection),
                   (std::vector<std::string>{test.At("a/x"), test.At("a/y"), test.At("a/z")}));
         // Two items become four. Appending while walking the live list would instead chase its
         // growing end or use iterators the growth made invalid.
         other->Add(std::shared_ptr<IItemIdListCollection>(other));
         EXPECT_EQ(other->Count(), 4);
         // The typed null pointer selects the item overload; a bare nullptr would fit several
         // overloads of Add and not compile. A null collection, by contrast, is accepted and
         // ignored.
         EXPECT_THROW(collection.Add(std::shared_ptr<IItemIdList>()), EArgumentNilException);
       }},
      {"Assign replaces the items",
       [](ItemIdListCollectionTest& test, TItemIdListCollection& collection) {
         collection.AddStrings({test.At("a/x"), test.At("a/y")});
         // The explicit vector type picks between the two Assign overloads, one for paths and one
         // for items; both are exercised here.
         collection.Assign(std::vector<std::string>{test.At("b/y")});
         EXPECT_EQ(test.DisplayPaths(collection), std::vector<std::string>{test.At("b/y")});
         collection.Assign(std::vector<std::shared_ptr<IItemIdList>>{test.Item("a"), test.Item("b")});
         EXPECT_EQ(test.DisplayPaths(collection), (std::vector<std::string>{test.At("a"), test.At("b")}));
       }},
      {"a relative text is parsed below the base folder; a name it lacks raises",
       [](ItemIdListCollectionTest&, TItemIdListCollection& collection) {
         const TItemIdList baseList = testing::TFakeShellFolder::ChildList("base");
         // The fake folder knows one child, Docs, and reports a list of its own, so the test can
         // tell whether that list was put in front of the parsed one.
         collection.SetBaseFolder(std::make_shared<testing::TFakeShellFolder>(
             std::vector<testing::TFakeShellFolder::TChild>{{"Docs", SFGAO_FOLDER}}, baseList));
         collection.Add(std::string_view("Docs"));
         ASSERT_EQ(collection.Count(), 1);
         const TItemIdList* const list = collection.GetItem(0)->WindowsPointer();
         ASSERT_NE(list, nullptr);
         EXPECT_EQ(*list, baseList.Concat(testing::TFakeShellFolder::ChildList("Docs")));
         EXPECT_THROW(collection.Add(std::string_view("Missing")), EPaneviewError);
         // The failed parse raised before anything was stored, so the count is still that of the
         // first Add.
         EXPECT_EQ(collection.Count(), 1);
       }},
      {"the common folder's menu serves the items' paths; a data object carries the paths",
       [](ItemIdListCollectionTest& test, TItemIdListCollection& collection) {
         // The two files lie in different folders, so the menu has to come from t, the folder
         // above both, with lists of two ids each: a, x and b, y.
         collection.AddStrings({test.At("a/x"), test.At("b/y")});
         const auto menu = std::dynamic_pointer_cast<TItemVerbContextMenu>(
             collection.GetUIObject(TItemIdListCollection::kContextMenuInterface));
         ASSERT_NE(menu, nullptr);
         // The full paths come back although the folder was given relative lists, which shows that
         // the ids were cut at the right place.
         EXPECT_EQ(menu->Paths(), (std::vector<std::string>{test.At("a/x"), test.At("b/y")}));
         const auto data = std::dynamic_pointer_cast<IDataObject>(
             collection.GetUIObject(TItemIdListCollection::kDataObjectInterface));
         ASSERT_NE(data, nullptr);
         EXPECT_EQ(data->GetDragData().Paths, (std::vector<std::string>{test.At("a/x"), test.At("b/y")}));
         EXPECT_NE(std::dynamic_pointer_cast<IShellItemArray>(
                       collection.GetUIObject(TItemIdListCollection::kShellItemArrayInterface)),
                   nullptr);
       }},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    // A new collection for each case keeps items, and the base folder one case sets, from reaching
    // the next.
    auto collection = New<TItemIdListCollection>();
    c.Run(*this, *collection);
  }
}

TEST_F(ItemIdListCollectionTest, CommonAncestorAndSameParent) {
  struct TCase {
    std::vector<std::string> Items;
    // An absent value is needed besides the empty text, because the empty text already means the
    // tree's root t.
    std::optional<std::string> Ancestor;  // none: This PC
    bool SameParent;
  };
  // In the row a/x, b/y, a/z the ancestor starts at a, meets b one level up in t, and a/z then
  // lies below it already. In the row a/x, a the ancestor a does not hold itself; the second
  // item's parent is t, so only the ancestor climbs, by one step.
  const TCase cases[] = {
      {{"a/x", "a/y"}, "a", true},
      {{"a/x"}, "a", true},
      {{"a/x", "b/y", "a/z"}, "", false},
      {{"a/x", "a"}, "", false},  // a folder and its own child share the folder's parent
      {{"a", "b"}, "", true},
      {{"a", "mnt"}, std::nullopt, false},  // a mount point is its volume, right below This PC
      {{"a/x", "mnt/f"}, std::nullopt, false},  // two volumes share only This PC
  };
  for (const TCase& c : cases) {
    std::string trace;
    for (const std::string& item : c.Items) trace += item + " ";
    SCOPED_TRACE(trace);
    auto collection = New<TItemIdListCollection>();
    for (const std::string& item : c.Items) collection->Add(Item(item));
    const std::shared_ptr<IItemIdList> ancestor = collection->GetLongestCommonAncestor();
    ASSERT_NE(ancestor, nullptr);
    if (c.Ancestor) {
      EXPECT_TRUE(ancestor->Equals(Item(*c.Ancestor), TItemIdListComparison::ilcDisplay)) << ancestor->DisplayPath();
    } else {
      // The desktop has depth 0, so depth 1 shows that the climb stopped one step before it.
      EXPECT_EQ(ancestor->Depth(), 1);
      EXPECT_TRUE(ancestor->Equals(TQelItemIdList::CreateForSpecialFolder(TQelShellFolder::SF_DRIVES, true),
                                   TItemIdListComparison::ilcDisplay));
    }
    EXPECT_EQ(collection->HaveSameParent(), c.SameParent);
  }
  // With no items there is no ancestor to name, yet fewer than two items count as having the same
  // parent.
  auto empty = New<TItemIdListCollection>();
  EXPECT_EQ(empty->GetLongestCommonAncestor(), nullptr);
  EXPECT_TRUE(empty->HaveSameParent());
}

TEST_F(ItemIdListCollectionTest, ItemArrayServesTheValidItems) {
  auto collection = New<TItemIdListCollection>();
  // The collection takes the missing path as an item too. The array leaves it out and closes the
  // gap, so a/x is found at index 1, not 2.
  collection->AddStrings({At("a"), At("missing"), At("a/x")});
  const std::shared_ptr<IShellItemArray> array = collection->GetShellItemArray();
  // The array is a snapshot: later changes of the collection do not reach it.
  collection->Clear();

  std::uint32_t count = 0;
  EXPECT_EQ(array->GetCount(count), S_OK);
  EXPECT_EQ(count, 2u);
  std::shared_ptr<IItemIdList> item;
  EXPECT_EQ(array->GetItemAt(1, item), S_OK);
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(item->Path(), At("a/x"));
  // Index 2 would be valid if the missing item were counted; with two items it is the first one
  // past the end.
  EXPECT_EQ(array->GetItemAt(2, item), E_INVALIDARG);

  std::uint32_t attributes = 0;
  // The folder a has both attributes and the file x only the file-system one. Combined with And
  // that leaves less than was asked for, hence S_FALSE; with Or both are present and the answer is
  // S_OK.
  EXPECT_EQ(array->GetAttributes(TShellItemAttributeMode::And, SFGAO_FOLDER | SFGAO_FILESYSTEM, attributes), S_FALSE);
  EXPECT_EQ(attributes, SFGAO_FILESYSTEM);
  EXPECT_EQ(array->GetAttributes(TShellItemAttributeMode::Or, SFGAO_FOLDER | SFGAO_FILESYSTEM, attributes), S_OK);
  EXPECT_EQ(attributes, SFGAO_FOLDER | SFGAO_FILESYSTEM);

  std::shared_ptr<IEnumShellItems> items;
  ASSERT_EQ(array->EnumItems(items), S_OK);
  std::vector<std::shared_ptr<IItemIdList>> fetchedItems;
  // A value the call cannot produce, so the check shows that the count is really written.
  std::uint32_t fetched = 99;
  // Asking for 3 when 2 are left still answers S_OK with a count of 2. S_FALSE comes with the next
  // call, which delivers nothing.
  EXPECT_EQ(items->Next(3, fetchedItems, &fetched), S_OK);
  EXPECT_EQ(fetched, 2u);
  ASSERT_EQ(fetchedItems.size(), 2u);
  EXPECT_EQ(fetchedItems[0]->Path(), At("a"));
  EXPECT_EQ(fetchedItems[1]->Path(), At("a/x"));
  EXPECT_EQ(items->Next(3, fetchedItems, &fetched), S_FALSE);
  EXPECT_EQ(fetched, 0u);

  // The enumerator is the array's own: a reset through one is seen by the other.
  EXPECT_EQ(items->Reset(), S_OK);
  std::shared_ptr<IEnumShellItems> same;
  ASSERT_EQ(array->EnumItems(same), S_OK);
  // Next adds to the vector instead of replacing it. Cleared here, it holds one item from each of
  // the two calls below, and the second being a/x proves the shared position.
  fetchedItems.clear();
  EXPECT_EQ(same->Next(1, fetchedItems, nullptr), S_OK);
  EXPECT_EQ(items->Next(1, fetchedItems, nullptr), S_OK);
  ASSERT_EQ(fetchedItems.size(), 2u);
  EXPECT_EQ(fetchedItems[1]->Path(), At("a/x"));

  std::shared_ptr<IEnumShellItems> clone;
  // At this point the shared position is at the end. The clone nevertheless delivers a first, so
  // it starts from the beginning and not from where its source stands.
  ASSERT_EQ(items->Clone(clone), S_OK);
  fetchedItems.clear();
  // A request for 0 items answers S_FALSE and does not move the position, as the next call still
  // gets the first item.
  EXPECT_EQ(clone->Next(0, fetchedItems, &fetched), S_FALSE);
  EXPECT_EQ(clone->Next(1, fetchedItems, &fetched), S_OK);
  ASSERT_EQ(fetchedItems.size(), 1u);
  EXPECT_EQ(fetchedItems[0]->Path(), At("a"));
  // A skip past the end stays at the end instead of wrapping around.
  EXPECT_EQ(clone->Skip(0xFFFFFFFFu), S_OK);
  EXPECT_EQ(clone->Next(1, fetchedItems, &fetched), S_FALSE);

  // A collection made of the array holds its valid items.
  const auto copy = TItemIdListCollection::CreateFromShellItemArray(array);
  EXPECT_EQ(DisplayPaths(*copy), (std::vector<std::string>{At("a"), At("a/x")}));
}

TEST_F(ItemIdListCollectionTest, ArrayWithoutValidItems) {
  auto collection = New<TItemIdListCollection>();
  collection->AddStrings({At("missing"), At("gone")});
  const auto array = collection->GetShellItemArray();
  std::uint32_t count = 9;
  EXPECT_EQ(array->GetCount(count), S_OK);
  EXPECT_EQ(count, 0u);
  std::shared_ptr<IItemIdList> item;
  // With no valid item at all, index 0 answers E_FAIL, where an index past the end of a filled
  // array answers E_INVALIDARG.
  EXPECT_EQ(array->GetItemAt(0, item), E_FAIL);
  std::uint32_t attributes = 0;
  EXPECT_EQ(array->GetAttributes(TShellItemAttributeMode::Or, SFGAO_FOLDER, attributes), E_FAIL);
  std::vector<std::shared_ptr<IItemIdList>> fetched;
  // The array object is its own enumerator, which is why the cast works without EnumItems.
  EXPECT_EQ(std::dynamic_pointer_cast<IEnumShellItems>(array)->Next(5, fetched, nullptr), S_FALSE);
  EXPECT_EQ(TItemIdListCollection::CreateFromShellItemArray(array)->Count(), 0);
}

TEST_F(ItemIdListCollectionTest, ItemsOutOfDragData) {
  const std::shared_ptr<IItemIdList> parent = Item("a");
  TShellIdListArray block;
  block.Parent = TItemIdListBytes(parent->WindowsPointer()->Bytes().begin(), parent->WindowsPointer()->Bytes().end());
  // The names are deliberately out of alphabetical order, so the result shows that the block's
  // order is kept and not sorted.
  for (const char* name : {"z", "x", "y"}) {
    const std::shared_ptr<IItemIdList> item = Item(std::string("a/") + name);
    const TItemIdList* const list = item->WindowsPointer();
    ASSERT_NE(list, nullptr);
    // The block stores children relative to its parent, so just the last id of each full list goes
    // in.
    const TItemIdList child = TItemIdList::FromId(list->Id(list->Depth() - 1));
    block.Children.emplace_back(child.Bytes().begin(), child.Bytes().end());
  }
  const std::vector<std::byte> bytes = MakeShellIdListArray(block);
  const QString format = QString::fromStdString(DataObjectFormatMimeType(kShellIdListArrayFormat));
  const QString uriList = QStringLiteral("text/uri-list");
  {
    QMimeData data;
    data.setData(format, QByteArray(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size())));
    // Names a file that is not in the block. If the uri-list were read as well, b/y would turn up
    // in the result.
    data.setData(uriList, QByteArray::fromStdString("file://" + At("b/y") + "\r\n"));
    const auto collection = TItemIdListCollection::CreateFromDataObject(&data);
    // The block comes first; the items outlive the data.
    EXPECT_EQ(DisplayPaths(*collection), (std::vector<std::string>{At("a/z"), At("a/x"), At("a/y")}));
  }
  {
    QMimeData data;
    // Lines starting with # are comments in a uri-list and must not become items.
    data.setData(uriList, QByteArray::fromStdString("file://" + At("b/y") + "\r\n# a comment\r\n"));
    EXPECT_EQ(DisplayPaths(*TItemIdListCollection::CreateFromDataObject(&data)), std::vector<std::string>{At("b/y")});
  }
  {
    QMimeData data;
    // Three bytes short, the block no longer holds its last child completely. None of its items
    // may be used then: the count of 1 is the file from the uri-list.
    data.setData(format, QByteArray(reinterpret_cast<const char*>(bytes.data()),
                                    static_cast<qsizetype>(bytes.size()) - 3));  // cut short
    data.setData(uriList, QByteArray::fromStdString("file://" + At("b/y") + "\r\n"));
    EXPECT_EQ(TItemIdListCollection::CreateFromDataObject(&data)->Count(), 1);  // falls back to the uri-list
  }
  // The cast chooses the QMimeData overload; a bare nullptr would fit the shared pointer one
  // equally well. Null data gives an empty collection.
  EXPECT_EQ(TItemIdListCollection::CreateFromDataObject(static_cast<const QMimeData*>(nullptr))->Count(), 0);
  const auto dataObject = New<TDragDataObject>(TDragData{{At("a/x"), At("b")}});
  EXPECT_EQ(DisplayPaths(*TItemIdListCollection::CreateFromDataObject(std::shared_ptr<IDataObject>(dataObject))),
            (std::vector<std::string>{At("a/x"), At("b")}));
}

}  // namespace
}  // namespace qel

/*
 * Checks how an item turns a path into a shell id list, and what it answers before, after and
 * without that step. Two fixtures build small trees in a temporary folder and make items from
 * paths relative to it. An item made from a file path starts with its text, and questions such as
 * IsInvalid make it look up the list, so the order of checks inside a test matters. The first
 * group covers comparing, cutting and sharing lists; the second covers names, attributes,
 * reloading, properties and the debug text.
 */
#include "shell/QelItemIdList.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "columns/ShellColumns.h"
#include "core/Exceptions.h"
#include "core/ShellErrors.h"
#include "shell/ItemAttributes.h"
#include "shell/ItemIdListPaths.h"
#include "shell/ItemIds.h"
#include "tests/ConcurrentTesting.h"
#include "tests/PathsTesting.h"

namespace qel {
namespace {

class QelItemIdListTest : public ::testing::Test {
 protected:
  void SetUp() override { std::filesystem::create_directories(fFolder / "a/b"); }
  std::shared_ptr<IItemIdList> Item(const std::string& relative) {
    return TQelItemIdList::CreateFromPath(fFolder / relative);
  }
  testing::TTemporaryFolder fFolder;
};

TEST_F(QelItemIdListTest, PathItemsResolveOnFirstUseAndKeepTheirText) {
  const std::shared_ptr<IItemIdList> missing = Item("gone/");
  EXPECT_FALSE(missing->IsResolved());
  EXPECT_EQ(missing->Path(), fFolder / "gone") << "no trailing delimiter, no resolution";
  EXPECT_FALSE(missing->IsResolved());
  // IsInvalid has to look the path up to answer, which is why IsResolved is false just before this
  // line and true just after it. Resolved thus means looked up, not found.
  EXPECT_TRUE(missing->IsInvalid());
  EXPECT_TRUE(missing->IsResolved());
  EXPECT_EQ(missing->WindowsPointer(), nullptr);
  EXPECT_EQ(missing->Depth(), 0);
  EXPECT_EQ(missing->Path(), fFolder / "gone");

  const std::shared_ptr<IItemIdList> present = Item("a/b");
  EXPECT_FALSE(present->IsInvalid());
  // Converting the list back to a path checks the ids themselves; Path could answer from the text
  // the item was made with.
  EXPECT_EQ(ItemIdListToPath(*present->WindowsPointer()), fFolder / "a/b");

  const std::shared_ptr<IItemIdList> computer = TQelItemIdList::CreateFromPath("");
  EXPECT_TRUE(computer->IsResolved());
  EXPECT_EQ(computer->Depth(), 1);
  EXPECT_EQ(computer->Path(), "");
  const std::shared_ptr<IItemIdList> network = TQelItemIdList::CreateFromPath("\\\\*");
  EXPECT_EQ(network->Path(), "\\\\*");
  EXPECT_EQ(ReadVirtualFolderItemId(network->WindowsPointer()->Id(0)), NetworkFolderClassId());

  // A URL's path comes from its list.
  const std::shared_ptr<IItemIdList> url = TQelItemIdList::CreateFromPath("file://" + fFolder.Path() + "/a/");
  EXPECT_EQ(url->Path(), fFolder / "a");

  const std::shared_ptr<TQelItemIdList>& null = TQelItemIdList::NullItem();
  EXPECT_TRUE(null->IsInvalid());
  EXPECT_EQ(null->Path(), "");
}

TEST_F(QelItemIdListTest, EqualityAndOrder) {
  const std::shared_ptr<IItemIdList> b = Item("a/b");
  // Paths decide for what the user sees: no resolution needed.
  const std::shared_ptr<IItemIdList> missing = Item("x");
  EXPECT_TRUE(missing->Equals(Item("x/"), TItemIdListComparison::ilcDisplay));
  EXPECT_FALSE(missing->IsResolved());
  EXPECT_FALSE(missing->Equals(Item("X"), TItemIdListComparison::ilcDisplay));
  // Exact comparison needs lists, and a missing path has none. The same object still equals
  // itself, while a second item made from the same text does not, so an exact match cannot be used
  // to find a missing item again.
  EXPECT_TRUE(missing->Equals(missing, TItemIdListComparison::ilcExact)) << "an invalid item equals itself";
  EXPECT_FALSE(missing->Equals(Item("x"), TItemIdListComparison::ilcExact)) << "two invalid lists";
  EXPECT_FALSE(b->Equals(nullptr, TItemIdListComparison::ilcDisplay));
  EXPECT_EQ(b->CompareTo(nullptr, TItemIdListComparison::ilcDisplay), -1);

  // Lists decide exactly; find data read at different times do not count.
  const std::shared_ptr<IItemIdList> again = TQelItemIdList::Create(*Item("a/b")->WindowsPointer());
  // The write time is moved after again took its list and before b is compared exactly, so the two
  // lists may carry different times for the same folder and must still match.
  std::filesystem::last_write_time(fFolder / "a/b", std::filesystem::file_time_type::clock::now() -
                                                        std::chrono::hours(5));
  EXPECT_TRUE(b->Equals(again, TItemIdListComparison::ilcExact));
  EXPECT_EQ(b->CompareTo(again, TItemIdListComparison::ilcExact), 0);
  const std::shared_ptr<IItemIdList> a = Item("a");
  EXPECT_FALSE(a->Equals(b, TItemIdListComparison::ilcExact));
  // The order sits in the low 16 bits of the result, as in a shell HRESULT. There -1 reads 0xFFFF,
  // whatever the upper bits hold: 0xFFFFFFFF and 0x0000FFFF both pass the mask.
  EXPECT_EQ(a->CompareTo(b, TItemIdListComparison::ilcExact) & 0xFFFF, 0xFFFF) << "a parent sorts first";
  EXPECT_EQ(b->CompareTo(a, TItemIdListComparison::ilcExact), 1);
  EXPECT_TRUE(b->GetParent()->Equals(a, TItemIdListComparison::ilcDisplay));
  EXPECT_TRUE(b->GetParent()->Equals(a, TItemIdListComparison::ilcExact));
}

TEST_F(QelItemIdListTest, StructuralOperations) {
  const std::shared_ptr<IItemIdList> b = Item("a/b");
  const int depth = b->Depth();
  ASSERT_GE(depth, 4);  // computer, drive, ..., a, b
  // The argument is the number of leading ids to keep. 0 leaves an empty list, a count past the
  // end such as 99 gives the whole, and a negative one raises.
  EXPECT_EQ(b->GetStartItemIdList(0)->Depth(), 0);
  EXPECT_EQ(b->GetStartItemIdList(99)->Path(), fFolder / "a/b");
  EXPECT_THROW((void)b->GetStartItemIdList(-1), EArgumentException);

  const std::shared_ptr<IItemIdList> last = b->GetLastPart();
  EXPECT_EQ(last->Depth(), 1);
  EXPECT_FALSE(last->IsAbsolute()) << "a relative one-id list";
  EXPECT_TRUE(b->IsAbsolute());
  EXPECT_TRUE(b->GetStartItemIdList(0)->IsAbsolute()) << "the desktop";
  EXPECT_TRUE(b->GetStartItemIdList(1)->IsAbsolute()) << "the computer folder";
  EXPECT_TRUE(b->GetParent()->Concat(last)->Equals(b, TItemIdListComparison::ilcExact));
  // Shared pointers compare by address, so this asks for b itself back, not an equal copy.
  EXPECT_EQ(b->Concat(nullptr), b);

  const std::shared_ptr<IItemIdList> a = Item("a");
  // The second argument decides whether an item counts as its own parent: with false, a is no
  // parent of a; with true it is.
  EXPECT_TRUE(a->IsParentOf(b, false, TItemIdListComparison::ilcExact));
  EXPECT_FALSE(a->IsParentOf(a, false, TItemIdListComparison::ilcExact));
  EXPECT_TRUE(a->IsParentOf(a, true, TItemIdListComparison::ilcExact));
  EXPECT_FALSE(b->IsParentOf(a, true, TItemIdListComparison::ilcDisplay));
  EXPECT_FALSE(a->IsParentOf(nullptr, true, TItemIdListComparison::ilcDisplay));
  // Missing items are related by their texts, for what the user sees only.
  EXPECT_TRUE(a->IsParentOf(Item("a/none"), false, TItemIdListComparison::ilcDisplay));
  EXPECT_FALSE(a->IsParentOf(Item("a/none"), false, TItemIdListComparison::ilcExact));
  // The text ab begins with a but lies beside it, so a text match has to end at a path delimiter.
  EXPECT_FALSE(a->IsParentOf(Item("ab"), false, TItemIdListComparison::ilcDisplay));
}

TEST_F(QelItemIdListTest, ParentOfTheDesktopAndOfAnInvalidItemRaise) {
  const std::shared_ptr<IItemIdList> desktop = TQelItemIdList::Create(TItemIdList());
  try {
    (void)desktop->GetParent();
    // FAIL returns from the test, so a GetParent that returns quietly does not reach the second
    // half.
    FAIL() << "no exception";
  } catch (const EPaneviewError& error) {
    EXPECT_STREQ(error.what(),
                 "Could not get the parent ItemIdList for:  Internal data: "
                 "FPath: -, fSpecialFolder: SF_INVALID, Valid");
  }
  const std::shared_ptr<IItemIdList> missing = Item("gone");
  try {
    (void)missing->GetParent();
    FAIL() << "no exception";
  } catch (const EPaneviewError& error) {
    EXPECT_EQ(std::string(error.what()),
              "Could not get the parent ItemIdList for invalid ItemIdList:  Internal data: FPath: " +
                  (fFolder / "gone") + ", fSpecialFolder: SF_INVALID, Invalid");
  }
}

// A list handed out stays readable while the item lives, even after the item
// replaced it (reloading or renaming); the item frees all when it ends.
TEST_F(QelItemIdListTest, ReplacedListsLiveAsLongAsTheItem) {
  std::shared_ptr<TQelItemIdList> item = TQelItemIdList::CreateFromPath(fFolder / "a");
  const TItemIdList* const before = item->WindowsPointer();
  ASSERT_NE(before, nullptr);
  const TItemIdList copy = *before;
  item->ReplaceItemIdList(*SimplePathToItemIdList(fFolder / "renamed"), true);
  EXPECT_EQ(*before, copy) << "the borrowed list is still the old one";
  // Because the old list is still alive, its address cannot have been used again, and a different
  // pointer really means a different list.
  EXPECT_NE(item->WindowsPointer(), before);
  EXPECT_EQ(item->Path(), fFolder / "renamed");

  // A list shared with the item outlives it when its other owner keeps it.
  auto shared = std::make_shared<const TItemIdList>(copy);
  std::weak_ptr<const TItemIdList> watch = shared;
  item = TQelItemIdList::Create(shared);
  // With the local owner gone, the item alone keeps the list alive; the weak pointer sees that
  // without owning a share. Once the item goes too, expired shows that nothing else held on to it.
  shared.reset();
  EXPECT_FALSE(watch.expired());
  item.reset();
  EXPECT_TRUE(watch.expired());
}

TEST_F(QelItemIdListTest, ThreadsResolvingOneItemAllSeeOneList) {
  constexpr int kThreads = 8;
  const std::shared_ptr<IItemIdList> item = Item("a/b");
  std::vector<const TItemIdList*> seen(kThreads);
  std::vector<std::string> paths(kThreads);
  // The URL item has to find its Path through the list, so both results below depend on a look-up
  // that the threads may start at the same time.
  const std::shared_ptr<IItemIdList> url = TQelItemIdList::CreateFromPath("file://" + fFolder.Path() + "/a/b");
  // A thread writes just the elements at its own index, so the vectors, sized beforehand, need no
  // lock. The checks after the call rely on it returning when the threads are done.
  testing::RunConcurrently(kThreads, [&](const int index) {
    seen[static_cast<std::size_t>(index)] = item->WindowsPointer();
    paths[static_cast<std::size_t>(index)] = url->Path();
  });
  for (int index = 0; index < kThreads; ++index) {
    EXPECT_EQ(seen[static_cast<std::size_t>(index)], seen[0]);
    EXPECT_EQ(paths[static_cast<std::size_t>(index)], fFolder / "a/b");
  }
  // Eight null pointers would agree with each other as well, so one is checked for a list.
  EXPECT_NE(seen[0], nullptr);
}

}  // namespace
}  // namespace qel

namespace qel {
namespace {

// Names, attributes and properties of items over a small tree.
class QelItemDescriptionTest : public ::testing::Test {
 protected:
  // The sizes matter: the text four is 4 bytes, which later checks rely on. pack.zip holds two
  // letters and no readable archive, yet it is expected to count as a folder.
  void SetUp() override {
    std::filesystem::create_directories(fFolder / "dir/sub");
    fFile = fFolder.WriteFile("dir/f.txt", "four");
    fFolder.WriteFile("pack.zip", "PK");
  }
  std::shared_ptr<IItemIdList> Item(const std::string& relative) {
    return TQelItemIdList::CreateFromPath(fFolder / relative);
  }
  testing::TTemporaryFolder fFolder;
  std::string fFile;
};

TEST_F(QelItemDescriptionTest, DisplayNamesInEachFormat) {
  using enum TItemIdListDisplayNameFormat;
  const std::shared_ptr<IItemIdList> file = Item("dir/f.txt");
  const std::shared_ptr<IItemIdList> computer = TQelItemIdList::CreateFromPath("");
  const std::shared_ptr<IItemIdList> missing = Item("gone/x.txt");
  const std::shared_ptr<IItemIdList> simple = TQelItemIdList::CreateSimpleIdList(fFolder / "gone/y.txt/");
  const struct {
    const std::shared_ptr<IItemIdList>* Item;
    TItemIdListDisplayNameFormat Format;
    std::string Expected;
  } cases[] = {
      {&file, dnfNormal, "f.txt"},
      {&file, dnfInFolder, "f.txt"},
      {&file, dnfRelativeParsing, "f.txt"},
      {&file, dnfRelativeForAddressBar, "f.txt"},
      {&file, dnfPath, fFile},
      {&file, dnfPhysicalPath, fFile},
      {&file, dnfAbsoluteParsing, fFile},
      {&file, dnfPreferPhysical, fFile},
      {&computer, dnfNormal, "This PC"},
      {&computer, dnfRelativeParsing, "::{20D04FE0-3AEA-1069-A2D8-08002B30309D}"},
      {&computer, dnfPhysicalPath, ""},
      {&computer, dnfForExplorer, "::{20D04FE0-3AEA-1069-A2D8-08002B30309D}"},
      // An unresolvable item has no shell names but keeps its text.
      {&missing, dnfNormal, ""},
      {&missing, dnfPath, ""},
      {&missing, dnfPreferPhysical, fFolder / "gone/x.txt"},
      // A path that need not exist is named by its text.
      {&simple, dnfPath, fFolder / "gone/y.txt"},
      {&simple, dnfNormal, "y.txt"},
  };
  // gone/x.txt and gone/y.txt are both absent, yet just the second has names: the first failed its
  // look-up and has its text left for dnfPreferPhysical, the second carries a list that needs no
  // existing file.
  for (const auto& test : cases)
    EXPECT_EQ((*test.Item)->DisplayName(test.Format), test.Expected)
        << (*test.Item)->Path() << " " << EnumToString(test.Format);

  const std::string explorer = file->DisplayName(dnfForExplorer);
  // The levels in the middle depend on where the temporary folder lies, so the two ends are
  // checked: the computer's class id in front and the names joined by backslashes behind.
  EXPECT_TRUE(explorer.starts_with("::{20D04FE0-3AEA-1069-A2D8-08002B30309D}\\")) << explorer;
  EXPECT_TRUE(explorer.ends_with("\\dir\\f.txt")) << explorer;
}

TEST_F(QelItemDescriptionTest, NamesAndDisplayPaths) {
  EXPECT_EQ(Item("dir/f.txt")->Name(), "f.txt");
  EXPECT_EQ(Item("dir/")->Name(), "dir");
  EXPECT_EQ(TQelItemIdList::CreateFromPath("/")->Name(), "/") << "a root is named whole";
  EXPECT_EQ(TQelItemIdList::CreateFromPath("")->Name(), "") << "the computer has no path";
  EXPECT_EQ(TQelItemIdList::CreateFromPath("\\\\*")->Name(), "");
  EXPECT_EQ(TQelItemIdList::NullItem()->Name(), "");

  EXPECT_EQ(Item("dir/f.txt")->DisplayPath(), fFile);
  EXPECT_EQ(Item("gone")->DisplayPath(), fFolder / "gone") << "an invalid item shows its text";
  EXPECT_EQ(TQelItemIdList::NullItem()->DisplayPath(), "");
}

TEST_F(QelItemDescriptionTest, AttributesFolderTestsAndSlowness) {
  const struct {
    std::string Relative;
    bool Folder;
    bool Browsable;
  } cases[] = {
      {"dir", true, true},
      {"dir/f.txt", false, false},
      {"pack.zip", true, true},
      {"gone", false, false},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(test.Relative);
    EXPECT_EQ(Item(test.Relative)->IsFolder(), test.Folder);
    EXPECT_EQ(Item(test.Relative)->HasAttributes(SFGAO_BROWSABLE), test.Browsable);
  }
  EXPECT_TRUE(Item("dir/f.txt")->HasAttributes(SFGAO_FILESYSTEM));
  // The file is no folder, as the table shows, so the stream bit alone makes this true.
  EXPECT_TRUE(Item("dir/f.txt")->HasAttributes(SFGAO_STREAM | SFGAO_FOLDER)) << "any bit asked";
  EXPECT_FALSE(Item("gone")->HasAttributes(SFGAO_FILESYSTEM));
  EXPECT_FALSE(TQelItemIdList::CreateFromPath("")->HasAttributes(SFGAO_FILESYSTEM));
  EXPECT_TRUE(TQelItemIdList::CreateFromPath("")->IsFolder());

  // A trash folder itself is browsable; what lies in it is not.
  std::filesystem::create_directories(fFolder / ".Trash-0/files/old");
  // Being a folder and being browsable part ways below: the deleted folder is still a folder but
  // lacks the browsable bit. Its direct parent is files, so looking at that name alone would not
  // find the trash.
  EXPECT_TRUE(Item(".Trash-0")->HasAttributes(SFGAO_BROWSABLE));
  EXPECT_FALSE(Item(".Trash-0/files/old")->HasAttributes(SFGAO_BROWSABLE));
  EXPECT_TRUE(Item(".Trash-0/files/old")->IsFolder());

  EXPECT_TRUE(TQelItemIdList::CreateFromPath("\\\\*")->IsSlow());
  EXPECT_FALSE(TQelItemIdList::CreateFromPath("")->IsSlow());
  EXPECT_FALSE(Item("dir")->IsSlow());
  EXPECT_FALSE(Item("gone")->IsSlow());
}

TEST_F(QelItemDescriptionTest, ReloadReadsTheEntryAgainAndKeepsHandedOutLists) {
  const std::shared_ptr<IItemIdList> file = Item("dir/f.txt");
  const TItemIdList* const before = file->WindowsPointer();
  ASSERT_NE(before, nullptr);
  EXPECT_EQ(ReadFileSystemItemId(before->LastId())->FindData.Size, 4u);
  fFolder.WriteFile("dir/f.txt", "twelve bytes");
  EXPECT_TRUE(file->Reload());
  // The list has to be fetched again, since Reload puts a new one in place: 12 bytes now, while
  // before still says 4.
  EXPECT_EQ(ReadFileSystemItemId(file->WindowsPointer()->LastId())->FindData.Size, 12u);
  EXPECT_EQ(ReadFileSystemItemId(before->LastId())->FindData.Size, 4u) << "the old list lives on";
  EXPECT_EQ(file->Path(), fFile);

  EXPECT_TRUE(TQelItemIdList::CreateFromPath("")->Reload()) << "nothing to read for a virtual folder";
  EXPECT_FALSE(Item("gone")->Reload());
  std::filesystem::remove(fFile);
  EXPECT_FALSE(file->Reload());
  // A failed reload keeps the last good list, so the deleted file still answers with 12 bytes.
  EXPECT_EQ(ReadFileSystemItemId(file->WindowsPointer()->LastId())->FindData.Size, 12u);
}

TEST_F(QelItemDescriptionTest, PropertiesAreReadWrittenAndJoined) {
  const std::shared_ptr<IItemIdList> file = Item("dir/f.txt");
  EXPECT_EQ(file->GetPropertyValue(TShellColumns::Size()).AsUInt64(), 4u);
  EXPECT_TRUE(TQelItemIdList::CreateFromPath("")->GetPropertyValue(TShellColumns::Size()).IsEmpty());

  const TQelFileTime moment = TQelFileTime::FromInt64(132000000000000000);
  file->SetPropertyValue(TShellColumns::WriteTime(), TShellPropertyValue::FromFileTime(moment));
  // Asking a second item proves that the time reached the disk and was not just kept in the first.
  EXPECT_EQ(Item("dir/f.txt")->GetPropertyValue(TShellColumns::WriteTime()).AsFileTime(), moment);
  EXPECT_THROW(file->SetPropertyValue(TShellColumns::Title(), TShellPropertyValue::FromString("t")), EPaneviewError);
  EXPECT_THROW(TQelItemIdList::CreateFromPath("")->SetPropertyValue(TShellColumns::WriteTime(),
                                                                   TShellPropertyValue::FromFileTime(moment)),
               EPaneviewError);
  EXPECT_THROW(Item("gone")->SetPropertyValue(TShellColumns::WriteTime(), TShellPropertyValue::FromFileTime(moment)),
               EPaneviewError);

  const TShellColumnId columns[] = {TShellColumns::Title(), TShellColumns::Name(), TShellColumns::FileExtension()};
  // Title has no value here and is left out along with its line break. With false the rest are
  // joined by CR LF; with true the first value found is the whole answer.
  EXPECT_EQ(file->GetShellInformation(columns, false), "f.txt\r\n.txt");
  EXPECT_EQ(file->GetShellInformation(columns, true), "f.txt");
  EXPECT_EQ(Item("gone")->GetShellInformation(columns, false), "");

  const std::shared_ptr<const IMetaDataFormatter> formatter = TQelItemIdList::CreateFromPath(fFile);
  EXPECT_EQ(formatter->GetFormattedString(TShellColumns::Name()), "f.txt");
  EXPECT_EQ(formatter->GetPlainValue(TShellColumns::Size()), 4);
  EXPECT_EQ(formatter->GetPlainValue(TShellColumns::WriteTime()), static_cast<std::int64_t>(moment.Date()));
  // Two kinds of missing number are told apart: a text such as f.txt gives the smallest 64-bit
  // value, a column without a value gives 0.
  EXPECT_EQ(formatter->GetPlainValue(TShellColumns::Name()), std::numeric_limits<std::int64_t>::min());
  EXPECT_EQ(formatter->GetPlainValue(TShellColumns::Title()), 0) << "no value converts as 0";
}

TEST_F(QelItemDescriptionTest, VerboseInformationNamesEachLevel) {
  const std::shared_ptr<TQelItemIdList> file = TQelItemIdList::CreateFromPath(fFile);
  // Asked before anything else, since the debug text must not itself cause a look-up: it reports
  // the state as it is.
  EXPECT_EQ(file->GetInfo(TItemIdListInfoLevel::Verbose),
            "FPath: " + fFile + ", fSpecialFolder: SF_INVALID, Not Resolved yet");
  ASSERT_FALSE(file->IsInvalid());
  const std::string info = file->GetInfo(TItemIdListInfoLevel::Verbose);
  const std::string head = "FPath: " + fFile + ", fSpecialFolder: SF_INVALID, Valid, Depth: " +
                           std::to_string(file->Depth()) + ", Desktop\\This PC\\";
  EXPECT_TRUE(info.starts_with(head)) << info;
  EXPECT_TRUE(info.ends_with("\\dir\\f.txt")) << info;
  EXPECT_EQ(file->GetInfo(TItemIdListInfoLevel::Normal).find("Desktop"), std::string::npos);
}

}  // namespace
}  // namespace qel

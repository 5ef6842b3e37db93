/*
 * Checks how file records are turned into column values, names and paths, first through
 * TMftItemDataWrapper and then through the result objects that TMftFileSystemData::Create makes.
 * The tests share a small root with two nested folders, and each test puts its own records below
 * them. A wrapper is reused: Assign loads the next record, after which the getters must answer for
 * that record. A result object is made once per entry and has to go on answering after that entry
 * is gone. Both find folder names through the root by the parent number in the record.
 */
#include "ntfs/search/MftItemDataWrapper.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "columns/PropertyValue.h"
#include "columns/ViewTypes.h"
#include "core/Exceptions.h"
#include "ntfs/roots/MftRoot.h"
#include "ntfs/roots/MftRootTesting.h"
#include "ntfs/roots/VirtualMftRoot.h"
#include "ntfs/search/MftFileSystemData.h"

namespace qel {
namespace {

using testing::MftTestEntry;

constexpr std::uint32_t kWrapperTestFolder = file_attribute::kDirectory;

TShellColumnId WrapperTestColumn(TViewType viewType) { return TViewTypeHelper::ToMetaData(viewType); }

// /mnt/wrap/Documents/Letters as folders 20 and 21.
std::shared_ptr<THierarchicalMftRoot> WrapperTestRoot() {
  // The second number is the parent: 5 hangs Documents directly below the root path, and 20 puts
  // Letters inside Documents. Changing one of these numbers changes the paths expected by the
  // tests below.
  auto root = New<THierarchicalMftRoot>("/mnt/wrap");
  root->AddItem(MftTestEntry(20, 5, "Documents", kWrapperTestFolder));
  root->AddItem(MftTestEntry(21, 20, "Letters", kWrapperTestFolder));
  return root;
}

TMftItemData WrapperTestFile(std::int64_t size, std::int64_t sizeOnDisk) {
  auto entry = MftTestEntry(40, 21, "note.txt", 0, size);
  // Set apart from the size so that a case can pair 5000 bytes with 8192 allocated, or no bytes
  // with 4096.
  entry.MftFileSizeData.SizeOnDisk = sizeOnDisk;
  return entry;
}

TEST(MftItemDataWrapper, SizesFollowTheKindOfRecord) {
  struct TCase {
    const char* Name;
    std::uint32_t Attributes;
    std::int64_t Size, SizeOnDisk;
    std::int64_t ExpectedSize, ExpectedAllocated, ExpectedCDSize;
  };
  // The CD size rounds up to blocks of 2048: 5000 bytes need three blocks, which is 6144, and 4096
  // fills two exactly. An empty file reports no allocation even though its record holds 4096, and
  // a folder reports 0 for its sizes whatever the record says.
  const TCase cases[] = {
      {"file of 5000 bytes", 0, 5000, 8192, 5000, 8192, 6144},
      {"file of a whole sector", 0, 4096, 4096, 4096, 4096, 4096},
      {"empty file with allocation", 0, 0, 4096, 0, 0, 0},
      {"folder with sizes", kWrapperTestFolder, 5000, 8192, 0, 0, 0},
  };
  const auto root = WrapperTestRoot();
  TMftItemDataWrapper wrapper(root, false);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    auto entry = WrapperTestFile(c.Size, c.SizeOnDisk);
    // WrapperTestFile makes a plain file, so the attributes are replaced before Assign to turn the
    // same record into a folder.
    entry.MftHardlinkData.MftCommonHardlinkData.Attributes = TAttributes::FromBits(c.Attributes);
    wrapper.Assign(entry);
    EXPECT_EQ(wrapper.GetSize(), c.ExpectedSize);
    EXPECT_EQ(wrapper.GetAllocated(), c.ExpectedAllocated);
    EXPECT_EQ(wrapper.GetPlainValue(WrapperTestColumn(TViewType::vt_CDSize)), c.ExpectedCDSize);
    EXPECT_EQ(wrapper.GetObjectType(),
              c.Attributes != 0 ? THierarchicalObjectType::htFolder : THierarchicalObjectType::htFile);
  }
}

TEST(MftItemDataWrapper, PathIsBuiltFromTheRootAndDroppedByTheNextAssign) {
  const auto root = WrapperTestRoot();
  TMftItemDataWrapper wrapper(root, false);
  wrapper.Assign(WrapperTestFile(10, 10));
  EXPECT_EQ(wrapper.GetFullPath(), "/mnt/wrap/Documents/Letters/note.txt");
  // The 36 characters are 9 for /mnt/wrap, 10 for /Documents, 8 for /Letters and 9 for /note.txt.
  EXPECT_EQ(wrapper.GetPlainValue(WrapperTestColumn(TViewType::vt_PathLength)), 36);
  EXPECT_EQ(wrapper.GetPlainValue(WrapperTestColumn(TViewType::vt_DirLevel)), 0);

  // A view carries little more than a parent and a name here. With parent 20 the path must leave
  // out Letters, which would still show if the path of the first record were kept.
  TMftItemView view;
  view.ParentFRN = 20;
  view.Name = "other.txt";
  wrapper.Assign(view);
  EXPECT_EQ(wrapper.GetFullPath(), "/mnt/wrap/Documents/other.txt");
  EXPECT_EQ(wrapper.GetFormattedString(WrapperTestColumn(TViewType::vt_Extension)), ".txt");
  EXPECT_EQ(wrapper.GetFormattedString(WrapperTestColumn(TViewType::vt_NameWithoutExtension)), "other");
  EXPECT_EQ(wrapper.GetFormattedString(WrapperTestColumn(TViewType::vt_ProtocolPrefix)), "file:");
  // The full item can be read after a view was assigned too, and carries the name of the view.
  EXPECT_EQ(wrapper.GetItem().MftHardlinkData.MftUniqueHardlinkData.Name, "other.txt");
}

TEST(MftItemDataWrapper, NormalisedNamesLoseTheirAccentsInNameAndPath) {
  const auto root = WrapperTestRoot();
  auto entry = WrapperTestFile(1, 1);
  // The literal is split before the last e because a hex escape takes in as many hex digits as
  // follow, and e is one of them.
  entry.MftHardlinkData.MftUniqueHardlinkData.Name = "Cr\xC3\xA8me br\xC3\xBBl\xC3\xA9" "e.txt";
  std::string buffer;
  const auto name = WrapperTestColumn(TViewType::vt_Name);

  TMftItemDataWrapper plain(root, false);
  plain.Assign(entry);
  EXPECT_EQ(plain.GetFormattedText(name, buffer), entry.MftHardlinkData.MftUniqueHardlinkData.Name);

  // The second constructor argument switches normalising on. The record is the one given to the
  // plain wrapper, so the difference comes from the wrapper and not from the stored name.
  TMftItemDataWrapper normalised(root, true);
  normalised.Assign(entry);
  EXPECT_EQ(normalised.GetFormattedText(name, buffer), "Creme brulee.txt");
  EXPECT_EQ(normalised.GetObjectName(), "Creme brulee.txt");
  EXPECT_EQ(normalised.GetFullPath(), "/mnt/wrap/Documents/Letters/Creme brulee.txt");

  // A name that is no valid UTF-8 is handed out as stored.
  entry.MftHardlinkData.MftUniqueHardlinkData.Name = "bad\xFFname";
  normalised.Assign(entry);
  EXPECT_EQ(normalised.GetObjectName(), "bad\xFFname");
}

TEST(MftItemDataWrapper, RefusesWhatARecordCannotAnswer) {
  TMftItemDataWrapper wrapper(WrapperTestRoot(), false);
  wrapper.Assign(WrapperTestFile(1, 1));
  // Written as try and catch because the message is checked as well: rfind with position 0 finds
  // the prefix at the very start or not at all.
  try {
    (void)wrapper.GetPlainValue(WrapperTestColumn(TViewType::vt_Owner));
    FAIL() << "no exception";
  } catch (const EArgumentException& error) {
    EXPECT_EQ(std::string(error.what()).rfind("Unknown TMetaData: ", 0), 0U) << error.what();
  }
  EXPECT_THROW(wrapper.AssignFrom(nullptr), sys::ENotImplemented);
}

TEST(MftFileSystemData, ResultObjectOfAnEntryKeepsItsValuesAndBuildsItsPath) {
  const auto root = WrapperTestRoot();
  auto entry = WrapperTestFile(5000, 8192);
  // With two hard links the 8192 allocated bytes are split into 4096 for each link, while the size
  // stays 5000.
  entry.NumberOfHardlinks = 2;
  const auto hit = TMftFileSystemData::Create(root, entry);
  EXPECT_EQ(hit->GetObjectName(), "note.txt");
  EXPECT_EQ(hit->GetFullPath(), "/mnt/wrap/Documents/Letters/note.txt");
  EXPECT_EQ(hit->GetFormattedString(WrapperTestColumn(TViewType::vt_PathWithoutName)), "/mnt/wrap/Documents/Letters/");
  EXPECT_EQ(hit->GetPlainValue(WrapperTestColumn(TViewType::vt_Size)), 5000);
  EXPECT_EQ(hit->GetPlainValue(WrapperTestColumn(TViewType::vt_Allocated)), 4096) << "each link carries its share";
  EXPECT_EQ(hit->GetPlainValue(WrapperTestColumn(TViewType::vt_Hardlinks)), 2);

  // The folder is given a size of 99, yet its size column must be empty. The wrapper answers 0 for
  // a folder, the result object answers NoValue.
  const auto folder = TMftFileSystemData::Create(root, MftTestEntry(22, 21, "Sub", kWrapperTestFolder, 99));
  EXPECT_EQ(folder->GetPlainValue(WrapperTestColumn(TViewType::vt_Size)), NoValue);
  EXPECT_EQ(folder->GetFormattedString(WrapperTestColumn(TViewType::vt_Size)), "");
  EXPECT_EQ(folder->GetObjectType(), THierarchicalObjectType::htFolder);

  const auto walked = New<TVirtualMftRoot>("/mnt/walked");
  // The same entry with two links keeps its full 8192 here, so the split depends on the kind of
  // root.
  const auto virtualHit = TMftFileSystemData::Create(walked, entry);
  EXPECT_EQ(virtualHit->GetPlainValue(WrapperTestColumn(TViewType::vt_Allocated)), 8192)
      << "a walked root's allocation is what the walk found";
}

// A hit keeps the entry's name with itself, not in the entry it was made
// from, and a name set later replaces it everywhere it is read.
TEST(MftFileSystemData, AHitKeepsItsEntrysNameUntilANameIsSet) {
  const auto root = WrapperTestRoot();
  // At 43 characters the name exceeds the inline buffer of the common std::string implementations,
  // so its text lies on the heap and a dangling reference to it would be likely to show.
  const std::string longName = "a name longer than a short string holds.txt";
  // Declared outside the block so that the hit outlives the entry it was made from.
  std::shared_ptr<TMftFileSystemData> hit;
  {
    auto entry = WrapperTestFile(10, 4096);
    entry.MftHardlinkData.MftUniqueHardlinkData.Name = longName;
    hit = TMftFileSystemData::Create(root, entry);
  }
  EXPECT_EQ(hit->GetObjectName(), longName);
  EXPECT_EQ(hit->GetFormattedString(WrapperTestColumn(TViewType::vt_Name)), longName);
  EXPECT_EQ(hit->GetFullPath(), "/mnt/wrap/Documents/Letters/" + longName);

  struct TCase {
    const char* Title;
    TViewType Column;
    const char* Value;
    const char* Name;
  };
  // An empty name counts as set and must not bring back the name from the entry. Setting a full
  // path changes the name to its last part, so /mnt/wrap/moved.txt gives moved.txt.
  for (const TCase& each : {TCase{"name", TViewType::vt_Name, "renamed.txt", "renamed.txt"},
                            TCase{"empty name", TViewType::vt_Name, "", ""},
                            TCase{"full path", TViewType::vt_FullPath, "/mnt/wrap/moved.txt", "moved.txt"}}) {
    auto entry = WrapperTestFile(10, 4096);
    entry.MftHardlinkData.MftUniqueHardlinkData.Name = longName;
    const auto renamed = TMftFileSystemData::Create(root, entry);
    renamed->SetValue(WrapperTestColumn(each.Column), TShellPropertyValue::FromString(each.Value));
    EXPECT_EQ(renamed->GetObjectName(), each.Name) << each.Title;
    EXPECT_EQ(renamed->GetFormattedString(WrapperTestColumn(TViewType::vt_Name)), each.Name) << each.Title;
  }
  hit->SetName("other.txt");
  EXPECT_EQ(hit->GetFullPath(), "/mnt/wrap/Documents/Letters/other.txt");
}

}  // namespace
}  // namespace qel

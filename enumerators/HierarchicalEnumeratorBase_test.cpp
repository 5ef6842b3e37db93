/*
 * Checks the values and texts the enumerator base class derives for its current item, using
 * in-memory fakes instead of a real storage. A typical test builds an enumerator over a list of
 * fake items, moves it onto one with Next(), and then asks for a column as a number or as a text.
 * Child enumerators are taken from the current folder and share the root of the scan, from which
 * relative levels are counted. Two bare classes show what remains when nothing optional is
 * overridden, and small stand-alone items and suppliers exercise the class functions that need no
 * enumerator.
 */
#include "enumerators/HierarchicalEnumeratorBase.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "columns/InternalColumns.h"
#include "core/text/FormatSettings.h"
#include "enumerators/EnumeratorTesting.h"
#include "model/RemoteStorageService.h"
#include "model/SizeData.h"
#include "model/Variant.h"
#include "options/locator/ServiceLocator.h"
#include "tests/TestSupport.h"
#include "model/RemoteStorageServiceTesting.h"

namespace qel {
namespace {

using testing::TFakeEnumeratorItem;
using testing::TFakeHierarchicalEnumerator;

TShellColumnId BaseTestColumn(TViewType viewType) { return TViewTypeHelper::ToMetaData(viewType); }

// An enumerator standing on its first item.
std::shared_ptr<TFakeHierarchicalEnumerator> OnFirstItem(const std::string& path, TFakeEnumeratorItem item) {
  auto enumerator = New<TFakeHierarchicalEnumerator>(path, std::vector<TFakeEnumeratorItem>{std::move(item)});
  // EXPECT rather than ASSERT: a fatal assertion returns without a value, which does not compile
  // in a function that returns one.
  EXPECT_TRUE(enumerator->Next());
  return enumerator;
}

// Reset treats a set holding heoDefault and nothing else as "leave the flags alone", so
// heoNoCaching survives the first call. As soon as another flag stands beside it, the whole set
// replaces the old one, heoDefault included. An empty set is not a default either: it clears the
// flags.
TEST(TBaseHierarchicalEnumerator, ResetKeepsTheFlagsOnlyForExactlyTheDefaultFlag) {
  using enum THierarchicalEnumeratorFlag;
  const auto enumerator = New<TFakeHierarchicalEnumerator>(
      "/data", std::vector<TFakeEnumeratorItem>{},
      THierarchicalEnumeratorOptions::Create(THierarchicalEnumeratorFlags{heoNoCaching}, nullptr));
  enumerator->Reset(THierarchicalEnumeratorFlags{heoDefault});
  EXPECT_EQ(enumerator->GetFlags(), THierarchicalEnumeratorFlags{heoNoCaching});
  enumerator->Reset(THierarchicalEnumeratorFlags{heoDefault, heoFollowLinks});
  EXPECT_EQ(enumerator->GetFlags(), (THierarchicalEnumeratorFlags{heoDefault, heoFollowLinks}));
  enumerator->Reset({});
  EXPECT_TRUE(enumerator->GetFlags().Empty());
}

// The root path has three parts, so its items stand at absolute level 3 + 1 = 4, while their
// relative level is 1. Items one folder down have absolute level 5 and relative level 5 - 4 + 1 =
// 2.
TEST(TBaseHierarchicalEnumerator, LevelsCountFromTheScanRootWhateverItsDepth) {
  const auto root = New<TFakeHierarchicalEnumerator>(
      "/srv/deep/data", std::vector{TFakeEnumeratorItem::Folder("sub", {TFakeEnumeratorItem::Folder("subsub", {})})});
  ASSERT_TRUE(root->Next());
  EXPECT_EQ(root->GetPlainValue(BaseTestColumn(TViewType::vt_DirLevel)), 1);
  EXPECT_EQ(root->GetPlainValue(BaseTestColumn(TViewType::vt_DirLevelAbsolute)), 4);
  const auto child = root->GetChildHierarchicalEnumerator();
  ASSERT_TRUE(child->Next());
  EXPECT_EQ(child->GetFullPath(), "/srv/deep/data/sub/subsub");
  EXPECT_EQ(child->GetPlainValue(BaseTestColumn(TViewType::vt_DirLevel)), 2);
  EXPECT_EQ(child->GetFormattedString(BaseTestColumn(TViewType::vt_DirLevel)), "2");
  const auto grandchild = child->GetChildHierarchicalEnumerator();
  // No Next() is needed here: the level comes from the enumerated path, not from the current item,
  // and this folder is empty anyway. Absolute level 6 gives 6 - 4 + 1 = 3.
  EXPECT_EQ(grandchild->GetPlainValue(BaseTestColumn(TViewType::vt_DirLevel)), 3);
}

// The root returns itself as the root enumerator, but an owning pointer to itself would be a cycle
// that is never freed. The weak pointer shows both sides: the root lives as long as a child needs
// it and goes away with the last child.
TEST(TBaseHierarchicalEnumerator, TheRootHoldsItselfWithoutKeepingItselfAlive) {
  auto root = New<TFakeHierarchicalEnumerator>("/data", std::vector{TFakeEnumeratorItem::Folder("sub")});
  const std::weak_ptr<TFakeHierarchicalEnumerator> watch = root;
  EXPECT_TRUE(root->IsRootEnumeratorSelf());
  EXPECT_EQ(root->GetRootEnumerator().get(), static_cast<IHierarchicalEnumerator*>(root.get()));
  ASSERT_TRUE(root->Next());
  auto child = root->GetChildHierarchicalEnumerator();
  // A child keeps the scan's root.
  root.reset();
  EXPECT_FALSE(watch.expired());
  // The relative level is computed by asking the root for its absolute level, so this value
  // depends on the root still being alive after the test gave up its own pointer.
  EXPECT_EQ(child->GetPlainValue(BaseTestColumn(TViewType::vt_DirLevel)), 2);
  child.reset();
  EXPECT_TRUE(watch.expired());
}

TEST(TBaseHierarchicalEnumerator, FilesAndFoldersCountOnlyFiles) {
  const auto folder = OnFirstItem("/data", TFakeEnumeratorItem::Folder("docs"));
  EXPECT_TRUE(folder->IsFolder());
  // A folder answers NoValue to both counts, which differs from a count of 0; a file answers 1 and
  // 0.
  EXPECT_EQ(folder->GetPlainValue(BaseTestColumn(TViewType::vt_Files)), NoValue);
  EXPECT_EQ(folder->GetPlainValue(BaseTestColumn(TViewType::vt_Folders)), NoValue);
  EXPECT_EQ(folder->GetFormattedString(BaseTestColumn(TViewType::vt_FileType)), "Folder");
  // The enumerated path ends in a delimiter here, and the full path must not get a second one.
  const auto file = OnFirstItem("/data/", TFakeEnumeratorItem::File("a.txt", 10));
  EXPECT_FALSE(file->IsFolder());
  EXPECT_EQ(file->GetFullPath(), "/data/a.txt");
  EXPECT_EQ(file->GetPlainValue(BaseTestColumn(TViewType::vt_Files)), 1);
  EXPECT_EQ(file->GetPlainValue(BaseTestColumn(TViewType::vt_Folders)), 0);
}

// The rate is the saved share in millionths: 400 of 1000 bytes allocated gives 1,000,000 - 400,000
// = 600,000, shown as 60.0 %. For 1 of 3 the quotient rounds to 333,333, which leaves 666,667.
// Nothing allocated, nothing saved or a size of 0 gives NoValue and an empty text, not 0 %.
TEST(TBaseHierarchicalEnumerator, CompressionRateIsTheSavedShare) {
  // The expected texts contain a decimal separator, which depends on the format settings, so these
  // are fixed before the first text is made.
  const tolvane::testing::ScopedFormatSettings settings(TFormatSettings::Invariant());
  struct Case {
    std::int64_t Size;
    std::int64_t Allocated;
    std::int64_t Rate;
    const char* Text;
  };
  const Case cases[] = {
      {1000, 400, 600'000, "60.0 %"}, {1000, 0, NoValue, ""},   {1000, 1000, NoValue, ""},
      {1000, 4096, NoValue, ""},      {0, 400, NoValue, ""},    {3, 1, 666'667, "66.7 %"},
  };
  for (const auto& c : cases) {
    auto item = TFakeEnumeratorItem::File("f.bin", c.Size);
    item.Allocated = c.Allocated;
    const auto enumerator = OnFirstItem("/data", item);
    EXPECT_EQ(enumerator->GetPlainValue(BaseTestColumn(TViewType::vt_CompressionRate)), c.Rate) << c.Allocated;
    EXPECT_EQ(enumerator->GetFormattedString(BaseTestColumn(TViewType::vt_CompressionRate)), c.Text) << c.Allocated;
  }
}

// The plain value and the text differ on purpose: with an access one tick before the change, the
// number is raised to the change while the text keeps the real access time.
TEST(TBaseHierarchicalEnumerator, AnAccessBeforeTheLastChangeShowsTheChangeAsValueOnly) {
  const std::uint64_t change = 133000000000000000ULL;
  auto item = TFakeEnumeratorItem::File("a.txt");
  item.LastChange = change;
  item.LastAccess = change - 1;
  const auto earlier = OnFirstItem("/data", item);
  EXPECT_EQ(earlier->GetPlainValue(BaseTestColumn(TViewType::vt_LastAccess)), static_cast<std::int64_t>(change));
  EXPECT_EQ(earlier->GetFormattedString(BaseTestColumn(TViewType::vt_LastAccess)),
            TQelFileTime(change - 1).ToString(true));
  // A zero access time is also smaller than the change but is passed through as 0, so an unset
  // time does not turn into the change date.
  item.LastAccess = 0;
  EXPECT_EQ(OnFirstItem("/data", item)->GetPlainValue(BaseTestColumn(TViewType::vt_LastAccess)), 0);
  // An access after the change is plausible and comes back unaltered.
  item.LastAccess = change + 5;
  EXPECT_EQ(OnFirstItem("/data", item)->GetPlainValue(BaseTestColumn(TViewType::vt_LastAccess)),
            static_cast<std::int64_t>(change + 5));
}

TEST(TBaseHierarchicalEnumerator, NameColumnsTextsAndLengths) {
  // One character more than the longest accepted extension of 32; the two checks at the end of
  // this test use it at full length and shortened by one.
  const std::string longExtension(33, 'x');
  const auto enumerator = OnFirstItem("/data", TFakeEnumeratorItem::File("Größe.tar.gz"));
  EXPECT_EQ(enumerator->GetFormattedString(BaseTestColumn(TViewType::vt_Name)), "Größe.tar.gz");
  // Just the last part counts as extension, so "tar" stays with the name in the column without
  // extension.
  EXPECT_EQ(enumerator->GetFormattedString(BaseTestColumn(TViewType::vt_Extension)), ".gz");
  EXPECT_EQ(enumerator->GetFormattedString(BaseTestColumn(TViewType::vt_NameWithoutExtension)), "Größe.tar");
  EXPECT_EQ(enumerator->GetFormattedString(BaseTestColumn(TViewType::vt_PathWithoutName)), "/data");
  EXPECT_EQ(enumerator->GetFormattedString(BaseTestColumn(TViewType::vt_DisplayPath)), "/data/Größe.tar.gz");
  EXPECT_EQ(enumerator->GetFormattedString(BaseTestColumn(TViewType::vt_ProtocolPrefix)), "file:");
  EXPECT_EQ(enumerator->GetFormattedString(BaseTestColumn(TViewType::vt_PathDelimiter)), "/");
  // Characters, not bytes.
  EXPECT_EQ(enumerator->GetPlainValue(BaseTestColumn(TViewType::vt_NameLength)), 12);
  // The path adds the six characters of "/data/" to the 12 of the name. In UTF-8 the two letters
  // outside ASCII take two bytes each, so a byte count would give 14 and 20.
  EXPECT_EQ(enumerator->GetPlainValue(BaseTestColumn(TViewType::vt_PathLength)), 18);
  EXPECT_EQ(enumerator->GetPlainValue(BaseTestColumn(TViewType::vt_Hardlinks)), 1);
  // 33 characters after the dot are too many, so the file has no extension at all; the text is not
  // cut off at the limit.
  EXPECT_EQ(OnFirstItem("/data", TFakeEnumeratorItem::File("a." + longExtension))
                ->GetFormattedString(BaseTestColumn(TViewType::vt_Extension)),
            "");
  // Exactly 32 characters are still accepted. The dot is not part of that count, though it is part
  // of the returned text.
  EXPECT_EQ(OnFirstItem("/data", TFakeEnumeratorItem::File("a." + longExtension.substr(1)))
                ->GetFormattedString(BaseTestColumn(TViewType::vt_Extension)),
            "." + longExtension.substr(1));
}

TEST(TBaseHierarchicalEnumerator, InternalColumnsAndValueForms) {
  auto item = TFakeEnumeratorItem::File("z.bin", 2048);
  item.Attributes = testing::kFakeCompressedAttribute;
  const auto enumerator = OnFirstItem("/data", item);
  // The state is 2 with the compressed attribute and 1 without it, as the last check shows; 0 is
  // not used for "not compressed".
  EXPECT_EQ(enumerator->GetPlainValue(CompressionStateColumn), 2);
  EXPECT_EQ(enumerator->GetPlainValue(EnumeratorFeaturesColumn), 0);
  EXPECT_GT(enumerator->GetPlainValue(CurrentTimeColumn), 0);
  // No number can be derived for this column, so the query ends in the general fallback and its
  // default, NoValue.
  EXPECT_EQ(enumerator->GetPlainValue(PathPrefixColumn), NoValue);
  // The same columns in their typed form: the size as an unsigned number and the name as a string.
  EXPECT_EQ(enumerator->GetMetaData(BaseTestColumn(TViewType::vt_Size)), TShellPropertyValue::FromUInt64(2048));
  EXPECT_EQ(enumerator->GetMetaData(BaseTestColumn(TViewType::vt_Name)), TShellPropertyValue::FromString("z.bin"));
  EXPECT_EQ(OnFirstItem("/data", TFakeEnumeratorItem::File("y"))->GetPlainValue(CompressionStateColumn), 1);
}

// Range-based iteration moves the enumerator itself, so the test makes no call to Next() first. It
// yields files and folders alike, in list order.
TEST(TBaseHierarchicalEnumerator, TheStringsOfAnEnumeratorAreItsFullPaths) {
  const auto enumerator = New<TFakeHierarchicalEnumerator>(
      "/data", std::vector{TFakeEnumeratorItem::File("a"), TFakeEnumeratorItem::Folder("b")});
  std::vector<std::string> paths;
  for (const auto& path : *enumerator) paths.push_back(path);
  EXPECT_EQ(paths, (std::vector<std::string>{"/data/a", "/data/b"}));
}

// Only what a class gives itself.
class TBareEnumerator final : public TBaseHierarchicalEnumerator {
 public:
  // The escaped space in path and name lets a test tell a decoded path from a raw one.
  [[nodiscard]] std::string GetEnumeratedPath() const override { return "https://h/a%20b"; }
  bool Next() override { return false; }
  [[nodiscard]] std::shared_ptr<IHierarchicalEnumerator> GetChildHierarchicalEnumerator() override { return nullptr; }
  [[nodiscard]] std::string GetObjectName() const override { return "c%20d"; }
  [[nodiscard]] TAttributes GetAttributes() const override { return {}; }
};

// Has the same overrides and return values as TBareEnumerator and differs in its base class alone,
// so any difference between the two in a test comes from that base.
class TBareUrlEnumerator final : public TBaseHierarchicalEnumeratorUnix {
 public:
  [[nodiscard]] std::string GetEnumeratedPath() const override { return "https://h/a%20b"; }
  bool Next() override { return false; }
  [[nodiscard]] std::shared_ptr<IHierarchicalEnumerator> GetChildHierarchicalEnumerator() override { return nullptr; }
  [[nodiscard]] std::string GetObjectName() const override { return "c%20d"; }
  [[nodiscard]] TAttributes GetAttributes() const override { return {}; }
};

// The messages contain the name of the concrete class, although the failing code sits in the base,
// so renaming TBareEnumerator means changing the expected texts as well.
TEST(TBaseHierarchicalEnumerator, AClassWithoutProtocolPrefixOrFactoryMethodSaysWhichOneItIs) {
  const auto bare = New<TBareEnumerator>();
  try {
    (void)bare->GetProtocolPrefix();
    // Reached when nothing was thrown. The handler takes ENotImplemented and nothing else, so an
    // exception of another type also fails the test.
    FAIL() << "no error";
  } catch (const sys::ENotImplemented& error) {
    EXPECT_EQ(error.Message(),
              "Base Enumerator implementation has no protocol specific prefix. Please override class function "
              "ProtocolPrefix in class TBareEnumerator");
  }
  // A description of the class that can be asked for its name, its prefix or a new object without
  // an instance existing.
  const auto enumeratorClass = THierarchicalEnumeratorClass::Of<TBareEnumerator>();
  EXPECT_EQ(enumeratorClass.ClassName, "TBareEnumerator");
  try {
    (void)enumeratorClass.CreateForPath("/data", THierarchicalEnumeratorOptions::Empty());
    FAIL() << "no error";
  } catch (const sys::ENotImplemented& error) {
    EXPECT_EQ(error.Message(), "TBareEnumerator does not have an implementation for the factory method CreateForPath().");
  }
  // Asking the class for its prefix fails with the same exception type as asking an object.
  EXPECT_THROW((void)enumeratorClass.ProtocolPrefix(), sys::ENotImplemented);
}

// An enumerator of the given protocol prefix over an empty folder.
class TStoragePrefixEnumerator final : public TFakeHierarchicalEnumerator {
 public:
  TStoragePrefixEnumerator(std::string prefix, std::string path)
      : TFakeHierarchicalEnumerator(std::move(path), {}), fPrefix(std::move(prefix)) {}
  // Overrides the prefix alone; path handling and the empty item list come from the fake base.
  [[nodiscard]] std::string GetProtocolPrefix() const override { return fPrefix; }

 private:
  const std::string fPrefix;
};

// Remembers the path it was made for.
class TPathRecordingStorageService final : public testing::TStubRemoteStorageService {
 public:
  explicit TPathRecordingStorageService(std::string path) : Path(std::move(path)) {}
  // Fixed at construction and public, so a test can read which path the container passed in.
  const std::string Path;
};

TEST(TBaseHierarchicalEnumerator, HandsOutTheStorageServiceOfItsPrefixMadeForTheEnumeratedPath) {
  // The service is registered under the protocol prefix, colon included. The std::string type
  // argument matches the constructor parameter, which receives the enumerated path when the
  // service is requested.
  TQelGlobalContainer::RegisterType<IRemoteStorageService, TPathRecordingStorageService, std::string>(
      "storagetest:");
  TQelGlobalContainer::Build();

  // The cast to the concrete class proves that the registered type was created; a different
  // service would give null here and stop the test at the assertion.
  const auto service = std::dynamic_pointer_cast<TPathRecordingStorageService>(
      New<TStoragePrefixEnumerator>("storagetest:", "/data/docs")->GetRemoteStorageService());
  ASSERT_NE(service, nullptr);
  EXPECT_EQ(service->Path, "/data/docs");
  // A prefix without a service has none.
  EXPECT_EQ(New<TStoragePrefixEnumerator>("nostorage:", "/data")->GetRemoteStorageService(), nullptr);
  // The provider interface reaches it too.
  const std::shared_ptr<IHierarchicalEnumerator> enumerator = New<TStoragePrefixEnumerator>("storagetest:", "/x");
  // Starts from a pointer to the general interface, as a caller would that does not know the
  // concrete class.
  const auto provider = Supports<IRemoteStorageServiceProvider>(enumerator);
  ASSERT_NE(provider, nullptr);
  EXPECT_NE(provider->GetRemoteStorageService(), nullptr);
}

// Both objects report the same raw paths. The URL class decodes %20 in the display path alone,
// while its full path stays escaped and usable as an address.
TEST(TBaseHierarchicalEnumerator, UrlTargetsDecodeTheDisplayedPathAndSetFeatureBitEight) {
  const auto plain = New<TBareEnumerator>();
  const auto url = New<TBareUrlEnumerator>();
  EXPECT_EQ(plain->GetFeatures(), 0);
  EXPECT_EQ(url->GetFeatures(), kEnumeratorFeatureUrlPaths);
  // The features column passes on GetFeatures(), so the flag constant must keep the value 8.
  EXPECT_EQ(url->GetPlainValue(EnumeratorFeaturesColumn), 8);
  EXPECT_EQ(url->GetFormattedString(BaseTestColumn(TViewType::vt_FullPath)), "https://h/a%20b/c%20d");
  EXPECT_EQ(url->GetFormattedString(BaseTestColumn(TViewType::vt_DisplayPath)), "https://h/a b/c d");
  EXPECT_EQ(plain->GetFormattedString(BaseTestColumn(TViewType::vt_DisplayPath)), "https://h/a%20b/c%20d");
  // For a URL an empty path stays empty, whereas the plain class turns it into the root "/". A
  // path that already ends in a delimiter is returned unchanged.
  EXPECT_EQ(url->IncludeTrailingPathDelimiter(""), "");
  EXPECT_EQ(plain->IncludeTrailingPathDelimiter(""), "/");
  EXPECT_EQ(url->IncludeTrailingPathDelimiter("https://h/"), "https://h/");
}

// Reports its protocol prefix as a column text.
class TProtocolPrefixTestItem final : public TInterfacedObject, public virtual IMetaDataFormatter {
 public:
  explicit TProtocolPrefixTestItem(std::string prefix) : fPrefix(std::move(prefix)) {}
  // Columns other than the protocol prefix give an empty text, so the result of IsFileSystemObject
  // can depend on the prefix alone.
  [[nodiscard]] std::string GetFormattedString(const TShellColumnId& column) const override {
    return column == TViewTypeHelper::ToMetaData(TViewType::vt_ProtocolPrefix) ? fPrefix : std::string();
  }
  [[nodiscard]] std::int64_t GetPlainValue(const TShellColumnId&) const override { return 0; }

 private:
  const std::string fPrefix;
};

// The comparison ignores ASCII case but covers the whole prefix including its colon. An empty
// prefix and a null object both count as "no".
TEST(IsFileSystemObject, FileWebDavAndVirtualDisksInAnyCase) {
  const std::map<std::string, bool> cases{{"file:", true},  {"FILE:", true}, {"WebDav:", true},
                                          {"vdisk:", true}, {"zip:", false}, {"", false}};
  for (const auto& [prefix, expected] : cases) {
    // A local object is enough, because IsFileSystemObject reads through the raw pointer during
    // the call and does not keep it.
    const TProtocolPrefixTestItem item(prefix);
    EXPECT_EQ(IsFileSystemObject(&item), expected) << prefix;
  }
  EXPECT_FALSE(IsFileSystemObject(nullptr));
}

// Web addresses are told apart by host first and then by the look of the address. Another protocol
// is returned as the URL holds it, hence "ftp" without the colon the other results have. The
// upper-case account name does not disturb the match on the host's end.
TEST(TBaseHierarchicalEnumerator, PrefixFromUrl) {
  const std::map<std::string, std::string> cases{
      {"https://contoso.sharepoint.com/sites/a", "sharepoint:"},
      {"https://ACCOUNT.blob.core.windows.net/c", "azureblob:"},
      {"https://drive.google.com/drive/my-drive", "gdrive:"},
      {"ftp://host/pub", "ftp"},
      {"https://dav.example.org/remote.php/webdav", "webdav:"},
  };
  for (const auto& [address, prefix] : cases)
    EXPECT_EQ(TBaseHierarchicalEnumerator::GetPrefixFromUrl(TURL::Create(address)), prefix) << address;
}

// A supplier that knows a few columns of one object.
class TFileSizeTestSupplier final : public TInterfacedObject, public virtual IMetaDataSupplier {
 public:
  // An unknown column gives Null, which has no integer value, so the caller falls back to its own
  // default. The object passed in is ignored.
  [[nodiscard]] TVariant GetMetaData(const std::shared_ptr<IMetaDataFormatter>&, const TShellColumnId& column,
                                     bool&) override {
    const auto found = Values.find(column);
    return found == Values.end() ? TVariant::Null() : found->second;
  }
  // Public, so a test can add and remove columns between two calculations with one supplier.
  std::map<TShellColumnId, TVariant> Values;
};

TEST(TBaseHierarchicalEnumerator, FileSizesFromTheItemOrFromASupplier) {
  auto item = TFakeEnumeratorItem::File("a.bin", 1000);
  item.Allocated = 4096;
  item.Attributes = testing::kFakeCompressedAttribute;
  const auto enumerator = OnFirstItem("/data", item);
  TSizeData fromItem;
  TBaseHierarchicalEnumerator::CalculateFileSize(*enumerator, fromItem);
  EXPECT_EQ(fromItem.GetSize(), 1000);
  EXPECT_EQ(fromItem.GetAllocated(), 4096);
  EXPECT_EQ(fromItem.GetFiles(), 1);
  EXPECT_EQ(fromItem.GetFolders(), 0);
  // The compressed attribute set on the item above is what gives this state.
  EXPECT_EQ(fromItem.GetCompression(), TCompressionStates{TCompressionState::compr_yes});

  TFileSizeTestSupplier supplier;
  supplier.Values[BaseTestColumn(TViewType::vt_Size)] = TVariant(std::int64_t{1000});
  supplier.Values[BaseTestColumn(TViewType::vt_Allocated)] = TVariant(std::int64_t{4096});
  supplier.Values[BaseTestColumn(TViewType::vt_ADS)] = TVariant(std::int64_t{2048});
  supplier.Values[BaseTestColumn(TViewType::vt_Hardlinks)] = TVariant(std::int64_t{3});
  // An attribute value of 0 is a known value and leads to compr_no; a missing column would leave
  // the compression of the record untouched.
  supplier.Values[BaseTestColumn(TViewType::vt_Attributes)] = TVariant(std::int64_t{0});
  TSizeData shared;
  // Streams are added before the division by the links: 4096 + 2048 = 6144, shared by 3 links,
  // gives 2048.
  TBaseHierarchicalEnumerator::CalculateFileSize(supplier, enumerator, shared, true);
  EXPECT_EQ(shared.GetAllocated(), (4096 + 2048) / 3);
  EXPECT_EQ(shared.GetCompression(), TCompressionStates{TCompressionState::compr_no});
  TSizeData plain;
  // A value already in the record, which must survive because the size column is removed from the
  // supplier before the call.
  plain.SetSize(77);
  supplier.Values.erase(BaseTestColumn(TViewType::vt_Size));
  TBaseHierarchicalEnumerator::CalculateFileSize(supplier, enumerator, plain, false);
  EXPECT_EQ(plain.GetSize(), 77);  // unknown to the supplier: kept
  // With the last argument false, streams and links are left out although the supplier still knows
  // both.
  EXPECT_EQ(plain.GetAllocated(), 4096);
}

}  // namespace
}  // namespace qel

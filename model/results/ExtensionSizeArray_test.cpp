/*
 * Checks the array keyed by extension on two levels: entries added and read back by key, and one
 * column summed over the extensions of a file-type group. The group tests run on a fixture that
 * fills the file types of scoped options, because a catch-all group's sum depends on the other
 * groups registered there. The fixture adds a different amount on each call, so a sum shows which
 * extensions went into it.
 */
#include "model/results/ExtensionSizeArray.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <string_view>

#include "filters/FileTypeGroups.h"
#include "model/results/AssocSizeArrayTesting.h"

namespace qel {
namespace {

using testing::SizeArrayColumn;
using testing::TScopedSizeArrayOptions;
using testing::TSizeArrayTestItem;
using ::testing::UnorderedElementsAre;

// Counts one file per call and uses the same number for size and allocated size, so a test may
// read either column.
void AddExtensionSizes(ICustomAssocSizeArray& array, std::string_view extension, std::int64_t size) {
  array.AddSizes(extension, TSizeArrayTestItem(size, size, 1));
}

TEST(ExtensionSizeArrayTest, KeysIgnoreCaseAndFilesWithoutExtensionCountUnderTheDot) {
  const auto array = New<TExtensionSizeArray>();
  // Both spellings fold to ".txt", which holds 100 + 50 = 150 bytes; the empty key and "."
  // likewise meet in one entry of two files.
  AddExtensionSizes(*array, ".TXT", 100);
  AddExtensionSizes(*array, ".txt", 50);
  AddExtensionSizes(*array, "", 7);
  AddExtensionSizes(*array, ".", 3);

  EXPECT_THAT(array->GetKeys(false), UnorderedElementsAre(".txt", "."));
  EXPECT_EQ(array->GetPlainValue(".Txt", SizeArrayColumn(TViewType::vt_Size), nullptr), 150);
  EXPECT_EQ(array->GetPlainValue(".", SizeArrayColumn(TViewType::vt_Files), nullptr), 2);
}

TEST(ExtensionSizeArrayTest, KeysShowAsMasksAndTheDotAsNone) {
  const auto array = New<TExtensionSizeArray>();
  AddExtensionSizes(*array, ".pdf", 2048);
  AddExtensionSizes(*array, "", 1);
  const TShellColumnId name = SizeArrayColumn(TViewType::vt_Name);
  const TSizeFormat bytes{TSizeUnit::suByte, 0, TIncludeUnit::iuNoUnit};

  EXPECT_EQ(array->GetKeyCaption(".pdf"), "*.pdf");
  EXPECT_EQ(array->GetFormattedString(".pdf", name, bytes, nullptr), ".pdf");
  EXPECT_EQ(array->GetFormattedString(".", name, bytes, nullptr), "(none)");
  EXPECT_EQ(array->GetFormattedString("", name, bytes, nullptr), "(none)");
  // Other columns are the base's texts.
  EXPECT_EQ(array->GetFormattedString(".PDF", SizeArrayColumn(TViewType::vt_Size), bytes, nullptr), "2048");
}

TEST(ExtensionSizeArrayTest, ClonesAndCopiesHoldTheirOwnEntries) {
  const auto source = New<TExtensionSizeArray>();
  AddExtensionSizes(*source, ".txt", 100);
  AddExtensionSizes(*source, ".doc", 40);
  const TShellColumnId size = SizeArrayColumn(TViewType::vt_Size);

  // Clone returns the interface, so the cast also checks that the result is of the same class.
  const auto clone = std::dynamic_pointer_cast<TExtensionSizeArray>(source->Clone());
  ASSERT_TRUE(clone);
  const auto copy = New<TExtensionSizeArray>(std::static_pointer_cast<ICustomAssocSizeArray>(source));
  // Clone and copy exist by now, so entries shared with the source would show 1100 for ".txt"
  // instead of 100.
  AddExtensionSizes(*source, ".txt", 1000);
  AddExtensionSizes(*copy, ".LOG", 9);

  EXPECT_THAT(clone->GetKeys(false), UnorderedElementsAre(".txt", ".doc"));
  EXPECT_EQ(clone->GetPlainValue(".txt", size, nullptr), 100);
  EXPECT_EQ(clone->GetOptions(), TExtensionSizeArray::GetDefaultOptions());
  EXPECT_THAT(copy->GetKeys(false), UnorderedElementsAre(".txt", ".doc", ".log"));
  EXPECT_EQ(copy->GetPlainValue(".TXT", size, nullptr), 100);
  EXPECT_FALSE(source->ContainsKey(".log"));
  EXPECT_TRUE(New<TExtensionSizeArray>(nullptr)->IsEmpty());
}

// The groups: pictures, documents and the catch-all group of the options.
class ExtensionSizeArrayGroupTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // CalculateSizeDataForGroup takes no group list; for a catch-all group it consults these
    // options. Clearing them first keeps groups already there from claiming extensions and
    // changing the sum of "Others".
    fGroups = fScope.Options().GetFileTypes();
    fGroups->Clear();
    fPictures = New<TFileTypeGroup>("Pictures", "*.jpg;*.png", "", "");
    fDocuments = New<TFileTypeGroup>("Documents", "*.doc;*.txt", "", "");
    fOthers = New<TFileTypeGroup>("Others", "*", "", "");
    fGroups->Add(fPictures);
    fGroups->Add(fDocuments);
    fGroups->Add(fOthers);
    fArray = New<TExtensionSizeArray>();
    AddExtensionSizes(*fArray, ".JPG", 1000);
    AddExtensionSizes(*fArray, ".jpg", 24);
    AddExtensionSizes(*fArray, ".png", 300);
    AddExtensionSizes(*fArray, ".txt", 50);
    AddExtensionSizes(*fArray, ".zip", 7000);
    AddExtensionSizes(*fArray, "", 11);
    // An empty entry changes no sum.
    fArray->GetOrCreate(".iso");
  }

  [[nodiscard]] std::int64_t Sum(const IFileTypeGroup& group, TViewType viewType) const {
    return TExtensionSizeArray::CalculateSizeDataForGroup(*fArray, group, SizeArrayColumn(viewType));
  }

  TScopedSizeArrayOptions fScope;
  std::shared_ptr<IFileTypeGroups> fGroups;
  std::shared_ptr<IFileTypeGroup> fPictures;
  std::shared_ptr<IFileTypeGroup> fDocuments;
  std::shared_ptr<IFileTypeGroup> fOthers;
  std::shared_ptr<TExtensionSizeArray> fArray;
};

TEST_F(ExtensionSizeArrayGroupTest, AGroupSumsTheExtensionsItsMasksMatch) {
  // This group is not added to the options: an ordinary group is matched by its own masks alone.
  const auto jpegOnly = New<TFileTypeGroup>("JPEG", "*.jpg", "", "");
  EXPECT_EQ(Sum(*jpegOnly, TViewType::vt_Size),
            fArray->GetPlainValue(".jpg", SizeArrayColumn(TViewType::vt_Size), nullptr));
  // 1000 + 24 for ".jpg" plus 300 for ".png", from three files.
  EXPECT_EQ(Sum(*fPictures, TViewType::vt_Size), 1324);
  EXPECT_EQ(Sum(*fPictures, TViewType::vt_Files), 3);
  EXPECT_EQ(Sum(*fDocuments, TViewType::vt_Allocated), 50);
  EXPECT_EQ(Sum(*New<TFileTypeGroup>("Audio", "*.mp3", "", ""), TViewType::vt_Size), 0);
}

// A sparse image of 2^63 - 1 bytes beside other files: the sums of its
// extension and of its group stay at the largest value.
TEST_F(ExtensionSizeArrayGroupTest, SumsStopAtTheLargestValue) {
  constexpr std::int64_t kMost = std::numeric_limits<std::int64_t>::max();
  AddExtensionSizes(*fArray, ".img", kMost);
  // The size is at its limit already, so these bytes leave it unchanged, but the file is still
  // counted: two for ".img" and one for ".iso" make the 3 below.
  AddExtensionSizes(*fArray, ".img", 4096);
  AddExtensionSizes(*fArray, ".iso", kMost);
  EXPECT_EQ(fArray->GetPlainValue(".img", SizeArrayColumn(TViewType::vt_Size), nullptr), kMost);
  const auto images = New<TFileTypeGroup>("Disk images", "*.img;*.iso", "", "");
  EXPECT_EQ(Sum(*images, TViewType::vt_Size), kMost);
  EXPECT_EQ(Sum(*images, TViewType::vt_Files), 3);
  // Neither Pictures nor Documents matches ".img" or ".iso", and the images group was not added to
  // the options, so both extensions fall to the catch-all group.
  EXPECT_EQ(Sum(*fOthers, TViewType::vt_Allocated), kMost);
}

TEST_F(ExtensionSizeArrayGroupTest, TheCatchAllGroupSumsWhatNoOtherGroupTakes) {
  // .zip and the files without extension.
  EXPECT_EQ(Sum(*fOthers, TViewType::vt_Size), 7011);
  // A second catch-all group takes nothing away from the first.
  fGroups->Add(New<TFileTypeGroup>("Rest", "*", "", ""));
  EXPECT_EQ(Sum(*fOthers, TViewType::vt_Size), 7011);
  // A new ordinary group does.
  fGroups->Insert(0, New<TFileTypeGroup>("Archives", "*.zip", "", ""));
  // With ".zip" claimed by the new group, 7011 - 7000 leaves the 11 bytes of the one file without
  // extension.
  EXPECT_EQ(Sum(*fOthers, TViewType::vt_Size), 11);
  EXPECT_EQ(Sum(*fOthers, TViewType::vt_Files), 1);
}

}  // namespace
}  // namespace qel

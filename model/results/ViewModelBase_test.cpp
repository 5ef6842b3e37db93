/*
 * Checks the style rules, the sorting, the cell texts and the icons of the element tree's view
 * model against fake result trees. Most tests share a fixture that pairs a scope for the product
 * options with a root worth 1000 allocated bytes; they set options, give elements plain values or
 * states, and compare the resulting style or text. Because the rules read the options at each
 * call, a test can change an option halfway and ask again about the same element. The icon test at
 * the end needs no tree and uses small item classes of its own.
 */
#include "model/results/ViewModelBase.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "columns/InternalColumns.h"
#include "columns/ShellColumns.h"
#include "columns/SizeFormatting.h"
#include "columns/ViewTypes.h"
#include "core/Core.h"
#include "model/ImageProvider.h"
#include "model/ResultObjectsTesting.h"
#include "model/results/AssocSizeArrayTesting.h"
#include "product/DiskSpaceGlobalOptions.h"

namespace qel {
namespace {

using testing::TFakeResultObject;
using testing::TFakeResultRoot;
using enum TViewType;

constexpr std::int64_t kStyleMegabyte = 1'048'576;
// Differs from the provider's four colour constants, so finding it in a result shows that none of
// those was assigned.
constexpr TColor kIncomingColor = 0x00123456;

[[nodiscard]] TShellColumnId StyleColumn(TViewType viewType) { return TViewTypeHelper::ToMetaData(viewType); }

// The constructor fixes the two things the expected values rest on: a root element of 1000
// allocated bytes, which makes shares easy to work out, and the light style, which decides the
// colour of growth.
class ViewModelStyleTest : public ::testing::Test {
 protected:
  ViewModelStyleTest() {
    fRoot->Top()->SetPlain(vt_Allocated, 1000);
    Options().SetUIStyle(TUIStyle::Light);
  }

  [[nodiscard]] TQELDiskSpaceGlobalOptions& Options() const { return fScope.Options(); }
  // Adds a folder below the root element and names it after its value: 900 gives "e900". The root
  // element's own 1000 is set separately and does not grow with it.
  [[nodiscard]] std::shared_ptr<TFakeResultObject> Element(std::int64_t allocated) const {
    auto element = fRoot->Top()->AddFolder("e" + std::to_string(allocated));
    element->SetPlain(vt_Allocated, allocated);
    return element;
  }
  // The style the rules make of a plain incoming one.
  [[nodiscard]] static TCustomStyleSettings Styled(const std::shared_ptr<IHierarchicalElement>& element,
                                                   TViewType column = vt_Name) {
    // The style starts without bold and with the marker colour. The default column, vt_Name, is no
    // size-change column, so the last colour rule stays out unless a test asks for it.
    TCustomStyleSettings styles;
    styles.FontColor = kIncomingColor;
    TDefaultHierarchicalViewModelProvider::CalculateStyleSettings(element, StyleColumn(column), styles);
    return styles;
  }

  // Declared before the root, so it is constructed first and destroyed last; the options scope
  // therefore outlives the fixture's hold on the tree.
  testing::TScopedSizeArrayOptions fScope;
  const std::shared_ptr<TFakeResultRoot> fRoot = TFakeResultRoot::Create("/data");
};

TEST_F(ViewModelStyleTest, BoldThresholdsAreStrict) {
  struct TCase {
    TBoldFactorType Type;
    // Percent for bftPercent, megabytes for the other two types.
    std::int32_t Factor;
    // The column the value is written to, which need not be the one the rule reads; the last row
    // relies on that.
    TViewType Column;
    std::int64_t Value;
    bool Bold;
  };
  // The rows come mostly in pairs, one at the limit and one just above it. For 10 percent of 1000
  // the comparison is 100 x 100 > 1000 x 10, false, then 101 x 100 > 10000, true. A factor of 0
  // puts the limit at 0, so a value of 0 stays plain and 1 is bold.
  const std::vector<TCase> cases{
      // Shares of the root element's 1000 (the view's column, vt_Allocated).
      {TBoldFactorType::bftPercent, 10, vt_Allocated, 100, false},
      {TBoldFactorType::bftPercent, 10, vt_Allocated, 101, true},
      {TBoldFactorType::bftPercent, 0, vt_Allocated, 0, false},
      {TBoldFactorType::bftPercent, 0, vt_Allocated, 1, true},
      {TBoldFactorType::bftSize, 100, vt_Size, 100 * kStyleMegabyte, false},
      {TBoldFactorType::bftSize, 100, vt_Size, 100 * kStyleMegabyte + 1, true},
      {TBoldFactorType::bftAllocated, 1, vt_Allocated, kStyleMegabyte, false},
      {TBoldFactorType::bftAllocated, 1, vt_Allocated, kStyleMegabyte + 1, true},
      // The size rule reads the size, not the allocated size.
      {TBoldFactorType::bftSize, 1, vt_Allocated, 50 * kStyleMegabyte, false},
  };
  for (const auto& test : cases) {
    Options().SetBoldFactorType(test.Type);
    Options().SetBoldFactor(test.Factor);
    // A new folder for each row, so that no value set by an earlier row is left in a column that a
    // later rule reads.
    const auto element = fRoot->Top()->AddFolder("x");
    element->SetPlain(test.Column, test.Value);
    EXPECT_EQ(TDefaultHierarchicalViewModelProvider::ToShowBold(element), test.Bold)
        << static_cast<int>(test.Type) << " " << test.Factor << " " << test.Value;
    // The same answer has to arrive through CalculateStyleSettings, which turns it into the font
    // style.
    EXPECT_EQ(Styled(element).FontStyle.Contains(TFontStyle::fsBold), test.Bold);
  }
}

TEST_F(ViewModelStyleTest, APercentageOfAHugeRootIsComparedExactly) {
  // 10 % of a root whose size no double holds exactly.
  constexpr std::int64_t kRootValue = 9'007'199'254'740'993 * 10;  // (2^53 + 1) x 10
  // Replaces the 1000 set by the fixture.
  fRoot->Top()->SetPlain(vt_Allocated, kRootValue);
  Options().SetBoldFactorType(TBoldFactorType::bftPercent);
  Options().SetBoldFactor(10);
  // Both sides come to 900'719'925'474'099'300, so the value is not above the limit. One byte more
  // adds 100 to the left side and tips it. As a double, 2^53 + 1 would round to 2^53 and blur that
  // difference.
  EXPECT_FALSE(TDefaultHierarchicalViewModelProvider::ToShowBold(Element(kRootValue / 10)));
  EXPECT_TRUE(TDefaultHierarchicalViewModelProvider::ToShowBold(Element(kRootValue / 10 + 1)));
}

TEST_F(ViewModelStyleTest, ItemsWithoutRootOrRootElementAreNeverBold) {
  // A factor of 0 puts the limit at 0, which an allocated value of 1'000'000 would pass. The
  // answers below are thus due to what is missing, not to the size of the value.
  Options().SetBoldFactor(0);
  // Built with an empty weak pointer as its root, so there is no root to compare with.
  const auto orphan = New<testing::TFakeBareResultObject>(THierarchicalObjectType::htFile, "/x", std::weak_ptr<IHierarchicalRoot>{});
  orphan->SetPlain(vt_Allocated, 1'000'000);
  EXPECT_FALSE(TDefaultHierarchicalViewModelProvider::ToShowBold(orphan));
  const auto element = Element(1'000'000);
  // The root itself stays, only its root element goes. This takes the element past the check for a
  // missing root and on to the one inside the percentage rule.
  fRoot->SetRootElement(nullptr);
  EXPECT_FALSE(TDefaultHierarchicalViewModelProvider::ToShowBold(element));
  EXPECT_FALSE(TDefaultHierarchicalViewModelProvider::ToShowBold(nullptr));
}

TEST_F(ViewModelStyleTest, ColourRulesInTheirOrder) {
  Options().SetColorForLongPaths(true);
  Options().SetColorForCompressed(true);
  Options().SetBoldFactorType(TBoldFactorType::bftPercent);
  // Half of 1000 puts the limit at 500: the elements worth 1 to 5 stay plain, while the one worth
  // 900 further down would be bold if the rules reached it.
  Options().SetBoldFactor(50);
  const auto full = Options().GetColorFullCompressed();
  const auto partial = Options().GetColorPartialCompressed();
  // Were the two colours equal, the checks below could not tell full from partial compression, so
  // the test stops here.
  ASSERT_NE(full, partial);

  const auto compressedOnly = Element(1);
  // The plain value is the bit set of the compression state: 2 holds compr_yes alone, 3 holds
  // compr_no as well, and 1 lacks compr_yes.
  compressedOnly->SetPlain(CompressionStateColumn, 2);
  EXPECT_EQ(Styled(compressedOnly).FontColor, full);
  const auto mixed = Element(2);
  mixed->SetPlain(CompressionStateColumn, 3);
  EXPECT_EQ(Styled(mixed).FontColor, partial);
  const auto uncompressed = Element(3);
  uncompressed->SetPlain(CompressionStateColumn, 1);
  EXPECT_EQ(Styled(uncompressed).FontColor, kIncomingColor);

  // Long paths win over compression.
  const auto longAndCompressed = Element(4);
  // Qualifies for both colours, so switching the options off one by one uncovers the next rule:
  // first the long-path colour, then the compression colour, then the incoming one.
  longAndCompressed->SetPlain(CompressionStateColumn, 2);
  longAndCompressed->FolderStates.Include(TFolderState::fsContainsLongPaths);
  EXPECT_EQ(Styled(longAndCompressed).FontColor, TDefaultHierarchicalViewModelProvider::kLongPathColor);
  Options().SetColorForLongPaths(false);
  EXPECT_EQ(Styled(longAndCompressed).FontColor, full);
  Options().SetColorForCompressed(false);
  EXPECT_EQ(Styled(longAndCompressed).FontColor, kIncomingColor);

  // An element on its way out keeps what came in, bold included.
  Options().SetColorForLongPaths(true);
  // With 900 of 1000 and long paths it would turn bold and red, so an unchanged style can only
  // come from the early return for fsRemoving.
  const auto removing = Element(900);
  removing->FolderStates.Include(TFolderState::fsContainsLongPaths).Include(TFolderState::fsRemoving);
  TCustomStyleSettings incoming;
  incoming.FontColor = kIncomingColor;
  TCustomStyleSettings styles = incoming;
  TDefaultHierarchicalViewModelProvider::CalculateStyleSettings(removing, StyleColumn(vt_Name), styles);
  // Compares the whole style, so a change in any part that the comparison covers would show, not
  // just colour or bold.
  EXPECT_EQ(styles, incoming);
  // Bold is also taken away where the rules say so.
  styles.FontStyle.Include(TFontStyle::fsBold);
  // 5 x 100 is not above 1000 x 50, so the bold flag just set has to be cleared again.
  TDefaultHierarchicalViewModelProvider::CalculateStyleSettings(Element(5), StyleColumn(vt_Name), styles);
  EXPECT_FALSE(styles.FontStyle.Contains(TFontStyle::fsBold));
}

TEST_F(ViewModelStyleTest, SizeChangeColumnsOfAComparedRootShowTheChange) {
  // Gives the element a competing colour: a row passes only if the change colour replaces it, or,
  // for a column that shows no change, if it is left in place.
  Options().SetColorForLongPaths(true);
  fRoot->SetState(kRootStateCompared);
  const auto element = Element(1);
  element->FolderStates.Include(TFolderState::fsContainsLongPaths);

  struct TCase {
    TViewType Column;
    std::int64_t Change;
    bool Dark;
    TColor Expected;
  };
  // Growth is tried in both styles because only its colour depends on the style. The rows with no
  // change expect the system colour rather than the long-path one, since a change of 0 is coloured
  // too.
  const std::vector<TCase> cases{
      {vt_SizeChange, 10, false, TDefaultHierarchicalViewModelProvider::kSizeGrewColor},
      {vt_SizeChange, 10, true, TDefaultHierarchicalViewModelProvider::kSizeGrewDarkColor},
      {vt_SizeChangeLastWeek, -1, false, TDefaultHierarchicalViewModelProvider::kSizeShrankColor},
      {vt_SizeChange, 0, false, clWindowText},
      {vt_FilesChange, 0, true, clWindowText},
      // The percentage takes its colour from the change in bytes.
      {vt_SizeChangePercent, -5, false, TDefaultHierarchicalViewModelProvider::kSizeShrankColor},
      // Other columns keep the long-path colour.
      {vt_Size, 10, false, TDefaultHierarchicalViewModelProvider::kLongPathColor},
  };
  for (const auto& test : cases) {
    Options().SetUIStyle(test.Dark ? TUIStyle::Dark : TUIStyle::Light);
    element->SetPlain(test.Column, test.Change);
    element->SetPlain(vt_SizeChange, test.Change);
    // Written last, so it replaces the -5 that the percentage row has just put there. Its own
    // column then says growth while the bytes say -5, and green proves that the bytes decide.
    element->SetPlain(vt_SizeChangePercent, 123);
    EXPECT_EQ(Styled(element, test.Column).FontColor, test.Expected) << static_cast<int>(test.Column);
  }

  // A root whose comparison is still active, or none at all, shows no change colour.
  Options().SetUIStyle(TUIStyle::Light);
  element->SetPlain(vt_SizeChange, 10);
  // Both bits together, 0x84, do not count as compared, so the growth of 10 goes uncoloured and
  // the long-path colour remains.
  fRoot->SetState(kRootStateCompared | kRootStateCompareActive);
  EXPECT_EQ(Styled(element, vt_SizeChange).FontColor, TDefaultHierarchicalViewModelProvider::kLongPathColor);
  fRoot->SetState(0);
  EXPECT_EQ(Styled(element, vt_SizeChange).FontColor, TDefaultHierarchicalViewModelProvider::kLongPathColor);
}

TEST_F(ViewModelStyleTest, AnElementTreeSortsByTheOptionsAndIgnoresSetSortColumn) {
  const auto model = New<TDefaultHierarchicalViewModelProvider>("Tree");
  // Set after the model was made: the model has to look the option up when asked instead of
  // keeping a copy from its construction.
  Options().SetSortBy(StyleColumn(vt_Size));
  EXPECT_EQ(model->GetSortColumn(), StyleColumn(vt_Size));
  EXPECT_EQ(model->GetSortDirection(), -1);
  // Asks for another column and the opposite direction; the next check shows that the option still
  // decides.
  model->SetSortColumn(StyleColumn(vt_Name), 1);
  EXPECT_EQ(model->GetSortColumn(), StyleColumn(vt_Size));
  // The same model now reports ascending order, because the direction follows the column in the
  // option.
  Options().SetSortBy(StyleColumn(vt_Name));
  EXPECT_EQ(model->GetSortDirection(), 1);
  Options().SetSortBy(StyleColumn(vt_Cost));
  EXPECT_EQ(model->GetSortDirection(), -1);

  const auto copy = model->Clone();
  // Clone reads the title for ms_UnSpecified; asking the copy for ms_All shows that the title
  // holds for that mark state too.
  EXPECT_EQ(copy->GetTitle(TMarkState::ms_All), "Tree");
  EXPECT_NE(copy.get(), model.get());
}

TEST_F(ViewModelStyleTest, CostsAreMillionthsOfTheCurrencyUnit) {
  Options().SetCostViewType(vt_Size);
  Options().SetDefaultCostPerGB(0.5);
  Options().SetDefaultCostUnit("EUR");
  // 2 x 1'073'741'824 bytes are 2 GB, which at 0.5 per GB cost 1.0 EUR, or 1'000'000 millionths.
  const auto file = fRoot->Top()->AddFile("big.iso", 2 * 1'073'741'824LL);
  const auto model = New<TDefaultHierarchicalViewModelProvider>("Tree");
  EXPECT_EQ(model->GetPlainValue(file, StyleColumn(vt_Cost), nullptr), 1'000'000);
  const TSizeFormat format = TSizeFormat::Create(TSizeUnit::suAuto, 2, TIncludeUnit::iuAlways);
  // The expected text is made from 1.0, the amount in whole units, so the model has to scale the
  // millionths back before formatting.
  EXPECT_EQ(model->GetFormattedString(file, StyleColumn(vt_Cost), nullptr, format), FormatCost(1.0, 2, true, "EUR"));
}

TEST_F(ViewModelStyleTest, APictureAddressShowsWithoutItsAccessToken) {
  const auto model = New<TDefaultHierarchicalViewModelProvider>("Tree");
  const auto file = fRoot->Top()->AddFile("photo.jpg", 1);
  // The token is the last parameter. The expected text keeps the size parameter before it and
  // drops the token together with its separator.
  file->SetText(TShellColumns::ThumbnailSmallUri(), "https://lh3.example/t?sz=64&googletoken=ya29.secret");
  EXPECT_EQ(model->GetFormattedString(file, TShellColumns::ThumbnailSmallUri(), nullptr, TSizeFormat::Default()),
            "https://lh3.example/t?sz=64");
}

TEST_F(ViewModelStyleTest, CellsItemCountsAndChildren) {
  const auto model = New<TDefaultHierarchicalViewModelProvider>("Tree");
  const auto folder = fRoot->Top()->AddFolder("docs");
  folder->SetPlain(vt_Size, 1536);
  // Different counts for folders and files let the item counts below show which of them were added
  // up.
  folder->SetPlain(vt_Folders, 3);
  folder->SetPlain(vt_Files, 7);
  folder->SetText(StyleColumn(vt_Title), "Documents");
  folder->SetText(StyleColumn(vt_Owner), "alice");
  (void)folder->AddFile("a.txt", 1);
  const TSizeFormat format = TSizeFormat::Default();

  // Names show the title column; sizes go through the size format.
  EXPECT_EQ(model->GetFormattedString(folder, StyleColumn(vt_Name), nullptr, format), "Documents");
  // The expected text goes through the same Format call, so the check does not depend on how the
  // default format writes 1536.
  EXPECT_EQ(model->GetFormattedString(folder, StyleColumn(vt_Size), nullptr, format), Format(format, 1536));
  EXPECT_EQ(model->GetFormattedString(folder, StyleColumn(vt_Owner), nullptr, format), "alice");

  // Starts as false so that the true expected after the first count must have been written by the
  // call.
  bool fromObject = false;
  // The full level counts the 3 folders only; the unrestricted level adds the 7 files and gives
  // 10. Both come from the plain values, not from the single child the folder really has.
  EXPECT_EQ(model->GetItemCount(folder, TRecursionLevel::Full(), fromObject), 3);
  EXPECT_TRUE(fromObject);
  EXPECT_EQ(model->GetItemCount(folder, TRecursionLevel::Unrestricted(), fromObject), 10);
  // Reset because the calls above left it true; a missing item counts as 1 and must not claim that
  // the number came from an object.
  fromObject = false;
  EXPECT_EQ(model->GetItemCount(nullptr, TRecursionLevel::Unrestricted(), fromObject), 1);
  EXPECT_FALSE(fromObject);

  // Counts only children that are not null, so an empty entry in the sequence would not pass for
  // the one file added above.
  int children = 0;
  for (const auto& child : *model->GetChildren(folder)) children += child ? 1 : 0;
  EXPECT_EQ(children, 1);
}

// A result item with an icon for its normal and selected kinds.
class TIconResultObject final : public testing::TFakeResultObjectBase {
 public:
  TIconResultObject() : TFakeResultObjectBase(THierarchicalObjectType::htFile, "/data/a.pdf", {}) {}
  // Index 7 for two kinds and -1, no icon, for the rest, which lets the test see whether the
  // requested kind reaches the item. The size class follows from the edge length in either case.
  [[nodiscard]] TProvidedImage GetImage(TImageKind kind, int size) const override {
    return {kind == TImageKind::ikNormal || kind == TImageKind::ikSelected ? 7 : -1, SystemImageListSizeOfEdge(size)};
  }
};

// An item that is no result object but provides an icon, as an enumerator entry does.
class TIconEntry final : public TInterfacedObject, public virtual IMetaDataFormatter, public virtual IImageProvider {
 public:
  [[nodiscard]] std::string GetFormattedString(const TShellColumnId&) const override { return "entry"; }
  [[nodiscard]] std::int64_t GetPlainValue(const TShellColumnId&) const override { return 0; }
  // Ignores the kind. Index 4 differs from the result item's 7, so a mix-up of the two items would
  // show.
  [[nodiscard]] TProvidedImage GetImage(TImageKind, int size) const override {
    return {4, SystemImageListSizeOfEdge(size)};
  }
};

// An item with no icon at all.
class TPlainEntry final : public TInterfacedObject, public virtual IMetaDataFormatter {
 public:
  [[nodiscard]] std::string GetFormattedString(const TShellColumnId&) const override { return "plain"; }
  [[nodiscard]] std::int64_t GetPlainValue(const TShellColumnId&) const override { return 0; }
};

TEST(ViewModelImageTest, TheImageIndexIsTheItemsOwnIcon) {
  const auto model = New<TDefaultHierarchicalViewModelProvider>("Tree");
  // The list model runs through the same table as the tree model, so both must find an item's icon
  // in the same way. It gets no source, as the items are passed in directly.
  const auto list = New<TResultListViewModelProvider<IHierarchicalObject>>(nullptr, "List");
  // The three items are held by the same handle type although only the first is a result object,
  // so the models have to find out for themselves what an item can provide.
  const TViewModelItem resultItem = New<TIconResultObject>();
  const TViewModelItem entry = New<TIconEntry>();
  const TViewModelItem plain = New<TPlainEntry>();
  struct TImageCase {
    const char* What;
    TViewModelItem Item;
    TImageKind Kind;
    int Size;
    TProvidedImage Expected;
  };
  // The edges 16, 32 and 48 stand for the small, large and extra large lists. Where there is no
  // icon the index is -1, yet the size class is still expected to match the request, even for a
  // null item.
  for (const auto& [what, item, kind, size, expected] : std::vector<TImageCase>{
           {"result item, normal", resultItem, TImageKind::ikNormal, 16, {7, TQelImageListSize::si_Small}},
           {"result item, selected", resultItem, TImageKind::ikSelected, 32, {7, TQelImageListSize::si_Large}},
           {"result item, overlay", resultItem, TImageKind::ikOverlay, 16, {-1, TQelImageListSize::si_Small}},
           {"image provider", entry, TImageKind::ikNormal, 48, {4, TQelImageListSize::si_ExtraLarge}},
           {"no provider", plain, TImageKind::ikNormal, 16, {-1, TQelImageListSize::si_Small}},
           {"no item", nullptr, TImageKind::ikNormal, 16, {-1, TQelImageListSize::si_Small}},
       }) {
    EXPECT_EQ(model->GetImageIndex(item, kind, size), expected) << what;
    EXPECT_EQ(list->GetImageIndex(item, kind, size), expected) << what;
  }
}

}  // namespace
}  // namespace qel

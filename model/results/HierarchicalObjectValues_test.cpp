// The cell texts and raw values of result items, their icons and the items
// made for paths named inside the scan roots.

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "columns/Attributes.h"
#include "columns/InternalColumns.h"
#include "columns/SizeFormatting.h"
#include "columns/SystemImageList.h"
#include "columns/ViewTypes.h"
#include "core/Exceptions.h"
#include "core/logging/MessageManager.h"
#include "model/ResultObjectsTesting.h"
#include "model/RootOperations.h"
#include "model/results/HierarchicalBaseDummy.h"
#include "model/results/HierarchicalObject.h"
#include "model/results/ItemCellText.h"
#include "regfile/Utf8.h"
#include "tests/TestMessageHandler.h"

namespace qel {
namespace {

TShellColumnId CellColumn(TViewType viewType) { return TViewTypeHelper::ToMetaData(viewType); }

// A local root at "/data" that knows no column values and lets nothing run on
// the worker pool: cells show what the item holds and what was set.
class TCellValueRoot : public TInterfacedObject,
                       public testing::TStubResultRoot,
                       public virtual IMetaDataSupplier {
 public:
  // With the accessible bit off, RootAllowsAsync is false, so office dates and icons are asked of
  // the cache without computing.
  TCellValueRoot() { SetState(0); }
  [[nodiscard]] TVariant GetMetaData(const std::shared_ptr<IMetaDataFormatter>&, const TShellColumnId&,
                                     bool&) override {
    return TVariant::Null();
  }
  [[nodiscard]] std::string GetFormattedString(const TShellColumnId& column) const override {
    if (column == CellColumn(TViewType::vt_PathDelimiter)) return "/";
    if (column == CellColumn(TViewType::vt_ProtocolPrefix)) return "file:";
    return {};
  }
  [[nodiscard]] std::int64_t GetPlainValue(const TShellColumnId&) const override { return 0; }
  // Levels are counted from here: /data itself has depth 1.
  [[nodiscard]] std::string GetPath() const override { return "/data"; }
  [[nodiscard]] std::shared_ptr<IHierarchicalElement> GetRootElement() const override { return nullptr; }
};

// The path and the attributes go in as column values, the sizes through their own setters.
// Attribute 0x10 makes the item a folder; the file cases use values without that bit.
std::shared_ptr<THierarchicalObject> CellValueItem(const std::shared_ptr<IHierarchicalRoot>& root,
                                                   const std::string& fullPath, std::int64_t size,
                                                   std::int64_t allocated, std::int32_t attributes) {
  const auto item = THierarchicalObject::Create(root);
  item->SetValue(CellColumn(TViewType::vt_FullPath), TShellPropertyValue::FromString(fullPath));
  item->SetSize(size);
  item->SetAllocated(allocated);
  item->SetValue(CellColumn(TViewType::vt_Attributes), TShellPropertyValue::FromInt32(attributes));
  return item;
}

// Keeps the debug log "on" (a registered handler): date conversions then
// raise where they otherwise give nothing.
class TCellValueDebugLog {
 public:
  TCellValueDebugLog() { TMessageManager::Enregister(fHandler); }
  // The registration is program-wide, so it has to end with the guard; as a destructor this also
  // runs when a check ends the test early.
  ~TCellValueDebugLog() { TMessageManager::Deregister(fHandler); }

 private:
  std::shared_ptr<testing::TTestMessageHandler> fHandler = std::make_shared<testing::TTestMessageHandler>();
};

class HierarchicalObjectValuesTest : public ::testing::Test {
 protected:
  // The date format and the image services are program-wide. Both are put back after each test,
  // also a failed one, or the next test would start with foreign settings.
  ~HierarchicalObjectValuesTest() override {
    SetItemDateTimeFormat(TDateFormat::dfDate);
    SetSystemImageListServices({});
  }
  std::shared_ptr<TCellValueRoot> root = New<TCellValueRoot>();
};

TEST_F(HierarchicalObjectValuesTest, EveryColumnGivesItsTextAndRawValue) {
  // The name has two dots, so the last one decides the extension, and 4096 allocated for 5000
  // bytes leave a saving to show.
  const auto item = CellValueItem(root, "/data/docs/report.final.pdf", 5000, 4096, 0x21);
  item->SetValue(CellColumn(TViewType::vt_Owner), TShellPropertyValue::FromString("alice"));
  const std::string attributes = TAttributesHelper::ToString(TAttributesHelper::FromFileAttributes(0x21));
  struct Case {
    TViewType column;
    std::string text;
    std::int64_t raw;
  };
  // NoValue marks columns without a number. 5000 bytes round up to 5000 - 904 + 2048 = 6144, with
  // an empty text because that column has none of its own. The rate is 1 - 4096 / 5000 = 0.1808,
  // or 18.08 percent. The path has depth 3, less 1 for the root /data gives level 2. The average
  // is the size itself, since a file counts as one.
  const std::vector<Case> cases = {
      {TViewType::vt_Name, "report.final.pdf", NoValue},
      {TViewType::vt_Title, "report.final.pdf", NoValue},
      {TViewType::vt_Size, Format(TSizeFormat::Default(), 5000), 5000},
      {TViewType::vt_Allocated, Format(TSizeFormat::Default(), 4096), 4096},
      {TViewType::vt_CDSize, "", 6144},
      {TViewType::vt_Files, "1", 1},
      {TViewType::vt_Folders, "0", 0},
      {TViewType::vt_Attributes, attributes, 0x21},
      {TViewType::vt_FileType, "", NoValue},
      {TViewType::vt_Extension, ".pdf", NoValue},
      {TViewType::vt_NameWithoutExtension, "report.final", NoValue},
      {TViewType::vt_CompressionRate, FormatPercent(18.08, 0, true), 180800},
      {TViewType::vt_DirLevel, "2", 2},
      {TViewType::vt_DirLevelAbsolute, "3", 3},
      {TViewType::vt_PathLength, "27", 27},
      {TViewType::vt_AverageFileSize, "", 5000},
      {TViewType::vt_ProtocolPrefix, "file:", NoValue},
      {TViewType::vt_FullPath, "/data/docs/report.final.pdf", NoValue},
      {TViewType::vt_PathWithoutName, "/data/docs", NoValue},
      {TViewType::vt_Owner, "alice", NoValue},
      {TViewType::vt_Hardlinks, "", 0},
      {TViewType::vt_ADS, "", 0},
      {TViewType::vt_ErrorCode, "", 0},
      {TViewType::vt_VersionCount, "", NoValue},
      {TViewType::vt_LastChange, "", 0},
      {TViewType::vt_Percent, "", NoValue},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(TViewTypeHelper::GetCaption(c.column));
    EXPECT_EQ(item->GetFormattedString(CellColumn(c.column)), c.text);
    EXPECT_EQ(item->GetPlainValue(CellColumn(c.column)), c.raw);
  }
  // 0x21 holds neither the sparse nor the compressed bit, which reads 1; the test of the sparse
  // bit shows when it is 2.
  EXPECT_EQ(item->GetPlainValue(CompressionStateColumn), 1);
  EXPECT_EQ(item->GetPlainValue(TShellColumnId{InternalColumnFmtid, 999}), 0)
      << "a column of another set without value reads 0";
  // The clock is read twice, hence the margin. Rounding a positive signed 64-bit number to double
  // shifts it by 512 at most, which does not matter against it.
  const std::int64_t now = item->GetPlainValue(CellColumn(TViewType::vt_CurrentDate));
  EXPECT_NEAR(static_cast<double>(now), static_cast<double>(TQelFileTime::Now().Date()), 600'000'000.0);

  // An unknown size with no files: the file count is tested first, so the average is 0 and not
  // NoValue.
  const auto folder = CellValueItem(root, "/data/docs", NoValue, 0, 0x10);
  EXPECT_EQ(folder->GetFormattedString(CellColumn(TViewType::vt_FileType)), "Folder");
  EXPECT_EQ(folder->GetPlainValue(CellColumn(TViewType::vt_AverageFileSize)), 0) << "a folder without files";
  EXPECT_EQ(folder->GetFormattedString(CellColumn(TViewType::vt_Size)), "") << "an unknown size shows nothing";
  EXPECT_EQ(folder->GetPlainValue(CellColumn(TViewType::vt_CDSize)), NoValue);
}

TEST_F(HierarchicalObjectValuesTest, SizesRoundUpToWholeSectorsAndCompressionCountsOnlySavings) {
  struct Case {
    std::int64_t size, allocated, cdSize, rate;
  };
  // 2049 leaves a remainder of 1 and goes up to 4096; 1 byte with 4096 allocated has rate 0; 250
  // of 1000 saves three quarters, 750000. The largest 64-bit size cannot be rounded up and stays
  // as it is, and an unknown allocation counts as no saving.
  for (const Case& c : {Case{0, 0, 0, 0}, Case{1, 4096, 2048, 0}, Case{2048, 2048, 2048, 0},
                        Case{2049, 0, 4096, 1000000}, Case{1000, 250, 2048, 750000},
                        Case{std::numeric_limits<std::int64_t>::max(), 0, std::numeric_limits<std::int64_t>::max(),
                             1000000},
                        Case{1000, NoValue, 2048, 0}}) {
    SCOPED_TRACE(c.size);
    const auto item = CellValueItem(root, "/data/a.bin", c.size, c.allocated, 0x20);
    EXPECT_EQ(item->GetPlainValue(CellColumn(TViewType::vt_CDSize)), c.cdSize);
    EXPECT_EQ(item->GetPlainValue(CellColumn(TViewType::vt_CompressionRate)), c.rate);
  }
}

TEST_F(HierarchicalObjectValuesTest, ExtensionsOfMoreThan32CharactersAreNotShown) {
  // The limit is on the characters after the dot: 32 of them come back with the dot, 33 give an
  // empty text and not a shortened one.
  const std::string ext32(32, 'x');
  const std::string ext33(33, 'x');
  EXPECT_EQ(CellValueItem(root, "/data/a." + ext32, 1, 1, 0x20)->GetFormattedString(CellColumn(TViewType::vt_Extension)),
            "." + ext32);
  EXPECT_EQ(CellValueItem(root, "/data/a." + ext33, 1, 1, 0x20)->GetFormattedString(CellColumn(TViewType::vt_Extension)),
            "");
}

TEST_F(HierarchicalObjectValuesTest, TheSparseBitAloneCountsAsCompressed) {
  // Among Windows file attributes 0x200 is the sparse bit and 0x800 the compressed bit. Either one
  // turns the answer from 1 to 2, and 0xA00, which holds both, still gives 2.
  for (const auto& [attributes, compressed] :
       std::vector<std::pair<std::int32_t, std::int64_t>>{{0x20, 1}, {0x200, 2}, {0x800, 2}, {0xA00, 2}}) {
    const auto item = CellValueItem(root, "/data/a.bin", 1, 1, attributes);
    EXPECT_EQ(item->GetPlainValue(CompressionStateColumn), compressed) << attributes;
  }
}

TEST_F(HierarchicalObjectValuesTest, DateCellsFollowTheProgramWideFormatAndShowNothingForImpossibleTimes) {
  const auto item = CellValueItem(root, "/data/a.bin", 1, 1, 0x20);
  // The half day puts the time at noon, so the long format has a time of day to show that the date
  // format leaves out.
  const TQelFileTime written = TQelFileTime::FromLocal(TDateTime{45000.5});
  item->SetValue(CellColumn(TViewType::vt_LastChange), TShellPropertyValue::FromUInt64(written.Date()));
  // Relies on dfDate being in force, which the fixture restores after each test.
  const std::string dateOnly = item->GetFormattedString(CellColumn(TViewType::vt_LastChange));
  EXPECT_EQ(dateOnly, written.ToString(TDateFormat::dfDate));
  // The same item is asked again: its text has to follow the new format, so it must not be kept
  // from the first call.
  SetItemDateTimeFormat(TDateFormat::dfDateTimeLong);
  EXPECT_EQ(item->GetFormattedString(CellColumn(TViewType::vt_LastChange)),
            written.ToString(TDateFormat::dfDateTimeLong));
  EXPECT_NE(item->GetFormattedString(CellColumn(TViewType::vt_LastChange)), dateOnly);

  // Beyond the year 9999: no calendar date, with the debug log off and on.
  const auto far = CellValueItem(root, "/data/b.bin", 1, 1, 0x20);
  // Half the largest unsigned value is the largest signed one, so the time stays positive when
  // read as a signed number.
  far->SetValue(CellColumn(TViewType::vt_CreationDate),
                TShellPropertyValue::FromUInt64(std::numeric_limits<std::uint64_t>::max() / 2));
  EXPECT_EQ(far->GetFormattedString(CellColumn(TViewType::vt_CreationDate)), "");
  // From here to the end of the test a handler is registered, so the conversion raises; the cell
  // still has to come out empty.
  const TCellValueDebugLog debugLog;
  EXPECT_EQ(far->GetFormattedString(CellColumn(TViewType::vt_CreationDate)), "");
  EXPECT_EQ(ItemDateText(TQelFileTime(std::numeric_limits<std::uint64_t>::max())), "");
}

// Names come from volumes the program does not control: bytes that are no
// UTF-8, control characters and very long names must give cells, not errors.
TEST_F(HierarchicalObjectValuesTest, NamesFromForeignVolumesGiveShownTexts) {
  // The last name has its length given, as the constructor from a plain literal would stop at the
  // zero byte after 3 characters.
  const std::vector<std::string> names = {"bad\xff\xfe.t\xc3xt", std::string("tab\there\x1b[31m.txt"),
                                          std::string(4000, 'n') + ".txt", std::string("nul\0in", 6)};
  for (const std::string& name : names) {
    SCOPED_TRACE(name.size());
    const auto item = CellValueItem(root, "/data/" + name, 10, 10, 0x20);
    EXPECT_EQ(item->GetObjectName(), name) << "the item keeps the volume's bytes";
    // Runs over the view types by number rather than from a list, so a column added later is
    // covered too. The results are discarded; what counts is that neither call throws.
    for (std::size_t v = 0; v < kViewTypeCount; ++v) {
      const TShellColumnId column = CellColumn(static_cast<TViewType>(v));
      EXPECT_NO_THROW((void)item->GetFormattedString(column)) << v;
      EXPECT_NO_THROW((void)item->GetPlainValue(column)) << v;
    }
    // The cell text still holds the volume's bytes; they are replaced at this step, when the text
    // is made ready to be shown.
    const std::string shown = ItemShownText(item->GetFormattedString(CellColumn(TViewType::vt_Name)));
    std::size_t pos = 0;
    while (pos < shown.size()) {
      const char32_t c = Utf8Next(shown, pos);
      EXPECT_FALSE(IsUtf8Escape(c)) << "only UTF-8 is shown";
      EXPECT_GE(c, U' ') << "no control character is shown";
    }
    const std::string hint = item->GetLongHintText();
    // The last line has no break after it: find then gives npos, the rest is taken as a line and
    // the loop ends. The start computed from npos wraps to 0 but is not used again.
    for (std::size_t start = 0, end = 0; end != std::string::npos; start = end + 1) {
      end = hint.find('\n', start);
      const std::string line = hint.substr(start, end == std::string::npos ? std::string::npos : end - start);
      // A text that is already fit to be shown passes through unchanged, so a difference would
      // mean that a raw character reached the hint.
      EXPECT_EQ(ItemShownText(line), line) << "the hint's lines are shown texts";
    }
  }
  // The literals are split because a hex escape takes in all hex digits that follow, and b and d
  // are such digits. The bytes c2 85 form one control character, U+0085, so the pair gives a
  // single replacement character.
  EXPECT_EQ(ItemShownText("a\xff" "b\nc\xc2\x85" "d"), "a\uFFFDb\uFFFDc\uFFFDd");
  EXPECT_EQ(CellValueItem(root, "/data/" + std::string(4000, 'n'), 1, 1, 0x20)
                ->GetPlainValue(CellColumn(TViewType::vt_PathLength)),
            4006);
}

TEST_F(HierarchicalObjectValuesTest, TheLongHintLabelsNineColumns) {
  const auto item = CellValueItem(root, "/data/docs/a.txt", 1, 1, 0x20);
  const std::string hint = item->GetLongHintText();
  // A break at the end would make the split below find a tenth, empty line.
  EXPECT_FALSE(hint.ends_with('\n'));
  std::vector<std::string> lines;
  for (std::size_t start = 0, end = 0; end != std::string::npos; start = end + 1) {
    end = hint.find('\n', start);
    lines.push_back(hint.substr(start, end == std::string::npos ? std::string::npos : end - start));
  }
  ASSERT_EQ(lines.size(), 9u);
  // FormatLabeledLine ends its result with a break that the split has taken off, hence the cut to
  // the line's length. The size comes second in the hint, after the display path.
  EXPECT_EQ(lines[1], FormatLabeledLine(TMetaDataHelper::GetDisplayName(CellColumn(TViewType::vt_Size)),
                                        item->GetFormattedString(CellColumn(TViewType::vt_Size)))
                          .substr(0, lines[1].size()));
  // Values start at position 30: in the example below, the 6 characters of "Size :" are followed
  // by 24 spaces.
  EXPECT_EQ(lines[1].find(item->GetFormattedString(CellColumn(TViewType::vt_Size))), 30u);
  EXPECT_EQ(FormatLabeledLine("Size", "1 KB"), "Size :" + std::string(24, ' ') + "1 KB\n");
}

TEST_F(HierarchicalObjectValuesTest, AnItemsIconComesFromTheSystemImageList) {
  EXPECT_EQ(CellValueItem(root, "/data/a.pdf", 1, 1, 0x20)->GetImage(TImageKind::ikNormal, 16),
            (TProvidedImage{-1, TQelImageListSize::si_Small}))
      << "no icon before the user interface installs its list";

  TSystemImageListServices services;
  // The numbers 7, 1 and 3 differ, so the index tells whether the item was taken for a pdf,
  // another file or a folder.
  services.IndexFromExtension = [](std::string_view extension, TQelImageListSize, bool) {
    return extension == ".pdf" ? 7 : 1;
  };
  services.FolderIconNumber = [](bool) { return 3; };
  SetSystemImageListServices(services);
  const auto pdf = CellValueItem(root, "/data/a.pdf", 1, 1, 0x20);
  EXPECT_EQ(pdf->GetImage(TImageKind::ikNormal, 16), (TProvidedImage{7, TQelImageListSize::si_Small}));
  EXPECT_EQ(pdf->GetImage(TImageKind::ikSelected, 32), (TProvidedImage{7, TQelImageListSize::si_Large}));
  // Overlay is neither normal nor selected, so the image list is not asked although it is
  // installed.
  EXPECT_EQ(pdf->GetImage(TImageKind::ikOverlay, 16).Index, -1);
  // The folder function has to answer here; a lookup by extension would give 1.
  EXPECT_EQ(CellValueItem(root, "/data/docs", 1, 1, 0x10)->GetImage(TImageKind::ikNormal, 48),
            (TProvidedImage{3, TQelImageListSize::si_ExtraLarge}));
  EXPECT_EQ(THierarchicalBaseDummy::Create("/data/a.pdf", "", nullptr)->GetImage(TImageKind::ikNormal, 16).Index, -1)
      << "an item without root has no icon";

  // Views ask the item's own interface.
  const std::shared_ptr<IHierarchicalObject> asItem = pdf;
  EXPECT_EQ(asItem->GetImage(TImageKind::ikNormal, 16).Index, 7);
}

TEST(SystemImageListSizeOfEdgeTest, EdgesChooseTheSmallestListThatFits) {
  // An edge on a limit stays in its list and one more moves to the next: 16 is small and 17 large,
  // 48 extra large and 49 jumbo. An edge of 0 falls to the smallest list.
  for (const auto& [edge, size] : std::vector<std::pair<int, TQelImageListSize>>{
           {0, TQelImageListSize::si_Small},
           {16, TQelImageListSize::si_Small},
           {17, TQelImageListSize::si_Large},
           {32, TQelImageListSize::si_Large},
           {48, TQelImageListSize::si_ExtraLarge},
           {49, TQelImageListSize::si_Jumbo}})
    EXPECT_EQ(SystemImageListSizeOfEdge(edge), size) << edge;
}

// --- items for paths ---------------------------------------------------------

// A root whose operations find the paths it is told exist.
class TFromPathRoot final : public TCellValueRoot, public virtual IRootOperations {
 public:
  explicit TFromPathRoot(std::vector<std::string> existing) : fExisting(std::move(existing)) {
    // Replaces the 0 set by the base constructor, which runs first. The root starts accessible
    // with its check pending, so the first checked path decides whether it keeps the accessible
    // bit.
    SetState(RootStateBit(rsScanPending) | RootStateBit(rsAccessible));
  }
  [[nodiscard]] std::shared_ptr<IHierarchicalElement> GetRootElement() const override { return fElement; }

  TShellCommand ShowContextMenu(const THierarchicalObjects&, TPoint, const TCommandMenu&, const TCommandMenuAnchor&,
                                TBeforeCommandEvent) override {
    return {};
  }
  void ExecuteCommandOnItems(const THierarchicalObjects&, const TShellCommand&) override {}
  void ExecuteCommand(const std::shared_ptr<IHierarchicalObject>&, const TShellCommand&) override {}
  bool SupportsCommand(const TShellCommand&, const std::shared_ptr<IHierarchicalObject>&) override { return false; }
  std::shared_ptr<IDataObject> GetDataObject(const THierarchicalObjects&) override { return nullptr; }
  std::shared_ptr<IDropTarget> GetDropTarget(const std::shared_ptr<IHierarchicalObject>&) override { return nullptr; }
  // Compares whole paths: a listed file does not make its folder exist, so the root folder has to
  // be listed on its own.
  bool CheckIfValid(const std::shared_ptr<IHierarchicalObject>& item) override {
    const std::string path = item->GetFullPath();
    for (const auto& each : fExisting)
      if (each == path) return true;
    return false;
  }
  std::shared_ptr<IStream> GetStream(const std::shared_ptr<IHierarchicalObject>&, bool) override { return nullptr; }

  // Filled in by FromPathRoot after construction; while it is null, a checked path finds the root
  // inaccessible.
  std::shared_ptr<IHierarchicalElement> fElement;

 private:
  std::vector<std::string> fExisting;
};

// A root folder element that is only asked for its path.
class TFromPathElement final : public THierarchicalObject, public virtual IHierarchicalElement {
 public:
  using THierarchicalObject::THierarchicalObject;
  [[nodiscard]] TFolderStates GetFolderState() const override { return {}; }
  std::shared_ptr<THierarchicalObjectEnumeratorFuture> GetEnumeratorFiltered(const TRecursionLevel&) override {
    return nullptr;
  }
  std::shared_ptr<IHierarchicalElement> GetSubFolder(const std::string&, bool, THierarchicalObjectTypes) override {
    return nullptr;
  }
};

class TFromPathRoots final : public TInterfacedObject, public virtual IScanRoots {
 public:
  std::shared_ptr<IHierarchicalRoot> root;
  std::function<void()> fail;
  std::vector<std::string> asked;

  std::shared_ptr<IEnumerator<std::shared_ptr<IHierarchicalRoot>>> GetEnumerator() override { return nullptr; }
  void Remove(const std::shared_ptr<IHierarchicalRoot>&) override {}
  // The same root is returned whatever the path. The path is recorded before a failure is raised.
  std::shared_ptr<IHierarchicalRoot> CreateRootIfNotExists(const std::string& path, bool) override {
    asked.push_back(path);
    if (fail) fail();
    return root;
  }
  std::shared_ptr<IHierarchicalRoot> GetRootForPath(const std::string&) override { return root; }
  [[nodiscard]] int GetCount() const override { return root ? 1 : 0; }
  [[nodiscard]] std::shared_ptr<IHierarchicalRoot> First() const override { return root; }
};

std::shared_ptr<TFromPathRoot> FromPathRoot(const std::vector<std::string>& existing) {
  auto root = New<TFromPathRoot>(existing);
  // The element takes its root at construction and the root needs the element for its check, so
  // the two are joined in steps.
  const auto element = New<TFromPathElement>(std::static_pointer_cast<IHierarchicalRoot>(root));
  element->SetValue(CellColumn(TViewType::vt_FullPath), TShellPropertyValue::FromString("/"));
  root->fElement = element;
  return root;
}

TEST(CreateHierarchicalObjectFromPathTest, AnInvalidRootGivesAPlaceholderForTheRootPath) {
  const auto roots = New<TFromPathRoots>();
  const auto root = FromPathRoot({});  // not even the root folder exists
  roots->root = root;
  const auto item = THierarchicalObject::CreateHierarchicalObjectFromPath("/srv/data/a.txt", *roots, true);
  ASSERT_NE(std::dynamic_pointer_cast<THierarchicalBaseDummy>(item), nullptr);
  EXPECT_EQ(item->GetFullPath(), roots->asked.front()) << "it stands for the root path, not the file";
  EXPECT_EQ(item->GetPlainValue(CellColumn(TViewType::vt_ErrorCode)), 2);
  EXPECT_EQ(item->GetFormattedString(CellColumn(TViewType::vt_Error)), SysErrorMessage(2));
  // The check was made, which takes the pending bit, and it failed, which takes the accessible
  // bit.
  EXPECT_EQ(root->GetState() & (RootStateBit(rsScanPending) | RootStateBit(rsAccessible)), 0u);
  EXPECT_NE(root->GetState() & RootStateBit(rsShowScanDate), 0u);
}

TEST(CreateHierarchicalObjectFromPathTest, AValidRootGivesANormalItemThatCarriesAMissingFilesError) {
  const auto roots = New<TFromPathRoots>();
  const auto root = FromPathRoot({"/", "/srv/data/here.txt"});
  roots->root = root;

  // Uses up the pending check of the root; the calls after it find the root accessible and depend
  // on the path alone.
  const auto missing = THierarchicalObject::CreateHierarchicalObjectFromPath("/srv/data/gone.txt", *roots, true);
  EXPECT_EQ(std::dynamic_pointer_cast<THierarchicalBaseDummy>(missing), nullptr);
  EXPECT_EQ(missing->GetFullPath(), "/srv/data/gone.txt");
  EXPECT_EQ(missing->GetObjectName(), "gone.txt");
  EXPECT_EQ(missing->GetRoot(), root);
  EXPECT_EQ(missing->GetPlainValue(CellColumn(TViewType::vt_ErrorCode)), 2);
  EXPECT_EQ(missing->GetFormattedString(CellColumn(TViewType::vt_Error)), SysErrorMessage(2));

  const auto present = THierarchicalObject::CreateHierarchicalObjectFromPath("/srv/data/here.txt", *roots, true);
  EXPECT_EQ(present->GetPlainValue(CellColumn(TViewType::vt_ErrorCode)), 0);
  // The same missing path without a check: no operations are asked, so no error is set.
  const auto unchecked = THierarchicalObject::CreateHierarchicalObjectFromPath("/srv/data/gone.txt", *roots, false);
  EXPECT_EQ(unchecked->GetPlainValue(CellColumn(TViewType::vt_ErrorCode)), 0);
}

TEST(CreateHierarchicalObjectFromPathTest, ARootThatCannotBeMadeGivesAPlaceholderWithItsMessage) {
  // Both kinds of exception have to end in code 50, with the exception's message as the error
  // text.
  for (const auto& fail : std::vector<std::function<void()>>{
           [] { throw ENotSupportedException("This path type is not supported: x"); },
           [] { throw EInvalidArgumentValue("Invalid argument pPath: x"); }}) {
    const auto roots = New<TFromPathRoots>();
    roots->fail = fail;
    const auto item = THierarchicalObject::CreateHierarchicalObjectFromPath("/srv/data/a.txt", *roots, true);
    ASSERT_NE(std::dynamic_pointer_cast<THierarchicalBaseDummy>(item), nullptr);
    EXPECT_EQ(item->GetPlainValue(CellColumn(TViewType::vt_ErrorCode)), 50);
    EXPECT_FALSE(item->GetFormattedString(CellColumn(TViewType::vt_Error)).empty());
  }
  const auto roots = New<TFromPathRoots>();
  // EConvertError is not one of the two kinds that are caught, so it reaches the caller instead of
  // ending as a placeholder.
  roots->fail = [] { throw EConvertError("other"); };
  EXPECT_THROW((void)THierarchicalObject::CreateHierarchicalObjectFromPath("/a", *roots, true), EConvertError);
}

}  // namespace
}  // namespace qel

/*
 * Checks the list painting rules in two ways: the pure functions run over tables of inputs and
 * expected values, and the helpers work on a fake tree or a small QImage whose pixels are read
 * back. The items are fake result objects whose attributes and texts the tests set themselves.
 * TPaintingViewModel records what ListNodeText asks for, so the tests see the requested column and
 * size format as well as the returned text. The tests share no state: each builds the trees, items
 * and images it needs.
 */
#include "ui/views/ListPainting.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include <QtGui/QColor>
#include <QtGui/QImage>
#include <QtGui/QPainter>

#include "columns/ViewTypes.h"
#include "core/Core.h"
#include "core/Exceptions.h"
#include "model/ResultObjectsTesting.h"
#include "ui/kit/KitTesting.h"
#include "ui/views/VirtualTreeTesting.h"

namespace qel {
namespace {

using enum TViewType;

TShellColumnId PaintingColumn(const TViewType pViewType) { return TViewTypeHelper::ToMetaData(pViewType); }

// Even rows keep the base colour in both modes. Odd rows start from the scroll-bar colour (200,
// 220, 240): light mode adds 38 and gives 238, 258 and 278, the last two cut to 255; dark mode
// adds 10 and gives (210, 230, 250), which needs no cut. Rows 1 and 7 must agree, since the parity
// of the index decides and not its size.
TEST(ListPaintingColors, RowColors) {
  const TColor base = RGBToColor(250, 251, 252);
  const TColor scrollBar = RGBToColor(200, 220, 240);
  struct TCase {
    std::int64_t Row;
    bool Dark;
    TColor Expected;
  };
  const TCase cases[] = {
      {0, false, base},
      {2, true, base},
      {1, false, RGBToColor(238, 255, 255)},
      {3, true, RGBToColor(210, 230, 250)},
      {7, false, RGBToColor(238, 255, 255)},
  };
  for (const auto& c : cases) EXPECT_EQ(GetRowColor(c.Row, base, scrollBar, c.Dark), c.Expected) << c.Row;
}

// Covers both directions and both limits. Black rises to 178 in each channel, and (100, 0, 0)
// still counts as dark, so its red becomes 278 and is cut to 255. White falls to 255 - 178 = 77,
// and (255, 255, 100) counts as light, so its blue would be -78 and stops at 0.
TEST(ListPaintingColors, GreyedTextOfDisabledNodes) {
  struct TCase {
    TColor Text;
    TColor Expected;
  };
  const TCase cases[] = {
      {clBlack, RGBToColor(178, 178, 178)},
      {RGBToColor(100, 0, 0), RGBToColor(255, 178, 178)},
      {clWhite, RGBToColor(77, 77, 77)},
      {RGBToColor(255, 255, 100), RGBToColor(77, 77, 0)},
  };
  for (const auto& c : cases) EXPECT_EQ(GreyedTextColor(c.Text), c.Expected) << c.Text;
}

// The cases fix the order of the rules. Selection beats everything and gives no colour. Otherwise
// the compressed colour or the window text is chosen first, and greying is applied to that choice:
// (10, 10, 10) becomes 188 per channel, and the blue (0, 0, 255) becomes (178, 178, 255), because
// 255 + 178 is cut back to 255.
TEST(ListPaintingColors, TextColorRule) {
  const TColor text = RGBToColor(10, 10, 10);
  const TColor compressed = RGBToColor(0, 0, 255);
  struct TCase {
    const char* Name;
    bool Selected;
    bool Option;
    bool Compressed;
    TCheckState CheckState;
    std::optional<TColor> Expected;
  };
  const TCase cases[] = {
      {"plain", false, true, false, TCheckState::csCheckedNormal, text},
      {"compressed", false, true, true, TCheckState::csUncheckedNormal, compressed},
      {"compressed, option off", false, false, true, TCheckState::csUncheckedNormal, text},
      {"selected keeps the system colours", true, true, false, TCheckState::csUncheckedNormal, std::nullopt},
      {"also when compressed", true, true, true, TCheckState::csUncheckedNormal, std::nullopt},
      {"disabled unchecked is greyed", false, true, false, TCheckState::csUncheckedDisabled,
       RGBToColor(188, 188, 188)},
      {"disabled checked is not", false, true, false, TCheckState::csCheckedDisabled, text},
      {"greyed compressed colour", false, true, true, TCheckState::csUncheckedDisabled, RGBToColor(178, 178, 255)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    TListTextColorInput input;
    input.Selected = c.Selected;
    input.ColorForCompressed = c.Option;
    input.Compressed = c.Compressed;
    input.CompressedColor = compressed;
    input.WindowText = text;
    input.CheckState = c.CheckState;
    EXPECT_EQ(ListTextColor(input), c.Expected);
  }
}

TEST(ListPaintingColors, CompressedAttribute) {
  const auto object = New<testing::TFakeBareResultObject>(THierarchicalObjectType::htFile, "/data/a.txt",
                                                          std::weak_ptr<IHierarchicalRoot>());
  EXPECT_FALSE(IsCompressedItem(object));
  // The compressed bit is combined with another one, so the check has to test the single bit and
  // not compare the whole value.
  object->Attributes = TAttributes::FromBits(0x800 | 0x20);
  EXPECT_TRUE(IsCompressedItem(object));
  // All bits set stands for unknown attributes. The value contains 0x800 as well, so a plain bit
  // test would wrongly report a compressed item.
  object->Attributes = TAttributes::FromBits(0xFFFFFFFF);
  EXPECT_FALSE(IsCompressedItem(object)) << "unknown attributes";
  EXPECT_FALSE(IsCompressedItem(nullptr));
  // Three different channel values show the byte order: red must land in the highest byte of the
  // cell colour and blue in the lowest.
  EXPECT_EQ(ToPaintCellColor(RGBToColor(0x12, 0x34, 0x56)), 0x123456u);
}

TEST(ListPaintingBackground, RowAndGroupFills) {
  TListPaintOptions options;
  options.BaseColor = RGBToColor(255, 255, 255);
  options.GroupBackgroundColor = RGBToColor(1, 2, 3);
  // Without row colours and without a group row the result equals a default background, so nothing
  // is painted over the list's own background.
  EXPECT_EQ(ListCellBackground(1, false, false, options), TListCellBackground{});
  options.EnableRowColors = true;
  const TListCellBackground odd = ListCellBackground(1, false, true, options);
  ASSERT_TRUE(odd.RowFill.has_value());
  // The options keep their default scroll-bar colour, which is the one the shorter GetRowColor
  // overload uses, so both calls must give the same odd-row colour.
  EXPECT_EQ(*odd.RowFill, GetRowColor(1, options.BaseColor, false));
  EXPECT_FALSE(odd.GroupFill.has_value());
  // A group row at an even index with grid lines off: it gets the group fill and the top line. The
  // next call differs in the grid-line argument alone, which isolates the rule for the line.
  const TListCellBackground group = ListCellBackground(0, true, false, options);
  EXPECT_EQ(group.GroupFill, std::optional<TColor>(options.GroupBackgroundColor));
  EXPECT_TRUE(group.TopLine);
  EXPECT_FALSE(ListCellBackground(0, true, true, options).TopLine) << "grid lines draw the edge already";
  EXPECT_TRUE(IsGroupRow(true, true, true));
  EXPECT_FALSE(IsGroupRow(false, true, true));
  EXPECT_FALSE(IsGroupRow(true, false, true));
  EXPECT_FALSE(IsGroupRow(true, true, false));
}

// The cell rectangle spans x 2 to 12 and y 2 to 8. Its first pixel row must be black, the inside
// must have the group colour, and the pixel at x = 15 lies right of the cell and must stay white.
// The line is therefore drawn after the fill and inside the cell.
TEST(ListPaintingBackground, GroupRowPaintsItsTopLine) {
  QImage image(20, 10, QImage::Format_RGB32);
  image.fill(Qt::white);
  {
    // The inner block ends the painter before the pixels of the image are read.
    QPainter painter(&image);
    TListCellBackground background;
    background.GroupFill = RGBToColor(0, 200, 0);
    background.TopLine = true;
    PaintListCellBackground(painter, TRect{2, 2, 12, 8}, background);
  }
  EXPECT_EQ(QColor(image.pixel(5, 2)), QColor(Qt::black));
  EXPECT_EQ(QColor(image.pixel(5, 5)), QColor(0, 200, 0));
  EXPECT_EQ(QColor(image.pixel(15, 5)), QColor(Qt::white));
}

// The client area of 200 with rows of 20 gives 200 / 20 + 1 = 11 slots; the extra one covers a row
// that is cut off at the bottom, here from 200 to 220. Slots 0 to 2 lie beside the three nodes and
// start at 301, the later ones start at 0. Odd slots have 100 + 38 = 138 per channel.
TEST(ListPaintingRowSlots, ThreeNodesWithRoomForTen) {
  TRowSlotsInput input;
  input.TopIndex = 0;
  input.TopRowBottom = 20;
  input.ColumnsRight = 301;
  input.RowHeight = 20;
  input.ClientWidth = 400;
  input.ClientHeight = 200;
  input.VisibleCount = 3;
  input.BaseColor = RGBToColor(255, 255, 255);
  input.ScrollBarColor = RGBToColor(100, 100, 100);
  const std::vector<TRowSlot> rowSlots = AfterPaintRowSlots(input);
  ASSERT_EQ(rowSlots.size(), 11u);
  for (std::size_t slot = 0; slot < rowSlots.size(); ++slot) {
    SCOPED_TRACE(slot);
    const TRect& rect = rowSlots[slot].Rect;
    EXPECT_EQ(rect.Top, slot == 0 ? 0 : 20 * static_cast<int>(slot));
    EXPECT_EQ(rect.Bottom, 20 + 20 * static_cast<int>(slot));
    EXPECT_EQ(rect.Right, 400);
    // Right of the columns beside nodes, full width below the last one.
    EXPECT_EQ(rect.Left, slot < 3 ? 301 : 0);
    EXPECT_EQ(rowSlots[slot].Color, slot % 2 == 0 ? input.BaseColor : RGBToColor(138, 138, 138));
  }

  // Scrolled: the sequence continues from the top node's index.
  input.TopIndex = 7;
  // With row 7 at the top and 9 visible nodes, slot 0 is row 7 and has the odd colour, slot 1 is
  // row 8 and the last node, and slot 2 would be row 9, which has no node and so gets the full
  // width.
  input.VisibleCount = 9;
  const std::vector<TRowSlot> scrolled = AfterPaintRowSlots(input);
  EXPECT_EQ(scrolled[0].Color, RGBToColor(138, 138, 138));
  EXPECT_EQ(scrolled[1].Rect.Left, 301);
  EXPECT_EQ(scrolled[2].Rect.Left, 0);

  input.TopIndex.reset();
  EXPECT_TRUE(AfterPaintRowSlots(input).empty()) << "no node at the top";
  input.TopIndex = 0;
  // A height of zero must be refused before the slot count is computed, as that count divides by
  // the row height.
  input.RowHeight = 0;
  EXPECT_TRUE(AfterPaintRowSlots(input).empty()) << "no row height";
}

// Right and bottom edges are exclusive: the first strip reaches pixel (39, 9), the second begins
// at row 10 and ends before row 20. The area left of the first strip stands for painted cells and
// must keep its red.
TEST(ListPaintingRowSlots, PaintedIntoTheImage) {
  QImage image(40, 30, QImage::Format_RGB32);
  image.fill(Qt::red);
  {
    QPainter painter(&image);
    PaintRowSlots(painter, {TRowSlot{TRect{10, 0, 40, 10}, RGBToColor(0, 0, 255)},
                            TRowSlot{TRect{0, 10, 40, 20}, RGBToColor(0, 255, 0)}});
  }
  EXPECT_EQ(QColor(image.pixel(5, 5)), QColor(Qt::red)) << "the cells are left alone";
  EXPECT_EQ(QColor(image.pixel(39, 9)), QColor(0, 0, 255));
  EXPECT_EQ(QColor(image.pixel(0, 10)), QColor(0, 255, 0));
  EXPECT_EQ(QColor(image.pixel(0, 20)), QColor(Qt::red));
}

// Runs PaintListText on one tree through four states in sequence: a compressed item, a disabled
// unchecked node, a selected node and a hidden tree. The states build on each other, so the order
// of the steps matters.
TEST(ListPaintingTree, TextOfCells) {
  testing::TFakeVirtualTree tree;
  tree.SetColumns({"Name"});
  const auto plain = New<testing::TFakeBareResultObject>(THierarchicalObjectType::htFile, "/d/a",
                                                         std::weak_ptr<IHierarchicalRoot>());
  const auto compressed = New<testing::TFakeBareResultObject>(THierarchicalObjectType::htFile, "/d/b",
                                                              std::weak_ptr<IHierarchicalRoot>());
  compressed->Attributes = TAttributes::FromBits(0x800);
  const PVirtualNode plainNode = tree.AddChild(plain);
  const PVirtualNode compressedNode = tree.AddChild(compressed);
  TListPaintOptions options;
  options.ColorForCompressed = true;
  options.CompressedColor = RGBToColor(0, 0, 255);
  options.WindowText = RGBToColor(0, 0, 0);

  TVTPaintCell cell;
  cell.Node = compressedNode;
  PaintListText(tree, cell, options);
  EXPECT_TRUE(cell.UseTextColor);
  EXPECT_EQ(cell.TextColor, 0x0000FFu);
  EXPECT_FALSE(cell.Bold) << "the list has no group rows";

  tree.SetCheckState(plainNode, TCheckState::csUncheckedDisabled);
  // A fresh cell for each step, so that a colour left from the step before cannot pass for a new
  // result.
  cell = TVTPaintCell{};
  cell.Node = plainNode;
  PaintListText(tree, cell, options);
  // Black window text raised by 178 is 0xB2 in each channel.
  EXPECT_EQ(cell.TextColor, 0xB2B2B2u);

  tree.SetSelected(compressedNode, true);
  cell = TVTPaintCell{};
  cell.Node = compressedNode;
  PaintListText(tree, cell, options);
  EXPECT_FALSE(cell.UseTextColor) << "selected rows keep the system colours";

  // For a hidden tree the cell is left untouched, although this node would otherwise get the grey
  // colour from the second step.
  tree.SetVisible(false);
  cell = TVTPaintCell{};
  cell.Node = plainNode;
  PaintListText(tree, cell, options);
  EXPECT_FALSE(cell.UseTextColor);
}

TEST(ListPaintingTree, RowSlotsOfTheShownList) {
  testing::TFakeVirtualTree tree;
  tree.SetColumns({"Name", "Size"});
  tree.FakeHeader().SetWidth(0, 200);
  tree.FakeHeader().SetWidth(1, 100);
  tree.FakeHeader().SetMainColumn(0);
  tree.SetDefaultNodeHeight(20);
  // The nodes carry no items, as the geometry of the slots depends on the rows and columns alone.
  for (int row = 0; row < 3; ++row) tree.AddChild(nullptr);
  // The fake tree has no hit-test answer yet, so no node is found at the top of the client area
  // and the input has no top index.
  EXPECT_FALSE(RowSlotsInputFor(tree, 400, 200, clWhite, false).TopIndex.has_value());
  tree.SetHitTestInfo(TPoint{0, 0}, THitInfo{tree.GetFirst(), 0, THitPositions{THitPosition::hiOnItem}});
  const TRowSlotsInput input = RowSlotsInputFor(tree, 400, 200, clWhite, false);
  EXPECT_EQ(input.TopIndex, std::optional<std::int64_t>(0));
  EXPECT_EQ(input.TopRowBottom, 20);
  // The column widths 200 and 100 put the last pixel of the columns at 300, and the strip starts
  // one further.
  EXPECT_EQ(input.ColumnsRight, 301);
  EXPECT_EQ(input.RowHeight, 20);
  EXPECT_EQ(input.VisibleCount, 3);
  const auto rowSlots = AfterPaintRowSlots(input);
  ASSERT_EQ(rowSlots.size(), 11u);
  EXPECT_EQ(rowSlots[2].Rect.Left, 301);
  EXPECT_EQ(rowSlots[3].Rect.Left, 0);
}

TEST(ListPaintingTexts, AutoFitAndExportMedia) {
  // The two counts lie on either side of the limit: 9,999 top-level nodes still get the full fit,
  // one more changes the rule.
  EXPECT_EQ(ListAutoFitType(9'999), TSmartAutoFitType::smaNoColumn);
  EXPECT_EQ(ListAutoFitType(10'000), TSmartAutoFitType::smaUseColumnOption);

  const std::pair<TVTExportType, TMediaType> cases[] = {
      {TVTExportType::etNone, TMediaType::cmScreen},  {TVTExportType::etRTF, TMediaType::cmText},
      {TVTExportType::etHTML, TMediaType::cmHTML},    {TVTExportType::etText, TMediaType::cmText},
      {TVTExportType::etExcel, TMediaType::cmExcel},  {TVTExportType::etWord, TMediaType::cmText},
      {TVTExportType::etPDF, TMediaType::cmPDF},      {TVTExportType::etPrinter, TMediaType::cmPrinter},
      {TVTExportType::etCSV, TMediaType::cmCSV},      {TVTExportType::etCustom, TMediaType::cmPDF},
  };
  for (const auto& [type, medium] : cases) EXPECT_EQ(MediumOfExportType(type), medium);
  // 42 is no member of the enumeration. The function must raise instead of falling back to some
  // medium.
  EXPECT_THROW(static_cast<void>(MediumOfExportType(static_cast<TVTExportType>(42))), EUnknownEnumException);
}

// The cell text is "Report" while the item's display path is "/data/report.txt", so the target
// shows where a link came from. A Name cell takes the path from its item, but without an item it
// links to its own text, as path columns do. Any one of a wrong format, switched-off links or a
// column that holds no path is enough for no link at all.
TEST(ListPaintingTexts, HyperLinksOfHtmlExports) {
  const auto object = New<testing::TFakeBareResultObject>(THierarchicalObjectType::htFile, "/data/report.txt",
                                                          std::weak_ptr<IHierarchicalRoot>());
  object->SetText(PaintingColumn(vt_DisplayPath), "/data/report.txt");
  const auto clickable = THyperLinkExportType::hetClickable;
  struct TCase {
    const char* Name;
    TVTExportType Type;
    TShellColumnId Column;
    THyperLinkExportType Links;
    std::shared_ptr<IMetaDataFormatter> Item;
    std::optional<TExportHyperLink> Expected;
  };
  const TCase cases[] = {
      {"name links to the display path", TVTExportType::etHTML, PaintingColumn(vt_Name), clickable, object,
       TExportHyperLink{"/data/report.txt", "Report"}},
      {"path column links to itself", TVTExportType::etHTML, PaintingColumn(vt_FullPath),
       THyperLinkExportType::hetClickableAndColorized, object, TExportHyperLink{"Report", "Report"}},
      {"name of an item that is no result object", TVTExportType::etHTML, PaintingColumn(vt_Name), clickable,
       nullptr, TExportHyperLink{"Report", "Report"}},
      {"links switched off", TVTExportType::etHTML, PaintingColumn(vt_Name), THyperLinkExportType::hetNotClickable,
       object, std::nullopt},
      {"not HTML", TVTExportType::etCSV, PaintingColumn(vt_Name), clickable, object, std::nullopt},
      {"not a path", TVTExportType::etHTML, PaintingColumn(vt_Size), clickable, object, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(ExportHyperLink(c.Type, c.Column, c.Links, c.Item, "Report"), c.Expected);
  }
}

// A view model that shows "title of <path>" for the title column and
// remembers the column and size format it was asked for.
class TPaintingViewModel final : public TBaseViewModelProvider<IHierarchicalObject> {
 public:
  TPaintingViewModel() : TBaseViewModelProvider<IHierarchicalObject>("list") {}

  [[nodiscard]] std::string GetFormattedString(const TViewModelItem& pObject, const TShellColumnId& pColumn,
                                               const std::shared_ptr<IHierarchicalObject>&,
                                               const TSizeFormat& pSizeFormat) const override {
    // The recording members are mutable because this method is const.
    AskedColumn = pColumn;
    AskedDecimals = pSizeFormat.Decimals;
    if (pColumn == PaintingColumn(vt_Title))
      return "title of " + pObject->GetFormattedString(PaintingColumn(vt_FullPath));
    return pObject->GetFormattedString(pColumn);
  }
  [[nodiscard]] std::shared_ptr<IViewModelProvider<IHierarchicalObject>> Clone() const override {
    return New<TPaintingViewModel>();
  }

  mutable TShellColumnId AskedColumn;
  // The start value -1 is no decimals setting used here, so a call that never came would show up
  // in the comparison.
  mutable int AskedDecimals = -1;
};

TEST(ListPaintingTexts, NodeText) {
  const auto object = New<testing::TFakeBareResultObject>(THierarchicalObjectType::htFile, "/data/a.txt",
                                                          std::weak_ptr<IHierarchicalRoot>());
  object->SetPlain(vt_Size, 1234);
  // A bare node on the stack is enough, since ListNodeText takes the item from the node and needs
  // no tree.
  TVirtualNode node{object, 0};
  const auto viewModel = New<TPaintingViewModel>();
  TSizeFormat sizeFormat;
  sizeFormat.Decimals = 3;
  // Asked for Name, the view model must be asked for the title column, and it must receive the
  // size format unchanged, which the 3 decimals show.
  EXPECT_EQ(ListNodeText(&node, PaintingColumn(vt_Name), viewModel.get(), nullptr, sizeFormat, nullptr),
            "title of /data/a.txt");
  EXPECT_EQ(viewModel->AskedColumn, PaintingColumn(vt_Title));
  EXPECT_EQ(viewModel->AskedDecimals, 3);
  EXPECT_EQ(ListNodeText(&node, PaintingColumn(vt_Size), viewModel.get(), nullptr, sizeFormat, nullptr), "1234");

  const TListTextFallback fallback = [](const std::shared_ptr<IMetaDataFormatter>&, const TShellColumnId& pColumn) {
    return pColumn == PaintingColumn(vt_Title) ? std::string("fallback title") : std::string("other");
  };
  // The change from Name to the title column comes before the choice of the source, so the
  // fallback is asked for the title too.
  EXPECT_EQ(ListNodeText(&node, PaintingColumn(vt_Name), nullptr, nullptr, sizeFormat, fallback), "fallback title");

  try {
    static_cast<void>(ListNodeText(nullptr, PaintingColumn(vt_Name), viewModel.get(), nullptr, sizeFormat, nullptr));
    ADD_FAILURE() << "no exception";
  } catch (const EArgumentNilException& error) {
    EXPECT_NE(std::string(error.what()).find("Node"), std::string::npos);
  }
  // This node exists but has no item, which is reported under another argument name than a null
  // node.
  TVirtualNode empty;
  try {
    static_cast<void>(ListNodeText(&empty, PaintingColumn(vt_Name), viewModel.get(), nullptr, sizeFormat, nullptr));
    ADD_FAILURE() << "no exception";
  } catch (const EArgumentNilException& error) {
    EXPECT_NE(std::string(error.what()).find("Node.GetData"), std::string::npos);
  }
}

}  // namespace
}  // namespace qel

/*
 * Checks the program's image resources: list sizes, the collection's completeness, dark variants,
 * lists per form, and the pictures given to shell paths. The fixtures hold a TQelResources of
 * their own, built and destroyed with each test, because a second instance beside a living one
 * throws. Tests whose result depends on a light or dark style install a palette for their scope
 * instead of relying on the desktop. The last test paints the collection as a grid and saves it as
 * screenshots.
 */
#include "ui/kit/Resources.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <vector>

#include <QtGui/QGuiApplication>
#include <QtGui/QPainter>
#include <QtGui/QPalette>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

#include "core/Exceptions.h"
#include "options/global/GlobalOptionsTesting.h"
#include "ui/kit/Form.h"
#include "ui/kit/KitTesting.h"
#include "ui/kit/ResourcesArtwork.h"

namespace qel {
namespace {

// The application's palette set for the scope and put back afterwards.
class TResourcesPaletteScope {
 public:
  // The old palette is saved in the initialiser, before the body replaces it.
  explicit TResourcesPaletteScope(const QPalette& palette) : fSaved(QGuiApplication::palette()) {
    QApplication::setPalette(palette);
  }
  ~TResourcesPaletteScope() { QApplication::setPalette(fSaved); }
  // A copy would put the saved palette back a second time, at the wrong moment.
  TResourcesPaletteScope(const TResourcesPaletteScope&) = delete;
  TResourcesPaletteScope& operator=(const TResourcesPaletteScope&) = delete;

 private:
  QPalette fSaved;
};

// Starts from the current palette and replaces just the two background roles.
QPalette ResourcesWindowPalette(QColor window) {
  QPalette palette = QGuiApplication::palette();
  palette.setColor(QPalette::Base, window);
  palette.setColor(QPalette::Window, window);
  return palette;
}

// Fresh resources per test, drawn without the desktop theme.
class ResourcesTest : public ::testing::Test {
 protected:
  TQelResources fResources{false};
};

TEST_F(ResourcesTest, ListSizesRoundUpToTheStandardSizesAndEachSizeHasOneList) {
  struct Case {
    int Asked;
    int Size;
  };
  // Pairs on both sides of the limits: 16 stays 16 and 17 goes up to 24. Anything below the
  // smallest size gets 16, anything above the largest gets 64.
  for (const Case c : {Case{-3, 16}, Case{1, 16}, Case{16, 16}, Case{17, 24}, Case{24, 24}, Case{25, 32},
                       Case{33, 48}, Case{48, 48}, Case{49, 64}, Case{500, 64}}) {
    SCOPED_TRACE(c.Asked);
    TVirtualImageList& list = fResources.GetImageListForSize(c.Asked);
    EXPECT_EQ(list.Width(), c.Size);
    EXPECT_EQ(list.Height(), c.Size);
    // Compares addresses: the asked size and the rounded one must lead to the same list, not to
    // equal ones.
    EXPECT_EQ(&list, &fResources.GetImageListForSize(c.Size));
  }
}

TEST_F(ResourcesTest, EveryItemOfTheCollectionHasAPictureAt16And32Pixels) {
  // The loops below run up to this count, so a mismatch ends the test here.
  ASSERT_EQ(fResources.ImageCollection().Count(), kProgramImageCount);
  for (const int size : {16, 32}) {
    const TVirtualImageList& list = fResources.GetImageListForSize(size);
    for (int index = 0; index < kProgramImageCount; ++index) {
      const QPixmap pixmap = list.GetPixmap(index);
      ASSERT_FALSE(pixmap.isNull()) << index;
      ASSERT_EQ(pixmap.size(), QSize(size, size)) << index;
    }
  }
  EXPECT_EQ(fResources.ImageCollection().Name(ImageIndex::ChartPieChart), "Chart\\Pie Chart");
  EXPECT_EQ(fResources.ImageCollection().Name(ImageIndex::Progress16), "Progress\\16");
  // The number in such a name is one more than the index.
  EXPECT_EQ(fResources.ImageCollection().Name(56), "Item57");
}

// Needs no resources and no particular theme: where the current theme lacks an icon, the drawn
// picture takes its place and must have the same size.
TEST(ResourcesArtwork, PicturesFromTheDesktopThemeComeInEverySizeExactly) {
  for (int index = 0; index < kProgramImageCount; ++index) {
    if (ProgramImageThemeName(index) == nullptr) continue;
    const std::vector<QImage> images = MakeProgramImage(index, true);
    ASSERT_EQ(images.size(), kProgramImageSizes.size()) << index;
    for (std::size_t size = 0; size < images.size(); ++size)
      EXPECT_EQ(images[size].size(), QSize(kProgramImageSizes[size], kProgramImageSizes[size])) << index;
  }
}

TEST_F(ResourcesTest, AnotherInstanceWhileOneExistsRaises) {
  EXPECT_THROW(TQelResources{}, EInvalidOperation);
  // The failed construction must not have replaced or unregistered the first instance.
  EXPECT_EQ(&QelResources(), &fResources);
}

TEST_F(ResourcesTest, InALightStyleTheIndexStaysAndNoVariantIsMade) {
  const TResourcesPaletteScope light(ResourcesWindowPalette(Qt::white));
  EXPECT_FALSE(TQelResources::IsDarkStyle());
  EXPECT_EQ(fResources.GetIndexForCurrentTheme(ImageIndex::Plus_Simple), ImageIndex::Plus_Simple);
  // An unchanged count shows that no variant was added on the side.
  EXPECT_EQ(fResources.ImageCollection().Count(), kProgramImageCount);
}

TEST_F(ResourcesTest, InADarkStyleTheStandardVariantsAreMadeOnceInOneChangeAndTheFirstIs377) {
  const TResourcesPaletteScope dark(ResourcesWindowPalette(QColor(0x20, 0x20, 0x20)));
  // Fetched before the first variant is asked for, so that its rebuild counter sees the change.
  const TVirtualImageList& list = fResources.GetImageListForSize(16);
  ASSERT_TRUE(TQelResources::IsDarkStyle());
  // The collection's own items take 0 to 376, so 377 is the first free index. Asking for this one
  // variant makes the whole standard set.
  EXPECT_EQ(fResources.GetIndexForCurrentTheme(ImageIndex::Plus_Simple), 377);
  // One rebuild for the whole set; adding the variants one by one would count more.
  EXPECT_EQ(list.RebuildCount(), 1);
  const int standard = static_cast<int>(TQelResources::kStandardDarkModeImages.size());
  EXPECT_EQ(fResources.ImageCollection().Count(), kProgramImageCount + standard);
  // The variants lie in the order of the standard table, so a position in it gives the index
  // directly.
  for (int position = 0; position < standard; ++position)
    EXPECT_EQ(fResources.GetDarkModeIndex(TQelResources::kStandardDarkModeImages[position]), 377 + position);
  EXPECT_EQ(fResources.ImageCollection().Name(377), "NewItem_377");

  // The variant of the drawn dark-grey glyph is light.
  const QImage glyph = fResources.ImageCollection().GetSourceImage(ImageIndex::Minus_Simple, 32, 32);
  const QImage variant =
      fResources.ImageCollection().GetSourceImage(fResources.GetDarkModeIndex(ImageIndex::Minus_Simple), 32, 32);
  // Pixel 16, 16 lies well inside the minus bar, which at size 32 covers about 7 to 25 across and
  // 14 to 18 down, so no smoothed edge blurs the value. The ink's 64 becomes 192.
  EXPECT_EQ(variant.pixelColor(16, 16).red(), glyph.pixelColor(16, 16).red() + 128);
}

TEST_F(ResourcesTest, AVariantOutsideTheStandardSetIsMadeOnceAndTheCollectionStaysBounded) {
  const int standard = static_cast<int>(TQelResources::kStandardDarkModeImages.size());
  // The first request makes the standard set too, so this variant lands behind it.
  const int first = fResources.GetDarkModeIndex(ImageIndex::Delete);
  EXPECT_EQ(first, kProgramImageCount + standard);
  EXPECT_EQ(fResources.GetDarkModeIndex(ImageIndex::Delete), first);
  const int second = fResources.GetDarkModeIndex(ImageIndex::Refresh);
  EXPECT_EQ(second, first + 1);
  // Repeated requests must find the existing variants; the count below allows for just the two
  // extra ones.
  for (int again = 0; again < 3; ++again) {
    EXPECT_EQ(fResources.GetDarkModeIndex(ImageIndex::Refresh), second);
    EXPECT_EQ(fResources.GetDarkModeIndex(ImageIndex::Plus_Simple), kProgramImageCount);
  }
  EXPECT_EQ(fResources.ImageCollection().Count(), kProgramImageCount + standard + 2);
  EXPECT_THROW((void)fResources.GetDarkModeIndex(5000), EArgumentOutOfRangeException);
}

// A form of the program on a screen of 144 pixels per inch.
class TResourcesForm final : public TQELForm<QWidget> {
 public:
  TResourcesForm() {
    setObjectName("ResourcesForm");
    SetPreserveFormSettings(false);
  }
  // A fixed value makes the expected sizes independent of the real screen: 144 is one and a half
  // times 96, so 16 becomes 24 and 32 becomes 48.
  [[nodiscard]] int GetCurrentPPI() const override { return 144; }
};

class ResourcesFormListTest : public testing::GlobalOptionsTest {
 protected:
  TQelResources fResources{false};
};

TEST_F(ResourcesFormListTest, AFormOfTheProgramKeepsOneScaledListPerSizeForAllItsControls) {
  TResourcesForm form;
  auto* const panel = new QWidget(&form);
  auto* const label = new QLabel(panel);
  // Asked through a label, its panel or the form itself, the list is the same one. The form is its
  // parent, so it goes when the form goes.
  TVirtualImageList& small = fResources.GetVirtualImageList(label);
  EXPECT_EQ(&small, &fResources.GetVirtualImageList(panel));
  EXPECT_EQ(&small, &fResources.GetVirtualImageList(&form));
  EXPECT_EQ(small.parent(), &form);
  EXPECT_EQ(small.Width(), 24);  // 16 at 144 PPI
  TVirtualImageList& large = fResources.GetVirtualImageListLarge(label);
  EXPECT_NE(&large, &small);
  EXPECT_EQ(&large, &fResources.GetVirtualImageListLarge(panel));
  EXPECT_EQ(large.Width(), 48);
}

// A plain QWidget is not a form of the program, so nothing is kept for it: each call makes another
// list owned by that window. Without a widget the unscaled shared lists answer, 16 for small and
// 32 for large.
TEST_F(ResourcesFormListTest, AnyOtherWindowGetsANewListOnEachCallAndNoWindowTheSharedOne) {
  QWidget window;
  auto* const child = new QWidget(&window);
  TVirtualImageList& first = fResources.GetVirtualImageList(child);
  TVirtualImageList& second = fResources.GetVirtualImageList(child);
  EXPECT_NE(&first, &second);
  EXPECT_EQ(first.parent(), &window);
  EXPECT_EQ(&fResources.GetVirtualImageList(nullptr), &fResources.GetImageListForSize(16));
  EXPECT_EQ(&fResources.GetVirtualImageListLarge(nullptr), &fResources.GetImageListForSize(32));
}

TEST_F(ResourcesFormListTest, TheShellControlsGetPicturesForSuggestedPathsAndOnlineLibrariesOnly) {
  struct Case {
    const char* Path;
    int Index;  // -1: not customised
    const char* Caption;
  };
  // The suggested-paths name must be the whole text, in any case of letters. An online library
  // takes its caption from the decoded last part of the path, from the id parameter of a list
  // page, or from the host when there is no path. Another host or a broken escape such as %zz is
  // left alone.
  const Case cases[] = {
      {"Suggested paths", ImageIndex::XQTRecommendedPathsIcon, ""},
      {"SUGGESTED PATHS", ImageIndex::XQTRecommendedPathsIcon, ""},
      {"https://contoso.sharepoint.com/sites/team/Shared%20Documents", ImageIndex::SharePoint, "Shared Documents"},
      {"https://Contoso.SharePoint.com/sites/team/Docs/Forms/AllItems.aspx?id=%2Fsites%2Fteam%2FDocs%2FA",
       ImageIndex::SharePoint, "A"},
      {"https://contoso.sharepoint.com", ImageIndex::SharePoint, "contoso.sharepoint.com"},
      {"/home/user/Suggested paths", -1, ""},
      {"/home/user", -1, ""},
      {"https://example.com/sites/team", -1, ""},
      {"https://contoso.sharepoint.com/sites/%zz", -1, ""},
  };
  TResourcesForm form;
  auto* const tree = new QWidget(&form);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Path);
    TCustomizeIconEventArgs args;
    // A leftover caption proves that args is emptied before the handler is asked.
    args.SetCaption("left from before");
    const bool customised = TGlobalCustomIconHandler::HasCustomization(tree, c.Path, args);
    EXPECT_EQ(customised, c.Index >= 0);
    EXPECT_EQ(args.ImageIndex(), c.Index);
    EXPECT_EQ(args.Caption(), c.Caption);
    // Comparing with a fresh request works because a form of the program keeps one list per size.
    EXPECT_EQ(args.ImageList(), customised ? &fResources.GetVirtualImageList(&form) : nullptr);
  }
}

// No TQelResources lives here. When run after the fixture tests, this also shows that destroyed
// resources no longer answer.
TEST(ResourcesCustomIcons, WithoutResourcesNothingIsCustomised) {
  TCustomizeIconEventArgs args;
  EXPECT_FALSE(TGlobalCustomIconHandler::HasCustomization(nullptr, "Suggested paths", args));
}

// The whole collection as a grid, on the window colour of the style.
class TResourcesGrid final : public QWidget {
 public:
  TResourcesGrid(TQelResources& resources, int size, bool dark)
      : fResources(resources), fSize(size), fDark(dark) {
    // Rounds up so that a partly filled last row gets its space: 377 items in 26 columns need 15
    // rows.
    const int rows = (kProgramImageCount + kColumns - 1) / kColumns;
    setFixedSize(kColumns * (size + 4) + 4, rows * (size + 4) + 4);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.fillRect(rect(), fDark ? QColor(0x20, 0x20, 0x20) : QColor(Qt::white));
    const TVirtualImageList& list = fResources.GetImageListForSize(fSize);
    const auto& standard = TQelResources::kStandardDarkModeImages;
    for (int index = 0; index < kProgramImageCount; ++index) {
      const bool variant = fDark && std::find(standard.begin(), standard.end(), index) != standard.end();
      // The first variant asked for adds the standard set to the collection, so the index is
      // settled before its pixmap is fetched.
      const int shown = variant ? fResources.GetDarkModeIndex(index) : index;
      // Cells are the size plus a gap of 4: at size 16, index 27 stands in column 1 of row 1, at
      // 24, 24.
      painter.drawPixmap(4 + (index % kColumns) * (fSize + 4), 4 + (index / kColumns) * (fSize + 4),
                         list.GetPixmap(shown));
    }
  }

 private:
  static constexpr int kColumns = 26;
  TQelResources& fResources;
  int fSize;
  bool fDark;
};

TEST_F(ResourcesTest, ScreenshotsOfTheCollection) {
  for (const int size : {16, 32}) {
    for (const bool dark : {false, true}) {
      // Darkness is passed as a flag; the application's palette stays as it is.
      TResourcesGrid grid(fResources, size, dark);
      const QString name = QStringLiteral("program-images-%1-%2").arg(size).arg(dark ? "dark" : "light");
      EXPECT_TRUE(testing::SaveScreenshot(grid, name));
    }
  }
}

}  // namespace
}  // namespace qel

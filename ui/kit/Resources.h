#pragma once
// The program's pictures: one collection of all icons of the program's own
// windows (the indices of ResourcesIndices.h), and the image lists over it:
// a 16- and a 32-pixel list per form, scaled to the form's resolution, and
// owner-less lists per standard size. Dark-mode variants of the monochrome
// toolbar glyphs are made on first use. The resources also give the shell
// controls the pictures of the suggested-paths entry and of online document
// libraries.
//
// There is one instance, QelResources(), made on first use on the GUI thread
// after the application object and freed with it. Main thread only.
//
//   button->setIcon(QelResources().GetVirtualImageList(this).GetIcon(ImageIndex::Refresh));

#include <array>
#include <map>
#include <memory>
#include <string>

#include "ui/kit/ImageCollection.h"
#include "ui/kit/ImageCollectionList.h"
#include "ui/kit/ResourcesCustomIcons.h"
#include "ui/kit/ResourcesIndices.h"

class QObject;
class QWidget;

namespace qel {

// The host part that marks an address of the online document-library service.
inline constexpr const char* kSharePointOnlineDomain = "sharepoint.com";

class TQelResources final {
 public:
  // The glyphs whose dark variants are made together on the first request.
  static constexpr std::array<int, 12> kStandardDarkModeImages{
      ImageIndex::Plus_Simple,     ImageIndex::Minus_Simple,    ImageIndex::Recyclebin_simple,
      ImageIndex::ArrowUpSimple,   ImageIndex::ArrowDownSimple, ImageIndex::MenuDots,
      ImageIndex::Wizard,          ImageIndex::ViewDetails,     ImageIndex::ViewSmallIcons,
      ImageIndex::ViewMediumIcons, ImageIndex::ViewLargeIcons,  ImageIndex::ViewExtraLarge};

  // Becomes the instance that QelResources() returns; raises
  // EInvalidOperation while another exists. useIconTheme: take the desktop
  // theme's picture where one fits.
  explicit TQelResources(bool useIconTheme = true);
  ~TQelResources();
  TQelResources(const TQelResources&) = delete;
  TQelResources& operator=(const TQelResources&) = delete;

  [[nodiscard]] TQelImageCollection& ImageCollection() noexcept { return *fImageCollection; }

  // The 16- (32-) pixel list of the form that holds the control, owned by the
  // form. A form of the program keeps its one list; any other window gets a
  // new one on each call. Without a control, the owner-less list of the size.
  [[nodiscard]] TVirtualImageList& GetVirtualImageList(QWidget* owner);
  [[nodiscard]] TVirtualImageList& GetVirtualImageListLarge(QWidget* owner);
  // The owner-less list at ImageListSizeFor(size), not scaled; it lives as
  // long as the resources.
  [[nodiscard]] TVirtualImageList& GetImageListForSize(int size);
  // The dark variant's index while the application's window colour is dark,
  // else the index.
  [[nodiscard]] int GetIndexForCurrentTheme(int index);
  // The dark variant's index, made on first use (-1 for an item without
  // pictures); raises EArgumentOutOfRangeException outside the collection.
  [[nodiscard]] int GetDarkModeIndex(int index);
  // The handler of the shell controls' custom pictures (see TGlobalCustomIconHandler).
  void GetCustomIconForPath(QObject* sender, const std::string& path, TCustomizeIconEventArgs& args);

  // The size rounded up to 16, 24, 32, 48 or 64.
  [[nodiscard]] static int ImageListSizeFor(int size) noexcept;
  // The control if it is a window or a form of the program, else its
  // innermost parent that is one.
  [[nodiscard]] static QWidget& GetOwnerForm(QWidget& control);
  // Whether the application's window colour is dark.
  [[nodiscard]] static bool IsDarkStyle();

 private:
  TVirtualImageList& GetFormImageList(QWidget* owner, int size);
  TVirtualImageList& CreateVirtualImageList(QWidget& control, int size);
  int CreateDarkModeIcon(int index);
  void CreateDarkModeIcons();

  std::unique_ptr<TQelImageCollection> fImageCollection;  // first: the lists below unsubscribe from it
  std::map<int, std::unique_ptr<TVirtualImageList>> fSizedImageListCache;
  std::map<int, int> fDarkModeIndexMapper;
  bool fStandardDarkModeIconsMade = false;
};

// The instance: the one made by hand if any, else one made now and freed when
// the application object goes. Needs the application object.
[[nodiscard]] TQelResources& QelResources();

// Makes the instance at start-up, so that the shell controls' custom pictures
// are there from the first window on. Call once after the QApplication is made.
void InstallProgramImages();

}  // namespace qel

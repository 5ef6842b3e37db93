/*
 * Owns the program's icon collection and hands out image lists over it, per form or per standard
 * size. Its constructor fills the collection, publishes the instance and registers a handler for
 * custom path icons; the destructor takes the last two back. Form lists belong to their Qt parent
 * and are found again by object name, while shared lists and dark variants are cached in maps
 * here. QelResources() makes the default instance on demand and has Qt free it at the
 * application's end.
 */
#include "ui/kit/Resources.h"

#include <utility>

#include <QtCore/QCoreApplication>
#include <QtGui/QGuiApplication>
#include <QtGui/QPalette>
#include <QtWidgets/QWidget>

#include "core/Exceptions.h"
#include "core/Translate.h"
#include "core/paths/Path.h"
#include "core/paths/URL.h"
#include "options/common/ColorHelper.h"
#include "options/common/Colors.h"
#include "options/global/ControlScaling.h"
#include "ui/kit/ControlHelpers.h"
#include "ui/kit/Form.h"
#include "ui/kit/PaletteColors.h"
#include "ui/kit/ResourcesArtwork.h"

namespace qel {

namespace {

// Points to the live instance, whoever owns it; the constructor sets it and the destructor clears
// it.
TQelResources* gCurrentResources = nullptr;
// Owns only the instance that QelResources() makes itself.
std::unique_ptr<TQelResources> gDefaultResources;

// Object names under which a form of the program keeps its lists.
constexpr const char* kResourcesSmallListName = "QelImages";
constexpr const char* kResourcesLargeListName = "QelLargeImages";

void ReleaseDefaultResources() { gDefaultResources.reset(); }

}  // namespace

TQelResources::TQelResources(bool useIconTheme) {
  // Checked before anything is changed: a constructor that throws runs no destructor, so the
  // existing instance stays registered.
  if (gCurrentResources != nullptr)
    throw EInvalidOperation(
        "Invalid usage of singleton. Make sure not to manually create another instance of TQelResources. Please "
        "use the automatically instanciated var \"QelResources\" instead.");
  fImageCollection = std::make_unique<TQelImageCollection>();
  {
    const TImageCollectionUpdate update(*fImageCollection);
    // The order matters, since the ImageIndex numbers serve as positions in the collection. The
    // lambdas take their values by copy because they may run long after this loop.
    for (int index = 0; index < kProgramImageCount; ++index)
      fImageCollection->AddLazy(ProgramImageName(index),
                                [index, useIconTheme] { return MakeProgramImage(index, useIconTheme); });
  }
  // Published only once the collection is filled, so a failure above leaves no pointer to a
  // half-built object.
  gCurrentResources = this;
  TGlobalCustomIconHandler::SetOnGetCustomIconForPath(
      [this](QObject* sender, const std::string& path, TCustomizeIconEventArgs& args) {
        GetCustomIconForPath(sender, path, args);
      });
}

TQelResources::~TQelResources() {
  // The handler captured this object, so it has to go before the object does.
  TGlobalCustomIconHandler::SetOnGetCustomIconForPath({});
  gCurrentResources = nullptr;
}

int TQelResources::ImageListSizeFor(int size) noexcept {
  // 0 gives 16, 20 gives 24, 48 stays 48, and everything from 49 up gives 64, even a size of 200.
  for (const int standard : {16, 24, 32, 48})
    if (size <= standard) return standard;
  return 64;
}

QWidget& TQelResources::GetOwnerForm(QWidget& control) {
  for (QWidget* widget = &control; widget != nullptr; widget = widget->parentWidget())
    if (widget->isWindow() || dynamic_cast<TQELFormCore*>(widget) != nullptr) return *widget;
  return control;
}

bool TQelResources::IsDarkStyle() {
  return TColorHelper::IsDark(SystemColorFromPalette(clWindow, QGuiApplication::palette()));
}

TVirtualImageList& TQelResources::CreateVirtualImageList(QWidget& control, int size) {
  // A form of the program knows its resolution best (it follows its screen).
  const auto* const form = dynamic_cast<const TQELFormCore*>(&control);
  const int scaled = form != nullptr ? static_cast<int>(ScaleToControlPPI(*form, size)) : ScaleValue(control, size);
  // Owned by the control (Qt parent).
  return *new TVirtualImageList(*fImageCollection, scaled, scaled, &control);
}

TVirtualImageList& TQelResources::GetFormImageList(QWidget* owner, int size) {
  // Without any window there is no owner: the shared list of the size,
  // instead of a list that nobody frees.
  if (owner == nullptr) return GetImageListForSize(size);
  QWidget& form = GetOwnerForm(*owner);
  if (dynamic_cast<TQELFormCore*>(&form) == nullptr) return CreateVirtualImageList(form, size);
  // Only 16 has a name of its own; every other size shares the large one. The two callers pass 16
  // and 32; a third size would be given whichever large list the form already has.
  const QString name = QString::fromLatin1(size == 16 ? kResourcesSmallListName : kResourcesLargeListName);
  // Searches direct children only, and both name and type must match, so another object with the
  // same name is passed over.
  for (QObject* child : form.children())
    if (child->objectName() == name)
      if (auto* const list = dynamic_cast<TVirtualImageList*>(child)) return *list;
  TVirtualImageList& list = CreateVirtualImageList(form, size);
  // The name is what lets the next call find this list; without it the form would collect a new
  // one each time.
  list.setObjectName(name);
  return list;
}

TVirtualImageList& TQelResources::GetVirtualImageList(QWidget* owner) { return GetFormImageList(owner, 16); }

TVirtualImageList& TQelResources::GetVirtualImageListLarge(QWidget* owner) { return GetFormImageList(owner, 32); }

TVirtualImageList& TQelResources::GetImageListForSize(int size) {
  const int rounded = ImageListSizeFor(size);
  // The key is the rounded size, so requests for 20 and 24 share one list. A new key starts with a
  // null pointer, which the next line fills.
  std::unique_ptr<TVirtualImageList>& list = fSizedImageListCache[rounded];
  if (!list) list = std::make_unique<TVirtualImageList>(*fImageCollection, rounded, rounded, nullptr);
  return *list;
}

int TQelResources::GetIndexForCurrentTheme(int index) {
  return IsDarkStyle() ? GetDarkModeIndex(index) : index;
}

int TQelResources::GetDarkModeIndex(int index) {
  // The first request for a standard glyph misses here, sets off the batch below and is found by
  // the second lookup. Another index also sets off the batch if it is the first, then gets its own
  // variant at the end.
  if (const auto found = fDarkModeIndexMapper.find(index); found != fDarkModeIndexMapper.end())
    return found->second;
  // The standard glyphs are made together once; any other index gets its own
  // variant once. So the collection grows by at most one item per index.
  if (!fStandardDarkModeIconsMade) {
    // Set before the work, so the batch is started only once even if it fails partway; glyphs it
    // did not reach are then made singly on request.
    fStandardDarkModeIconsMade = true;
    CreateDarkModeIcons();
    if (const auto found = fDarkModeIndexMapper.find(index); found != fDarkModeIndexMapper.end())
      return found->second;
  }
  return CreateDarkModeIcon(index);
}

int TQelResources::CreateDarkModeIcon(int index) {
  const int added = fImageCollection->AddDarkModeIcon(index, 0.5);
  // The result is remembered even when it is -1, so an item without pictures is not tried again.
  // If the call above throws, nothing is stored.
  fDarkModeIndexMapper[index] = added;
  return added;
}

void TQelResources::CreateDarkModeIcons() {
  // One change announcement, so that the bound lists rebuild once.
  const TImageCollectionUpdate update(*fImageCollection);
  for (const int index : kStandardDarkModeImages) CreateDarkModeIcon(index);
}

// Answers for two kinds of path, the translated suggested-paths entry and addresses on the online
// library's host; for anything else it returns with args untouched, so the caller's own icon
// stands.
void TQelResources::GetCustomIconForPath(QObject* sender, const std::string& path, TCustomizeIconEventArgs& args) {
  QWidget* control = dynamic_cast<QWidget*>(sender);
  // Without a main form either, control stays null and the owner-less 16-pixel list is used.
  if (control == nullptr) control = TQELFormCore::MainForm();
  if (!TURL::IsURL(path)) {
    const QString suggested = QString::fromStdString(Translate("Suggested paths"));
    // Compared with the translated text, since the entry is recognised by its wording; QString
    // also ignores case beyond ASCII letters.
    if (QString::fromStdString(path).compare(suggested, Qt::CaseInsensitive) == 0) {
      args.SetImageList(&GetVirtualImageList(control));
      args.SetImageIndex(ImageIndex::XQTRecommendedPathsIcon);
    }
    return;
  }
  TURL url;
  try {
    if (!TURL::TryParse(path, url)) return;
  } catch (const EEncodingError&) {
    return;  // a broken percent escape: no address of ours
  }
  if (QString::fromStdString(url.Host).toLower().indexOf(QLatin1String(kSharePointOnlineDomain)) < 0) return;
  args.SetImageList(&GetVirtualImageList(control));
  args.SetImageIndex(ImageIndex::SharePoint);
  const std::string name = TPath::ExtractFileName(TURL::TrimBrowserURL(url).Path);
  // The caption is the last part of the address's path, or the host when the path has none.
  args.SetCaption(name.empty() ? url.Host : name);
}

TQelResources& QelResources() {
  // An instance made by hand is found here too, so it takes the place of the default one as long
  // as it lives.
  if (gCurrentResources != nullptr) return *gCurrentResources;
  if (QCoreApplication::instance() == nullptr)
    throw EInvalidOperation("The program's pictures need the application object");
  // The constructor itself sets gCurrentResources, so later calls return at the first line. After
  // the application object is gone, a new one can get a new instance, registered for release
  // again.
  gDefaultResources = std::make_unique<TQelResources>();
  // Freed while the application object still exists (its pixmaps need it).
  qAddPostRoutine(ReleaseDefaultResources);
  return *gDefaultResources;
}

// The call is made for its side effect, the registered icon handler; if an instance exists
// already, nothing changes.
void InstallProgramImages() { (void)QelResources(); }

}  // namespace qel

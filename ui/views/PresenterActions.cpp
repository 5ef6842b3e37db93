/*
 * Connects user commands to presenters and to the services behind the portable installation. A
 * thumbnail action looks up its presenter afresh for every Execute and Update: GetPresenterID
 * settles the id, FindPresenter asks the manager, and the result is used through IThumbnailView
 * for that one call. A click runs Execute and then Update, so the check mark is read back from the
 * view and not assumed. The toggle button shares the image numbers of the thumbnail actions but
 * reports clicks through handlers, and the naming functions choose object names by looking at a
 * parent's other children.
 */
#include "ui/views/PresenterActions.h"

#include <array>
#include <utility>

#include <QtCore/QEvent>
#include <QtGui/QIcon>
#include <QtWidgets/QApplication>
#include <QtWidgets/QFileDialog>
#include <QtWidgets/QToolButton>

#include "columns/InternalColumns.h"
#include "columns/ViewTypes.h"
#include "core/Exceptions.h"
#include "core/Translate.h"
#include "core/logging/TaskDialog.h"
#include "core/system/WebLinks.h"
#include "core/text/Placeholders.h"
#include "product/DiskSpaceGlobalOptions.h"
#include "ui/kit/ActionUpdate.h"
#include "ui/kit/ImageCollectionList.h"
#include "ui/kit/Resources.h"

namespace qel {

namespace {

QString PresenterActionsText(const std::string& text) { return QString::fromStdString(text); }

constexpr int kPortableContinue = 101;
constexpr int kPortableOpen = 102;

}  // namespace

// --- TQelCustomPresenterAction -------------------------------------------------

TQelCustomPresenterAction::TQelCustomPresenterAction(QObject* parent, TPresenterManagerSource pManagerSource,
                                                     const TPresenterID& pPresenterID)
    : QAction(parent), fManagerSource(std::move(pManagerSource)), fPresenterID(pPresenterID) {}

TPresenterID TQelCustomPresenterAction::GetPresenterID() {
  // The handler edits a copy, so a replaced id holds for this one call and fPresenterID stays as
  // it was set.
  TPresenterID id = fPresenterID;
  if (fOnGetViewType) fOnGetViewType(*this, id);
  return id;
}

std::shared_ptr<IPresenter<IHierarchicalObject>> TQelCustomPresenterAction::FindPresenter(
    const TPresenterID& pPresenterID) const {
  const TActionPresenterManager manager = fManagerSource ? fManagerSource() : nullptr;
  if (!manager) return nullptr;
  std::shared_ptr<IPresenter<IHierarchicalObject>> presenter;
  // The return value is not looked at: presenter starts out empty and stays so unless the manager
  // fills it.
  manager->TryGetPresenter(pPresenterID, presenter);
  return presenter;
}

// --- TShowThumbnailsAction -------------------------------------------------------

TShowThumbnailsAction::TShowThumbnailsAction(QObject* parent, TPresenterManagerSource pManagerSource,
                                             const TPresenterID& pPresenterID, TThumbnailMode pMode)
    : TQelCustomPresenterAction(parent, std::move(pManagerSource), pPresenterID), fThumbnailMode(pMode) {
  UpdateImage();
  setCheckable(true);
  // Stays disabled until an Update finds a presenter that offers IThumbnailView.
  setEnabled(false);
  SetActionUpdateHandler(*this, [this](QAction& /*action*/) { Update(); });
  // Qt flips the mark of a checkable action before it emits triggered. Clicking the action of the
  // mode already shown would thus uncheck it; Execute sets the same mode again and Update restores
  // the mark from the view.
  connect(this, &QAction::triggered, this, [this] {
    Execute();
    Update();
  });
}

void TShowThumbnailsAction::SetThumbnailMode(TThumbnailMode pMode) {
  // Only the action changes here: the view keeps its mode until Execute, and the check mark is not
  // compared again until Update.
  fThumbnailMode = pMode;
  UpdateImage();
}

void TShowThumbnailsAction::UpdateImage() {
  // Menus and the ribbon draw the action's icon at 16 pixels; the dark
  // variant while the style is dark.
  TQelResources& resources = QelResources();
  const int index = ImageIndex();
  setIcon(index < 0 ? QIcon() : resources.GetImageListForSize(16).GetIcon(resources.GetIndexForCurrentTheme(index)));
}

int TShowThumbnailsAction::GetImageIndexForThumbnailMode(TThumbnailMode pMode) noexcept {
  switch (pMode) {
    case TThumbnailMode::disabled:
      return 361;
    case TThumbnailMode::verySmall:
    case TThumbnailMode::small:
      return 357;
    case TThumbnailMode::medium:
      return 358;
    case TThumbnailMode::large:
      return 359;
    case TThumbnailMode::veryLarge:
      return 360;
  }
  // Reached by a value without a case above; UpdateImage turns the negative index into an empty
  // icon before any theme lookup.
  return -1;
}

bool TShowThumbnailsAction::Execute() {
  const auto view = SupportsPresenter<IThumbnailView>(GetPresenterID());
  if (!view) return false;
  view->SetThumbnailMode(fThumbnailMode);
  return true;
}

bool TShowThumbnailsAction::Update() {
  // The icon is set again at each update, even when no presenter is found, so it follows a change
  // of theme.
  UpdateImage();
  const auto view = SupportsPresenter<IThumbnailView>(GetPresenterID());
  setEnabled(view != nullptr);
  if (!view) return false;
  // setChecked emits toggled but not triggered, so this does not start Execute again. When the
  // view is missing, the function has already returned and the mark keeps its last state on the
  // disabled action.
  setChecked(view->GetThumbnailMode() == fThumbnailMode);
  return true;
}

void CreateThumbnailActions(QObject& pOwner, const TPresenterManagerSource& pManagerSource,
                            const TPresenterID& pPresenterID) {
  struct TThumbnailActionRow {
    const char* Name;
    const char* Caption;
    TThumbnailMode Mode;
  };
  // verySmall has no row, so none of the five is checked while a view shows that mode. Name is
  // used as written while Caption goes through Translate, so the object names do not depend on the
  // language.
  static constexpr std::array<TThumbnailActionRow, 5> kRows{{
      {"ShowThumbnailsActionDisabled", "L&ist", TThumbnailMode::disabled},
      {"ShowThumbnailsActionSmall", "&Small icons", TThumbnailMode::small},
      {"ShowThumbnailsActionMedium", "&Medium icons", TThumbnailMode::medium},
      {"ShowThumbnailsActionLarge", "&Large Icons", TThumbnailMode::large},
      {"ShowThumbnailsActionExtraLarge", "&Extra Large Icons", TThumbnailMode::veryLarge},
  }};
  for (const TThumbnailActionRow& row : kRows) {
    // The owner deletes the actions as their QObject parent, so no pointer has to be kept here.
    auto* action = new TShowThumbnailsAction(&pOwner, pManagerSource, pPresenterID, row.Mode);
    action->setObjectName(QString::fromLatin1(row.Name));
    action->setText(PresenterActionsText(Translate(row.Caption)));
    action->setProperty("category", QStringLiteral("Thumbnails"));
  }
}

// --- TQelMetaDataAction --------------------------------------------------------------

TQelMetaDataAction::TQelMetaDataAction(QObject* parent)
    : QAction(parent), fValue(ViewTypeFmtid, static_cast<std::uint32_t>(TViewType::vt_Allocated)) {}

// --- TQelPortableAction ----------------------------------------------------------------

TQelPortableAction::TQelPortableAction(QObject* parent) : QAction(parent) {
  setText(PresenterActionsText(Translate("Create &portable installation")));
  setToolTip(PresenterActionsText(Translate("Create a portable installation of Tolvane on a removable device.")));
  setProperty("category", QStringLiteral("Options"));
  // Each service gets a default here and SetServices skips empty ones, so Execute may call all
  // three without testing them.
  fServices.ChooseFolder = [](QWidget* parent, const std::string& title) {
    return QFileDialog::getExistingDirectory(parent, QString::fromStdString(title)).toStdString();
  };
  fServices.CreatePortable = [](const std::string& path) {
    return TQELDiskSpaceGlobalOptions::Instance().CreatePortableInstance(path);
  };
  fServices.OpenFolder = [](const std::string& path) { return OpenWithDefaultProgram(path); };
  connect(this, &QAction::triggered, this, [this] { Execute(); });
}

void TQelPortableAction::SetServices(TServices pServices) {
  if (pServices.ChooseFolder) fServices.ChooseFolder = std::move(pServices.ChooseFolder);
  if (pServices.CreatePortable) fServices.CreatePortable = std::move(pServices.CreatePortable);
  if (pServices.OpenFolder) fServices.OpenFolder = std::move(pServices.OpenFolder);
}

bool TQelPortableAction::Execute() {
  const std::string path = fServices.ChooseFolder(QApplication::activeWindow(),
                                                  Translate("Select removable device for portable installation ..."));
  // A cancelled folder dialog yields an empty path. That and a failed copy both end in false, and
  // neither shows a message from here.
  if (path.empty()) return false;
  if (!fServices.CreatePortable(path)) return false;
  // The placeholder is filled after translation, so a translated text can put the path wherever
  // its grammar needs it; for E:\Tools the English text ends in at "E:\Tools".
  TTaskDialogProperties dialog = TTaskDialogProperties::Minimal(
      Translate("Created Portable Installation"),
      FormatPlaceholders(Translate("Successfully created Portable Installation at \"{0}\"."), path));
  dialog.IconType = TQelDialogIcon::diInformation;
  dialog.CustomButtons().Add(Translate("Continue"), kPortableContinue);
  dialog.CustomButtons().Add(Translate("Open"), Translate("Opens the location of the Portable Installation in File Explorer"),
                             kPortableOpen);
  dialog.DefaultButton = kPortableContinue;
  // Only the Open button leads to the folder. Whether opening it worked does not change the
  // result, because the installation exists by then.
  if (ShowTaskDialog(dialog) == kPortableOpen) fServices.OpenFolder(path);
  return true;
}

// --- TQelThumbnailToggleButton ----------------------------------------------------------

TQelThumbnailToggleButton::TQelThumbnailToggleButton(QWidget* parent)
    : QWidget(parent), fLeftButton(new QToolButton(this)), fRightButton(new QToolButton(this)) {
  for (QToolButton* button : {fLeftButton, fRightButton}) {
    button->setCheckable(true);
    button->setAutoRaise(true);
    button->setIconSize(QSize(16, 16));
  }
  fLeftButton->setObjectName(QStringLiteral("LeftButton"));
  fRightButton->setObjectName(QStringLiteral("RightButton"));
  // At most one down; both may be up.
  connect(fLeftButton, &QToolButton::toggled, this, [this](bool down) {
    // Unchecking the other button emits toggled(false) there, which this test stops, so the two
    // handlers do not keep calling each other.
    if (down) fRightButton->setChecked(false);
  });
  connect(fRightButton, &QToolButton::toggled, this, [this](bool down) {
    if (down) fLeftButton->setChecked(false);
  });
  // Unlike toggled, clicked is not emitted by setChecked, so code that merely sets which button is
  // down does not run these handlers. The handler is read at click time and may be set or replaced
  // after construction.
  connect(fLeftButton, &QToolButton::clicked, this, [this] {
    if (fOnLeftButtonClick) fOnLeftButtonClick();
  });
  connect(fRightButton, &QToolButton::clicked, this, [this] {
    if (fOnRightButtonClick) fOnRightButtonClick();
  });
  UpdateImages();
  // The buttons are placed by hand, without a layout: if both size hints are 24 by 22, the right
  // button starts at x = 24 and the widget is fixed at 48 by 22. The right button takes the left
  // one's height so that both line up.
  const QSize left = fLeftButton->sizeHint();
  const QSize right = fRightButton->sizeHint();
  fLeftButton->setGeometry(0, 0, left.width(), left.height());
  fRightButton->setGeometry(left.width(), 0, right.width(), left.height());
  setFixedSize(left.width() + right.width(), left.height());
}

void TQelThumbnailToggleButton::UpdateImages() {
  TVirtualImageList& images = QelResources().GetVirtualImageList(this);
  TQelResources& resources = QelResources();
  // The two sides show the list and the large-icons pictures, 361 and 359, each mapped to the
  // variant for the current theme.
  fLeftButton->setIcon(images.GetIcon(
      resources.GetIndexForCurrentTheme(TShowThumbnailsAction::GetImageIndexForThumbnailMode(TThumbnailMode::disabled))));
  fRightButton->setIcon(images.GetIcon(
      resources.GetIndexForCurrentTheme(TShowThumbnailsAction::GetImageIndexForThumbnailMode(TThumbnailMode::large))));
}

void TQelThumbnailToggleButton::changeEvent(QEvent* event) {
  // The dark or light picture follows the style.
  if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange || event->type() == QEvent::ParentChange)
    UpdateImages();
  QWidget::changeEvent(event);
}

// --- component names -----------------------------------------------------------------------

std::string GetUniqueComponentName(const QObject& pComponent, const std::string& pBaseName) {
  const QObject* owner = pComponent.parent();
  // Uniqueness is measured against the parent's other children, so a component without a parent is
  // an error and not a free name.
  if (owner == nullptr) throw EInvalidArgumentValue("The component has no owner");
  std::string base = pBaseName;
  if (base.empty()) {
    base = pComponent.metaObject()->className();
    // rfind lands on the second colon of the last pair and the erase includes it: a::b::Button
    // becomes Button.
    if (const auto colon = base.rfind(':'); colon != std::string::npos) base.erase(0, colon + 1);
  }
  const auto takenByOther = [&](const std::string& name) {
    const QString wanted = QString::fromStdString(name);
    for (const QObject* child : owner->children()) {
      // Skipping the component itself is what lets it keep its present name. Only direct children
      // are compared, and the match is case-sensitive.
      if (child != &pComponent && child->objectName() == wanted) return true;
    }
    return false;
  };
  std::string candidate = base;
  // Takes the first free name, so gaps are filled: with Button and Button3 in use the answer is
  // Button2. The loop ends because a parent has a finite number of children.
  for (int number = 2; takenByOther(candidate); ++number) candidate = base + std::to_string(number);
  return candidate;
}

void AssignUniqueComponentName(QObject& pComponent) {
  // The name is compared only at this moment; a sibling can still be given the same one later
  // through setObjectName.
  pComponent.setObjectName(QString::fromStdString(GetUniqueComponentName(pComponent)));
}

}  // namespace qel

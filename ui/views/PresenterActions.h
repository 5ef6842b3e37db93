#pragma once
// Commands that act on a presenter of the window: each carries a presenter id,
// finds that presenter through the window's presenter manager whenever it
// runs or updates (so a presenter registered later is found at the next
// update) and talks to it through one of its interfaces. A command whose
// presenter is missing or lacks the interface is disabled and does nothing.
// Also the portable-installation command and the list/icons toggle that the
// list presenter lays over its list. Main thread only.

#include <functional>
#include <memory>
#include <string>

#include <QtGui/QAction>
#include <QtWidgets/QWidget>

#include "columns/ShellColumnId.h"
#include "model/PresenterInterfaces.h"
#include "model/ResultModelTypes.h"
#include "model/ResultObjects.h"

class QToolButton;

namespace qel {

// A presenter that can show its items as icons of some size.
class IThumbnailView : public virtual IInterface {
 public:
  [[nodiscard]] virtual TThumbnailMode GetThumbnailMode() const = 0;
  virtual void SetThumbnailMode(TThumbnailMode pMode) = 0;
};

using TActionPresenterManager = std::shared_ptr<IPresenterManager<IHierarchicalObject>>;
// The window's presenter manager, asked at every run and update; may be empty.
using TPresenterManagerSource = std::function<TActionPresenterManager()>;
// May replace the presenter id the action is about to use.
using TCalculateViewTypeEvent = std::function<void(QAction& sender, TPresenterID& pViewType)>;

class TQelCustomPresenterAction : public QAction {
 public:
  TQelCustomPresenterAction(QObject* parent, TPresenterManagerSource pManagerSource, const TPresenterID& pPresenterID);

  // The stored id, or what OnGetViewType makes of it.
  [[nodiscard]] TPresenterID GetPresenterID();
  void SetPresenterID(const TPresenterID& pPresenterID) noexcept { fPresenterID = pPresenterID; }
  void SetOnGetViewType(TCalculateViewTypeEvent pHandler) { fOnGetViewType = std::move(pHandler); }

  // The presenter of the id as I; empty when there is no manager, no such
  // presenter or it lacks I.
  template <class I>
  [[nodiscard]] std::shared_ptr<I> SupportsPresenter(const TPresenterID& pPresenterID) const {
    const auto presenter = FindPresenter(pPresenterID);
    return presenter ? Supports<I>(presenter) : nullptr;
  }

 private:
  [[nodiscard]] std::shared_ptr<IPresenter<IHierarchicalObject>> FindPresenter(const TPresenterID& pPresenterID) const;

  TPresenterManagerSource fManagerSource;
  TPresenterID fPresenterID;
  TCalculateViewTypeEvent fOnGetViewType;
};

// Switches the presenter to one icon size; checked while the presenter shows
// that size. Shows the picture of its size (ImageIndex).
class TShowThumbnailsAction final : public TQelCustomPresenterAction {
 public:
  TShowThumbnailsAction(QObject* parent, TPresenterManagerSource pManagerSource, const TPresenterID& pPresenterID,
                        TThumbnailMode pMode = TThumbnailMode::disabled);

  [[nodiscard]] TThumbnailMode ThumbnailMode() const noexcept { return fThumbnailMode; }
  void SetThumbnailMode(TThumbnailMode pMode);
  // The program's image for the mode: 361 list, 357 very small and small,
  // 358 medium, 359 large, 360 extra large.
  [[nodiscard]] static int GetImageIndexForThumbnailMode(TThumbnailMode pMode) noexcept;
  [[nodiscard]] int ImageIndex() const noexcept { return GetImageIndexForThumbnailMode(fThumbnailMode); }

  // False when the presenter was not found.
  bool Execute();
  // Enabled while the presenter is found; then checked exactly when it shows
  // the action's mode. False when the presenter was not found.
  bool Update();

 private:
  // The icon of ImageIndex from the program's 16-pixel pictures.
  void UpdateImage();

  TThumbnailMode fThumbnailMode;
};

// The five icon-size commands of the window's result list, in the category
// "Thumbnails": ShowThumbnailsActionDisabled, ...Small, ...Medium, ...Large,
// ...ExtraLarge, created as children of pOwner.
void CreateThumbnailActions(QObject& pOwner, const TPresenterManagerSource& pManagerSource,
                            const TPresenterID& pPresenterID);

// Carries one column; its caption and handlers are set by whoever creates it.
class TQelMetaDataAction final : public QAction {
 public:
  // The column starts as the program's own "allocated size" column.
  explicit TQelMetaDataAction(QObject* parent = nullptr);
  [[nodiscard]] const TShellColumnId& Value() const noexcept { return fValue; }
  void SetValue(const TShellColumnId& pValue) noexcept { fValue = pValue; }

 private:
  TShellColumnId fValue;
};

// "Create &portable installation": copies the program to a folder the user
// chooses and offers to open it.
class TQelPortableAction final : public QAction {
 public:
  struct TServices {
    // The chosen folder; empty when cancelled.
    std::function<std::string(QWidget* parent, const std::string& title)> ChooseFolder;
    std::function<bool(const std::string& path)> CreatePortable;
    std::function<bool(const std::string& path)> OpenFolder;
  };

  explicit TQelPortableAction(QObject* parent = nullptr);
  // Replaces the defaults (a folder dialog, the global options' copy, the
  // default file manager); empty members keep theirs.
  void SetServices(TServices pServices);

  // True when a portable installation was created.
  bool Execute();

 private:
  TServices fServices;
};

// Two buttons over a list: list view at the left, icons at the right; at
// most one is down. The list presenter switches modes from the clicks and
// sets which button is down.
class TQelThumbnailToggleButton final : public QWidget {
 public:
  explicit TQelThumbnailToggleButton(QWidget* parent = nullptr);

  [[nodiscard]] QToolButton& LeftButton() const noexcept { return *fLeftButton; }
  [[nodiscard]] QToolButton& RightButton() const noexcept { return *fRightButton; }
  void SetOnLeftButtonClick(std::function<void()> pHandler) { fOnLeftButtonClick = std::move(pHandler); }
  void SetOnRightButtonClick(std::function<void()> pHandler) { fOnRightButtonClick = std::move(pHandler); }

 protected:
  void changeEvent(QEvent* event) override;

 private:
  void UpdateImages();

  QToolButton* fLeftButton;
  QToolButton* fRightButton;
  std::function<void()> fOnLeftButtonClick;
  std::function<void()> fOnRightButtonClick;
};

// A name for a component made at run time that no other child of its parent
// has: the base (the class name without namespace when empty), else the base
// followed by 2, 3, ... (Button, Button2, Button3). A component keeps a name
// that only it has. The component must have a parent.
[[nodiscard]] std::string GetUniqueComponentName(const QObject& pComponent, const std::string& pBaseName = {});
// Names the component with GetUniqueComponentName of its class name.
void AssignUniqueComponentName(QObject& pComponent);

}  // namespace qel

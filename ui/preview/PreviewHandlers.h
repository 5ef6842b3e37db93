#pragma once
// What every preview of the file preview control shares: the handler
// interfaces, the base handler, the adapter around an outside handler, the
// arguments through which the control's owner overrides the choice of
// handler, and the highlighting settings of a search term. Main thread only.

#include <atomic>
#include <memory>
#include <string>

#include <QtGui/QColor>

#include "core/EnumTexts.h"
#include "core/Object.h"
#include "core/xml/Guid.h"
#include "shell/ItemIdListTypes.h"

class QWidget;

namespace qel {

class TQelFilePreview;

QEL_ENUM(TQelFilePreviewStatus, previewStatus_Empty, previewStatus_PreviewShown, previewStatus_ThumbnailShown);
// The steps a preview handler host reports.
QEL_ENUM(TPreviewState, psCreated, psLoaded, psPreview, psUnload);

// How a search term is highlighted.
struct TSelectionOptions {
  QColor BackColor = QColor(255, 255, 0);
  QColor FontColor = QColor(0, 0, 0);
  bool IgnoreCase = true;
  bool WholeWord = false;
  bool RegEx = false;
};

class IQelPreviewHandler : public virtual IInterface {
 public:
  virtual bool Load(const std::shared_ptr<IItemIdList>& absolutePidl, const TGUID& previewHandlerGuid) = 0;
  virtual void Unload() = 0;
  virtual void Resize() = 0;
  [[nodiscard]] virtual std::shared_ptr<IItemIdList> ItemIdList() const = 0;
};

// An outside object that shows a path in a host widget (the web preview).
class ICustomPreviewHandler : public virtual IInterface {
 public:
  virtual bool Load(QWidget& host, const std::string& path) = 0;
  virtual void Unload() = 0;
  virtual void Resize() = 0;
};

class IPreviewHighlightable : public virtual IInterface {
 public:
  // The character position of the first hit, or -1.
  virtual int SelectString(const std::string& term, const TSelectionOptions& options) = 0;
  virtual void UnselectAll() = 0;
  virtual void ScrollTo(int charPos) = 0;
};

class TBasePreviewHandler : public TInterfacedObject,
                            public virtual IQelPreviewHandler,
                            public std::enable_shared_from_this<TBasePreviewHandler> {
 public:
  // The host outlives its handlers: it unloads and drops them before it goes.
  explicit TBasePreviewHandler(TQelFilePreview& host);

  // Keeps item and class; true.
  bool Load(const std::shared_ptr<IItemIdList>& absolutePidl, const TGUID& previewHandlerGuid) override;
  [[nodiscard]] std::shared_ptr<IItemIdList> ItemIdList() const override { return fItemIdList; }
  // The item's display path; empty without item.
  [[nodiscard]] std::string Path() const;
  // "PH" and the number of handlers made so far in this process.
  [[nodiscard]] const std::string& Id() const noexcept { return fId; }
  [[nodiscard]] const TGUID& PreviewHandlerGuid() const noexcept { return fPreviewHandlerGUID; }

 protected:
  [[nodiscard]] TQelFilePreview& Host() const noexcept { return *fHostControl; }
  // The handler itself as its own type (made with New).
  template <class T>
  [[nodiscard]] std::weak_ptr<T> WeakSelf() {
    return std::static_pointer_cast<T>(shared_from_this());
  }

 private:
  std::string fId;
  std::shared_ptr<IItemIdList> fItemIdList;
  TGUID fPreviewHandlerGUID;
  TQelFilePreview* fHostControl;
};

class TCustomPreviewHandlerAdapter final : public TBasePreviewHandler {
 public:
  TCustomPreviewHandlerAdapter(TQelFilePreview& host, std::shared_ptr<ICustomPreviewHandler> customPreviewHandler);

  // Hands the host and the item's display path to the wrapped handler; keeps
  // neither item nor class.
  bool Load(const std::shared_ptr<IItemIdList>& absolutePidl, const TGUID& previewHandlerGuid) override;
  void Unload() override { fCustomPreviewHandler->Unload(); }
  void Resize() override { fCustomPreviewHandler->Resize(); }
  [[nodiscard]] const std::shared_ptr<ICustomPreviewHandler>& CustomPreviewHandler() const noexcept {
    return fCustomPreviewHandler;
  }

 private:
  std::shared_ptr<ICustomPreviewHandler> fCustomPreviewHandler;
};

// What the owner of the control may change before a handler is chosen.
class TQelFilePreviewLoadPreviewEventArgs {
 public:
  // The handler class registered for the path's extension, with the
  // replacements for ".svg", ".mkv" and the older picture handler.
  explicit TQelFilePreviewLoadPreviewEventArgs(std::string path);

  [[nodiscard]] const std::string& Path() const noexcept { return fPath; }
  [[nodiscard]] bool LoadThumbnail() const noexcept { return fLoadThumbnail; }
  // True also sets the null class, so the thumbnail is shown instead.
  void SetLoadThumbnail(bool value);
  [[nodiscard]] bool ForceGUIThread() const noexcept { return fForceGUIThread; }
  void SetForceGUIThread(bool value) noexcept { fForceGUIThread = value; }
  [[nodiscard]] const TGUID& PreviewHandlerGuid() const noexcept { return fPreviewHandlerGuid; }
  // Keeps the old class and marks the class overridden.
  void SetPreviewHandlerGuid(const TGUID& value);
  [[nodiscard]] bool OverridePreviewHandler() const noexcept { return fOverridePreviewHandler; }
  [[nodiscard]] const TGUID& OriginalPreviewHandlerGuid() const noexcept { return fOriginalPreviewHandlerGuid; }
  [[nodiscard]] const std::shared_ptr<ICustomPreviewHandler>& CustomPreviewHandler() const noexcept {
    return fCustomPreviewHandler;
  }
  void SetCustomPreviewHandler(std::shared_ptr<ICustomPreviewHandler> value) {
    fCustomPreviewHandler = std::move(value);
  }
  [[nodiscard]] bool ErrorState() const noexcept { return fErrorState; }
  void SetErrorState(bool value) noexcept { fErrorState = value; }

 private:
  std::string fPath;
  bool fLoadThumbnail = true;
  bool fForceGUIThread = false;
  bool fOverridePreviewHandler = false;
  TGUID fPreviewHandlerGuid;
  TGUID fOriginalPreviewHandlerGuid;
  bool fErrorState = false;
  std::shared_ptr<ICustomPreviewHandler> fCustomPreviewHandler;
};

struct TQelFilePreviewLoadedEventArgs {
  std::string Path;
  bool Success = false;
  std::string ErrorMessage;
};

}  // namespace qel

#pragma once
// The file preview control: a panel that previews one shell item (a file, a
// parsed path, the file a linked shell control focuses, or a stream written
// to a temporary file). It draws nothing itself: for every item it picks one
// preview handler (the owner may override the choice in OnLoadPreview), lets
// it fill the panel, and shows a message while no handler draws. Handlers
// that read files do so off the main thread and report back through
// DoLoadedPreview. Main thread only.

#include <cstdint>
#include <functional>
#include <iosfwd>
#include <memory>
#include <string>

#include <QtGui/QFont>
#include <QtWidgets/QFrame>

#include "shell/ItemIdListTypes.h"
#include "shell/ShellControlTypes.h"
#include "ui/preview/PreviewHandlers.h"

namespace qel {

class TQelShellChangeNotifier;
class TFilePreviewLinkAdapter;

class TQelFilePreview : public QFrame {
 public:
  using TLoadPreviewEvent = std::function<void(TQelFilePreview& sender, TQelFilePreviewLoadPreviewEventArgs& args)>;
  using TLoadedPreviewEvent = std::function<void(TQelFilePreview& sender, const TQelFilePreviewLoadedEventArgs& args)>;

  explicit TQelFilePreview(QWidget* parent = nullptr);
  ~TQelFilePreview() override;
  TQelFilePreview(const TQelFilePreview&) = delete;
  TQelFilePreview& operator=(const TQelFilePreview&) = delete;

  // The item's display path; empty without item.
  [[nodiscard]] std::string Path() const;
  // The same path again (one trailing "/" apart) changes nothing; a path
  // that names no valid item clears the control.
  void SetPath(const std::string& value);
  [[nodiscard]] const std::shared_ptr<IItemIdList>& AbsoluteItemIdList() const noexcept { return fItemIdList; }
  // Only an item deeper than one level below the desktop is previewed.
  void SetAbsoluteItemIdList(const std::shared_ptr<IItemIdList>& value);
  // Writes the stream to a new private temporary file with the extension
  // and previews it; the file goes when the next item comes.
  void LoadFromStream(std::istream& stream, const std::string& extension);
  // Only rfFull reloads, and not while a load runs.
  void Refresh(TRefreshLevel refreshLevel);

  int SelectString(const std::string& term, const TSelectionOptions& options);
  void UnselectAll();
  void ScrollTo(int charPos);
  // An hourglass in a large font while on; the previous caption after.
  void ShowAsLoading(bool activate);

  [[nodiscard]] TQelFilePreviewStatus Status() const;
  [[nodiscard]] const std::shared_ptr<IQelPreviewHandler>& PreviewHandler() const noexcept { return fPreviewHandler; }

  [[nodiscard]] bool AutomaticRefresh() const noexcept { return fAutomaticRefresh; }
  void SetAutomaticRefresh(bool value);
  [[nodiscard]] bool ShowIcons() const noexcept { return fShowIcons; }
  void SetShowIcons(bool value) noexcept { fShowIcons = value; }
  [[nodiscard]] bool CenterVertically() const noexcept { return fCenterVertically; }
  void SetCenterVertically(bool value) noexcept { fCenterVertically = value; }
  [[nodiscard]] bool FallbackPdfHandlerActive() const noexcept { return fFallbackPdfHandler; }
  void SetFallbackPdfHandlerActive(bool value) noexcept { fFallbackPdfHandler = value; }
  [[nodiscard]] bool UseSystemTextPreviewHandler() const noexcept { return fUseSystemTextHandler; }
  void SetUseSystemTextPreviewHandler(bool value) noexcept { fUseSystemTextHandler = value; }

  [[nodiscard]] std::string SelectFileMessage() const;
  void SetSelectFileMessage(std::string value) { fSelectFileMessage = std::move(value); }
  [[nodiscard]] std::string PreviewNotAvailableMessage() const;
  void SetPreviewNotAvailableMessage(std::string value) { fPreviewNotAvailableMessage = std::move(value); }
  [[nodiscard]] std::string PreviewNotPossibleMessage() const;
  void SetPreviewNotPossibleMessage(std::string value) { fPreviewNotPossibleMessage = std::move(value); }
  [[nodiscard]] const std::string& DisplayMessage() const noexcept { return fDisplayMessage; }
  void SetDisplayMessage(std::string value) { fDisplayMessage = std::move(value); }
  // The text painted while no handler draws.
  [[nodiscard]] const QString& Caption() const noexcept { return fCaption; }
  void SetCaption(const QString& value);

  [[nodiscard]] TQelShellLink* ShellLink() const noexcept { return fShellLink; }
  void SetShellLink(TQelShellLink* value);
  // The control as a member of a shell link.
  [[nodiscard]] std::shared_ptr<IQelShellControl> AsShellControl() const;

  [[nodiscard]] static const char* Version() noexcept { return "TQelFilePreview V1.0.0.1"; }

  TLoadPreviewEvent OnLoadPreview;
  TLoadedPreviewEvent OnLoadedPreview;

  // ---- Services for the handlers.
  // The caption becomes the display message; OnLoadedPreview is raised.
  void DoLoadedPreview(bool success, const std::string& errorMessage);
  // Progress of a handler host; ignored unless it concerns the current
  // handler (unloading) or the current item (the other steps).
  void HandlePreviewProgress(const std::shared_ptr<IQelPreviewHandler>& sender, TPreviewState state, bool result,
                             const std::string& errorMessage);
  // A handler's widget fills the control.
  void AddHandlerWidget(QWidget* widget);
  // The text handler found no text it could show: the fallback goes on
  // with the thumbnail; a message goes to OnLoadedPreview.
  void TextPreviewFailed(IQelPreviewHandler& sender, bool errorState, const std::string& errorMessage);
  [[nodiscard]] QColor GetBackgroundColor() const;
  [[nodiscard]] QColor GetTextColor() const;

  // ---- Linked-control notifications.
  void LinkedFolderChanged();
  void HandleFileChanged(const std::shared_ptr<IItemIdList>& parent, const std::shared_ptr<IItemIdList>& relative);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  void changeEvent(QEvent* event) override;
  // Raises OnLoadPreview.
  virtual void DoLoadPreview(TQelFilePreviewLoadPreviewEventArgs& args);

 private:
  void SetItemIdList(std::shared_ptr<IItemIdList> item);
  void DeleteTempFile();
  void Clear();
  void SetPreviewHandler(std::shared_ptr<IQelPreviewHandler> handler);
  void LoadPreview();
  [[nodiscard]] std::shared_ptr<IQelPreviewHandler> CreatePreviewHandler(TQelFilePreviewLoadPreviewEventArgs& args);
  void LoadFallback(bool errorState);
  // Steps 3 and 4 of the fallback: the message, then the thumbnail.
  void ShowFallbackMessage(bool errorState);
  bool TryPdfFallback();
  bool TryTextPreview();
  void PreviewAsImage();
  [[nodiscard]] bool IsOnlineOnly() const;
  void WatchItem();
  void ItemChangeReported(const std::shared_ptr<IItemIdList>& item);
  [[nodiscard]] bool MayLoad() const;

  std::shared_ptr<IItemIdList> fItemIdList;
  TQelShellLink* fShellLink = nullptr;
  std::shared_ptr<IQelPreviewHandler> fPreviewHandler;
  std::unique_ptr<TQelShellChangeNotifier> fShellChangeNotifier;
  int fIsUpdating = 0;
  std::uint64_t fLastUpdate = 0;
  std::string fTempPath;
  bool fAutomaticRefresh = true;
  bool fShowAsThumbnail = true;
  bool fFallbackPdfHandler = false;
  bool fCenterVertically = true;
  bool fUseSystemTextHandler = true;
  std::string fSelectFileMessage;
  std::string fPreviewNotAvailableMessage;
  std::string fPreviewNotPossibleMessage;
  std::string fDisplayMessage;
  bool fShowIcons = false;
  bool fDestroying = false;
  QString fCaption;
  std::unique_ptr<QFont> fOldFont;
  QString fOldCaption;
  std::shared_ptr<TFilePreviewLinkAdapter> fLinkAdapter;
};

// Milliseconds of a steady clock.
[[nodiscard]] std::uint64_t PreviewTickCount();

}  // namespace qel

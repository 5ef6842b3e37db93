/*
 * Shows one item in a frame by installing a handler for it, and falls back to a PDF or text
 * handler, a picture or a plain caption when that fails. Setting a path, an item or a linked file
 * stores the item and runs LoadPreview, which asks OnLoadPreview, picks the handler and then
 * watches the item for changes. Handlers answer later through HandlePreviewProgress or
 * TextPreviewFailed, which drop reports that no longer concern the control. SetPreviewHandler
 * swaps the current handler and unloads the old one. Loading needs a visible, enabled control;
 * hiding or disabling it drops the handler but keeps the item.
 */
#include "ui/preview/FilePreview.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <istream>
#include <vector>

#include <QtGui/QPainter>
#include <QtWidgets/QApplication>
#include <QtWidgets/QVBoxLayout>

#include "columns/PropertyValueProviders.h"
#include "columns/ShellColumns.h"
#include "core/Translate.h"
#include "core/files/TemporaryFiles.h"
#include "core/logging/DebugLog.h"
#include "core/paths/ShellPaths.h"
#include "shell/ChangeNotifier.h"
#include "shell/ItemIdList.h"
#include "shell/QelItemIdList.h"
#include "shell/ShellLinkComponent.h"
#include "ui/preview/BuiltinPreviewHandlers.h"
#include "ui/preview/PreviewRegistry.h"
#include "ui/preview/ShellPreviewHandlerHost.h"

namespace qel {

// The control as a member of a shell link; the control detaches it when it goes.
class TFilePreviewLinkAdapter final : public TInterfacedObject, public IQelShellControl {
 public:
  explicit TFilePreviewLinkAdapter(TQelFilePreview& preview) : fPreview(&preview) {}
  // From here on the forwarding calls do nothing and GetShellLink answers null, so a link that
  // still shares the adapter can't reach a destroyed control.
  void Detach() noexcept { fPreview = nullptr; }

  void SetShellLink(TQelShellLink* shellLink) override {
    if (fPreview != nullptr) fPreview->SetShellLink(shellLink);
  }
  TQelShellLink* GetShellLink() override { return fPreview != nullptr ? fPreview->ShellLink() : nullptr; }
  void LinkedFolderChanged(const std::shared_ptr<IItemIdList>& /*folder*/) override {
    if (fPreview != nullptr) fPreview->LinkedFolderChanged();
  }
  void LinkedFileChanged(const std::shared_ptr<IItemIdList>& folder, const std::shared_ptr<IItemIdList>& file) override {
    if (fPreview != nullptr) fPreview->HandleFileChanged(folder, file);
  }
  void SelectAll() override {}
  void Refresh(TRefreshLevel refreshLevel, const std::shared_ptr<IItemIdList>& /*itemIdList*/) override {
    if (fPreview != nullptr) fPreview->Refresh(refreshLevel);
  }
  bool GoUp() override { return false; }

 private:
  TQelFilePreview* fPreview;
};

namespace {

// A change reported this soon after a load started is the load's own echo.
constexpr std::uint64_t kRefreshQuietMs = 2000;
constexpr std::int64_t kRecallOnDataAccess = 0x400000;
constexpr std::size_t kStreamCopyBlock = 1024 * 1024;

// Returns the last suffix with its dot: "a.tar.gz" gives ".gz". A name without a dot, or with its
// only dot in front such as ".profile", gives an empty text.
std::string ExtensionOf(const std::string& path) {
  const std::string name = std::filesystem::path(path).filename().string();
  const std::size_t dot = name.rfind('.');
  return dot == std::string::npos || dot == 0 ? std::string() : name.substr(dot);
}

// Goes through QString so that letters outside ASCII change case too; working byte by byte on
// UTF-8 would miss them.
std::string Lower(const std::string& text) { return QString::fromStdString(text).toLower().toStdString(); }
std::string Upper(const std::string& text) { return QString::fromStdString(text).toUpper().toStdString(); }

// CreatePreviewHandler turns on the GUI thread flag for these classes even when the event
// arguments don't ask for it.
bool IsMainThreadClass(const TGUID& guid) {
  return guid == preview_classes::MainThread1 || guid == preview_classes::MainThread2 ||
         guid == preview_classes::MainThread3;
}

}  // namespace

// Milliseconds of the steady clock, which a change of the system time doesn't move. The value is
// good for differences, not as a time of day.
std::uint64_t PreviewTickCount() {
  return static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                        std::chrono::steady_clock::now().time_since_epoch())
                                        .count());
}

// ---- Handlers' shared pieces

namespace {
// Atomic, so handlers created on different threads still get distinct ids; the increment comes
// first, which makes the first id "PH1".
std::atomic<int> gHandlerCounter{0};
}  // namespace

TBasePreviewHandler::TBasePreviewHandler(TQelFilePreview& host)
    : fId("PH" + std::to_string(++gHandlerCounter)), fHostControl(&host) {}

// Records the item and class without opening anything, so it can't fail. The item kept here lets
// HandlePreviewProgress tell a current report from a late one.
bool TBasePreviewHandler::Load(const std::shared_ptr<IItemIdList>& absolutePidl, const TGUID& previewHandlerGuid) {
  fItemIdList = absolutePidl;
  fPreviewHandlerGUID = previewHandlerGuid;
  return true;
}

std::string TBasePreviewHandler::Path() const { return fItemIdList ? fItemIdList->DisplayPath() : std::string(); }

TCustomPreviewHandlerAdapter::TCustomPreviewHandlerAdapter(TQelFilePreview& host,
                                                           std::shared_ptr<ICustomPreviewHandler> customPreviewHandler)
    : TBasePreviewHandler(host), fCustomPreviewHandler(std::move(customPreviewHandler)) {}

// The class id is ignored, since the handler object is already chosen. Without an item the handler
// is given an empty path.
bool TCustomPreviewHandlerAdapter::Load(const std::shared_ptr<IItemIdList>& absolutePidl, const TGUID&) {
  return fCustomPreviewHandler->Load(Host(), absolutePidl ? absolutePidl->DisplayPath() : std::string());
}

// The registered class comes first; the known SVG and MKV classes step in when nothing is
// registered and they are present on the system. An SVG registered with SvgOld skips the first two
// branches and is moved to SvgNew in the last one, if that is present. The member is written
// directly, not through SetPreviewHandlerGuid, so these choices don't count as an override.
TQelFilePreviewLoadPreviewEventArgs::TQelFilePreviewLoadPreviewEventArgs(std::string path) : fPath(std::move(path)) {
  using namespace preview_classes;
  const std::string extension = ExtensionOf(fPath);
  fPreviewHandlerGuid = GetRegisteredShellExtension(extension, kPreviewHandlerInterface);
  const std::string upper = Upper(extension);
  if (IsNullGuid(fPreviewHandlerGuid) && upper == ".SVG") {
    if (PreviewHandlerOnSystem(SvgNew))
      fPreviewHandlerGuid = SvgNew;
    else if (PreviewHandlerOnSystem(SvgOld))
      fPreviewHandlerGuid = SvgOld;
  } else if (IsNullGuid(fPreviewHandlerGuid) && upper == ".MKV") {
    if (PreviewHandlerOnSystem(Mkv)) fPreviewHandlerGuid = Mkv;
  } else if (fPreviewHandlerGuid == SvgOld && PreviewHandlerOnSystem(SvgNew)) {
    fPreviewHandlerGuid = SvgNew;
  }
}

// Asking for the thumbnail also overrides the class with null, and that pair leads LoadPreview to
// PreviewAsImage.
void TQelFilePreviewLoadPreviewEventArgs::SetLoadThumbnail(bool value) {
  fLoadThumbnail = value;
  if (value) SetPreviewHandlerGuid(TGUID());
}

// The override flag is set for a null class as well. LoadPreview thereby tells "no handler wanted"
// from "none registered", where it goes on to the fallbacks.
void TQelFilePreviewLoadPreviewEventArgs::SetPreviewHandlerGuid(const TGUID& value) {
  fOriginalPreviewHandlerGuid = fPreviewHandlerGuid;
  fPreviewHandlerGuid = value;
  fOverridePreviewHandler = true;
}

// ---- The control

TQelFilePreview::TQelFilePreview(QWidget* parent)
    : QFrame(parent),
      fShellChangeNotifier(std::make_unique<TQelShellChangeNotifier>()),
      fLinkAdapter(New<TFilePreviewLinkAdapter>(*this)) {
  setObjectName(QStringLiteral("QelFilePreview"));
  setFrameShape(QFrame::NoFrame);
  auto* const layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  fDisplayMessage = SelectFileMessage();
  fCaption = QString::fromStdString(fDisplayMessage);
  fShellChangeNotifier->SetRecursive(false);
  fShellChangeNotifier->SetEventFilter({TNotificationEvent::neFileChange, TNotificationEvent::neFileDelete});
  // The callback holds a QPointer instead of this, so a report that comes after the control is
  // gone finds null and is dropped.
  const QPointer<TQelFilePreview> self(this);
  fShellChangeNotifier->SetOnChangePIDL([self](TQelShellChangeNotifier&, TNotificationEvent event,
                                               const std::shared_ptr<IItemIdList>& item,
                                               const std::shared_ptr<IItemIdList>&) {
    if (self && event == TNotificationEvent::neFileChange) self->ItemChangeReported(item);
  });
  // Stays off until WatchItem has an item to watch.
  fShellChangeNotifier->SetEnabled(false);
}

// The flag comes first, so SetPreviewHandler no longer repaints a control that is going away. The
// handler is unloaded before the temporary file is removed, as it may be showing that file. The
// adapter is detached because the link, or a caller of AsShellControl, may share it for longer
// than the control lives.
TQelFilePreview::~TQelFilePreview() {
  fDestroying = true;
  SetPreviewHandler(nullptr);
  fShellChangeNotifier.reset();
  if (fShellLink != nullptr) fShellLink->UnregisterShellControl(fLinkAdapter);
  fLinkAdapter->Detach();
  DeleteTempFile();
}

// An empty custom text stands for the translated default, which is looked up at each call; the
// next two messages work the same way.
std::string TQelFilePreview::SelectFileMessage() const {
  return fSelectFileMessage.empty() ? Translate("Select a file to preview.") : fSelectFileMessage;
}

std::string TQelFilePreview::PreviewNotAvailableMessage() const {
  return fPreviewNotAvailableMessage.empty() ? Translate("No preview available.") : fPreviewNotAvailableMessage;
}

std::string TQelFilePreview::PreviewNotPossibleMessage() const {
  return fPreviewNotPossibleMessage.empty() ? Translate("This file can't be previewed.")
                                            : fPreviewNotPossibleMessage;
}

void TQelFilePreview::SetCaption(const QString& value) {
  if (fCaption == value) return;
  fCaption = value;
  update();
}

std::string TQelFilePreview::Path() const { return fItemIdList ? fItemIdList->DisplayPath() : std::string(); }

// The path already shown returns at once, even if the file's content has changed; Refresh is the
// way to load it again. An empty or unparsable path removes the item and shows the select message.
void TQelFilePreview::SetPath(const std::string& value) {
  if (fItemIdList && IsSamePath(fItemIdList->DisplayPath(), value)) return;
  const std::shared_ptr<IItemIdList> item = value.empty() ? nullptr : TQelItemIdList::Parse(value);
  if (!item || item->IsInvalid()) {
    SetItemIdList(nullptr);
    Clear();
    return;
  }
  SetItemIdList(item);
  LoadPreview();
}

// An item of depth 1 or less is treated like no item. Unlike SetPath, this loads again when the
// same item is set.
void TQelFilePreview::SetAbsoluteItemIdList(const std::shared_ptr<IItemIdList>& value) {
  if (value && !value->IsInvalid() && value->Depth() > 1) {
    SetItemIdList(value);
    LoadPreview();
  } else {
    SetItemIdList(nullptr);
    Clear();
  }
}

void TQelFilePreview::LoadFromStream(std::istream& stream, const std::string& extension) {
  const std::string path = TTemporaryFiles::Get(extension);
  {
    // The inner block closes the file, and so flushes it, before SetPath lets a handler open it.
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    std::vector<char> block(kStreamCopyBlock);
    // The state is cleared before seeking: on a stream that was read to its end the fail bit may
    // be set, and seekg would then do nothing.
    stream.clear();
    stream.seekg(0);
    while (stream) {
      // The last read usually comes up short and ends the loop, but gcount still holds what it
      // got. A stream of 2.5 blocks is written as 1, 1 and 0.5 blocks.
      stream.read(block.data(), static_cast<std::streamsize>(block.size()));
      file.write(block.data(), stream.gcount());
    }
  }
  SetPath(path);
  // Kept only now, so the previous temporary file went with the item change.
  fTempPath = path;
}

// The temporary file belongs to the current item and goes with it. Nothing is loaded or cleared
// here; the callers follow up with LoadPreview or Clear.
void TQelFilePreview::SetItemIdList(std::shared_ptr<IItemIdList> item) {
  DeleteTempFile();
  fItemIdList = std::move(item);
}

void TQelFilePreview::DeleteTempFile() {
  if (fTempPath.empty()) return;
  std::error_code ignored;
  // The error code overload doesn't throw for a file that is gone or still in use. The path is
  // forgotten either way, so removal is tried once.
  std::filesystem::remove(fTempPath, ignored);
  fTempPath.clear();
}

// The counter is shared with HandleFileChanged: a refresh or a linked file change that arrives
// while one of them is running is dropped, not queued. Levels below a full refresh do nothing.
void TQelFilePreview::Refresh(TRefreshLevel refreshLevel) {
  if (fIsUpdating >= 1 || refreshLevel != TRefreshLevel::rfFull) return;
  ++fIsUpdating;
  LoadPreview();
  --fIsUpdating;
}

void TQelFilePreview::LinkedFolderChanged() {
  SetItemIdList(nullptr);
  Clear();
}

void TQelFilePreview::HandleFileChanged(const std::shared_ptr<IItemIdList>& parent,
                                        const std::shared_ptr<IItemIdList>& relative) {
  if (fIsUpdating >= 1) return;
  ++fIsUpdating;
  std::shared_ptr<IItemIdList> item = relative;
  // The link gives the file relative to its folder, so both are joined. Without a folder the file
  // is taken as it stands.
  if (parent && relative) item = parent->Concat(relative);
  if (!item || item->IsInvalid()) {
    SetItemIdList(nullptr);
    Clear();
  } else if (!fItemIdList || !fItemIdList->Equals(item, TItemIdListComparison::ilcExact)) {
    SetItemIdList(item);
    LoadPreview();
  }
  --fIsUpdating;
}

void TQelFilePreview::ItemChangeReported(const std::shared_ptr<IItemIdList>& item) {
  if (!item || !fItemIdList || !fItemIdList->Equals(item, TItemIdListComparison::ilcDisplay)) return;
  // The limit itself still counts as quiet: after a load at 10000 ms a change at 12000 is ignored,
  // and one at 12001 loads again. Without this a load that touches the file could set off the next
  // one.
  if (PreviewTickCount() - fLastUpdate <= kRefreshQuietMs) return;
  // Assigned directly, because SetItemIdList would delete the temporary file, which may be the
  // very file that changed and is about to be shown again.
  fItemIdList = item;
  Refresh(TRefreshLevel::rfFull);
}

// Leaves the item in place; callers that want it gone call SetItemIdList first. Dropping the saved
// caption keeps a later ShowAsLoading(false) from putting an old text over the select message.
void TQelFilePreview::Clear() {
  fDisplayMessage = SelectFileMessage();
  fOldCaption.clear();
  if (!fDestroying) {
    fShellChangeNotifier->SetEnabled(false);
    fShellChangeNotifier->Clear();
  }
  DeleteTempFile();
  SetPreviewHandler(nullptr);
  SetCaption(QString::fromStdString(fDisplayMessage));
  update();
}

void TQelFilePreview::SetPreviewHandler(std::shared_ptr<IQelPreviewHandler> handler) {
  if (handler != fPreviewHandler) {
    // The member is emptied before Unload runs, so a call back into the control during the unload
    // finds no current handler. The local pointer keeps the old handler alive until Unload
    // returns. Setting the current handler again skips all this.
    if (const std::shared_ptr<IQelPreviewHandler> old = std::exchange(fPreviewHandler, nullptr)) old->Unload();
    fPreviewHandler = std::move(handler);
  }
  if (!fDestroying) {
    setAutoFillBackground(fPreviewHandler != nullptr);
    update();
  }
}

void TQelFilePreview::AddHandlerWidget(QWidget* widget) {
  if (widget != nullptr) layout()->addWidget(widget);
}

// isVisible is also false while a parent is hidden. An item set at such a time is just stored, and
// showEvent loads it later.
bool TQelFilePreview::MayLoad() const { return isEnabled() && isVisible() && !fDestroying; }

void TQelFilePreview::LoadPreview() {
  if (!MayLoad()) return;
  if (!fItemIdList || fItemIdList->IsInvalid()) {
    Clear();
    return;
  }
  // A folder keeps its place as the item but gets no handler. The message is set after Clear,
  // which would replace it with the select message.
  if (fItemIdList->IsFolder()) {
    Clear();
    fDisplayMessage = PreviewNotAvailableMessage();
    SetCaption(QString::fromStdString(fDisplayMessage));
    return;
  }
  // Taken before any handler runs, so changes caused by the load itself fall into the quiet time
  // of ItemChangeReported.
  fLastUpdate = PreviewTickCount();
  fShowAsThumbnail = true;
  TQelFilePreviewLoadPreviewEventArgs args(fItemIdList->DisplayPath());
  DoLoadPreview(args);
  fShowAsThumbnail = args.LoadThumbnail();
  if (args.CustomPreviewHandler()) {
    // The old and the new adapter may wrap the same custom handler. Left to the SetPreviewHandler
    // call below, the old one would be unloaded after the new load.
    if (std::dynamic_pointer_cast<TCustomPreviewHandlerAdapter>(fPreviewHandler)) SetPreviewHandler(nullptr);
    const auto adapter = New<TCustomPreviewHandlerAdapter>(*this, args.CustomPreviewHandler());
    bool loaded = false;
    try {
      loaded = adapter->Load(fItemIdList, TGUID());
    } catch (const std::exception& error) {
      TDebugLog::LogException("Creation of preview handler failed", error);
    }
    // The adapter is installed even when its load failed or threw; the loaded event carries the
    // result.
    SetPreviewHandler(adapter);
    DoLoadedPreview(loaded, {});
  } else if (args.OverridePreviewHandler() && IsNullGuid(args.PreviewHandlerGuid())) {
    // The event handler asked for no preview class: the thumbnail is shown if it was chosen,
    // otherwise the area stays without a handler and no fallback is tried.
    SetPreviewHandler(nullptr);
    if (fShowAsThumbnail) PreviewAsImage();
  } else {
    // The new handler is created and loaded while the old one is still installed. A null result
    // unloads the old one too, and the error state then chooses between "not possible" and "not
    // available".
    SetPreviewHandler(CreatePreviewHandler(args));
    if (!fPreviewHandler) LoadFallback(args.ErrorState());
  }
  WatchItem();
  update();
}

void TQelFilePreview::WatchItem() {
  if (!fItemIdList || fDestroying) return;
  // Cleared first, so that just the current item is watched. With automatic refresh off the item
  // is still entered, and SetAutomaticRefresh merely has to switch the notifier on.
  fShellChangeNotifier->Clear();
  fShellChangeNotifier->AddItemIdList(fItemIdList, false, {});
  fShellChangeNotifier->SetEnabled(fAutomaticRefresh);
}

void TQelFilePreview::DoLoadPreview(TQelFilePreviewLoadPreviewEventArgs& args) {
  if (OnLoadPreview) OnLoadPreview(*this, args);
}

// Returns a handler whose Load succeeded, or null. Null with the error state set means a handler
// was tried and failed; without it there was no class to try, or the item counts as online only.
std::shared_ptr<IQelPreviewHandler> TQelFilePreview::CreatePreviewHandler(TQelFilePreviewLoadPreviewEventArgs& args) {
  using namespace preview_classes;
  if (IsOnlineOnly()) return nullptr;
  TGUID classId = args.PreviewHandlerGuid();
  if (IsNullGuid(classId))
    classId = GetRegisteredShellExtension(ExtensionOf(fItemIdList->DisplayPath()), kPreviewHandlerInterface);
  if (IsNullGuid(classId)) return nullptr;
  // Mapped before the next test, so both text classes end up at the built-in text handler unless
  // the system's own is asked for.
  if (classId == TextOld) classId = SystemText;
  std::shared_ptr<TBasePreviewHandler> handler;
  if (!fUseSystemTextHandler && classId == SystemText) {
    handler = New<TTextPreviewHandler>(*this, true);
  } else {
    const auto common = New<TCommonPreviewHandler>(*this, args.ForceGUIThread() || IsMainThreadClass(classId));
    const QPointer<TQelFilePreview> self(this);
    common->SetOnLoadingProgress([self](const std::shared_ptr<IQelPreviewHandler>& sender, TPreviewState state,
                                        bool result, const std::string& message) {
      if (self) self->HandlePreviewProgress(sender, state, result, message);
    });
    handler = common;
  }
  bool loaded = false;
  try {
    loaded = handler->Load(fItemIdList, classId);
  } catch (const std::exception& error) {
    TDebugLog::LogException("Creation of preview handler failed", error);
  }
  if (loaded) return handler;
  // This handler was never installed, so SetPreviewHandler won't unload it and it has to happen
  // here.
  handler->Unload();
  args.SetErrorState(true);
  fDisplayMessage = PreviewNotPossibleMessage();
  return nullptr;
}

void TQelFilePreview::HandlePreviewProgress(const std::shared_ptr<IQelPreviewHandler>& sender, TPreviewState state,
                                            bool result, const std::string& /*errorMessage*/) {
  if (!sender) return;
  // Unload reports are matched by handler, the others by item, because a handler may report before
  // LoadPreview has installed it. If the user moves from A to B, a late report for A carries A's
  // item pointer and is ignored.
  const bool concerned = state == TPreviewState::psUnload ? sender == fPreviewHandler
                                                           : sender->ItemIdList() == fItemIdList;
  if (!concerned) return;
  if (result && state == TPreviewState::psPreview) {
    fDisplayMessage.clear();
    update();
    DoLoadedPreview(true, {});
  } else if (!result && state != TPreviewState::psUnload) {
    // At these stages the failed handler may already be the installed one, so it is taken out
    // before the fallback looks for another.
    if (state == TPreviewState::psLoaded || state == TPreviewState::psPreview) SetPreviewHandler(nullptr);
    LoadFallback(true);
  }
}

// Tries the PDF handler, then text, then a picture or message. Text is skipped when a thumbnail
// provider is registered for the extension or the item counts as online only.
void TQelFilePreview::LoadFallback(bool errorState) {
  if (TryPdfFallback()) return;
  const std::string extension = Lower(ExtensionOf(Path()));
  if (IsNullGuid(GetRegisteredShellExtension(extension, preview_classes::kThumbnailProviderInterface)) &&
      !IsOnlineOnly()) {
    // The text handler reads in the background; when the file is no text
    // it hands the rest of the fallback back (TextPreviewFailed).
    SetPreviewHandler(nullptr);
    // The error state travels with the handler, since the choice of the final message may have to
    // wait until the text turns out unreadable.
    const auto text = New<TTextPreviewHandler>(*this, errorState);
    text->Load(fItemIdList, TGUID());
    SetPreviewHandler(text);
    return;
  }
  ShowFallbackMessage(errorState);
}

void TQelFilePreview::ShowFallbackMessage(bool errorState) {
  // Stored even when a picture is tried, because DoLoadedPreview copies this text into the
  // caption.
  fDisplayMessage = errorState ? PreviewNotPossibleMessage() : PreviewNotAvailableMessage();
  if (fShowAsThumbnail)
    PreviewAsImage();
  else
    SetCaption(QString::fromStdString(fDisplayMessage));
}

void TQelFilePreview::TextPreviewFailed(IQelPreviewHandler& sender, bool errorState, const std::string& errorMessage) {
  // A text handler that was replaced while it was reading must not take down its successor.
  if (&sender != fPreviewHandler.get()) return;
  // This may release the last reference to the sender, so sender must not be used below this line.
  SetPreviewHandler(nullptr);
  if (!errorMessage.empty()) DoLoadedPreview(false, errorMessage);
  ShowFallbackMessage(errorState);
}

// Works when the PDF fallback is switched on and the extension is .pdf in either case. The handler
// is installed after a successful load; a refusal or an exception returns false, and LoadFallback
// goes on with text.
bool TQelFilePreview::TryPdfFallback() {
  if (!fFallbackPdfHandler || Lower(ExtensionOf(Path())) != ".pdf") return false;
  try {
    const auto pdf = New<TPdfPreviewHandler>(*this);
    if (!pdf->Load(fItemIdList, TGUID())) return false;
    SetPreviewHandler(pdf);
    return true;
  } catch (const std::exception& error) {
    TDebugLog::LogException("Creation of pdf preview handler failed", error);
    return false;
  }
}

void TQelFilePreview::PreviewAsImage() {
  SetPreviewHandler(nullptr);
  const auto image = New<TImagePreviewHandler>(*this);
  image->Load(fItemIdList, TGUID());
  SetPreviewHandler(image);
}

// No item counts as online only, which keeps handlers from being created for it; an item that
// can't format columns counts as local.
bool TQelFilePreview::IsOnlineOnly() const {
  if (!fItemIdList) return true;
  const auto formatter = std::dynamic_pointer_cast<IMetaDataFormatter>(fItemIdList);
  if (!formatter) return false;
  const std::int64_t attributes = formatter->GetPlainValue(TShellColumns::Attributes());
  // The sign test matters: a negative value such as -1 has all its bits set and would match the
  // mask.
  return attributes > 0 && (attributes & kRecallOnDataAccess) != 0;
}

void TQelFilePreview::DoLoadedPreview(bool success, const std::string& errorMessage) {
  // The caption changes before the event, so a listener sees the new text and may replace it.
  SetCaption(QString::fromStdString(fDisplayMessage));
  if (OnLoadedPreview) OnLoadedPreview(*this, TQelFilePreviewLoadedEventArgs{Path(), success, errorMessage});
}

// Asks the handler itself, then the custom handler behind an adapter. The result -1 means that
// neither can highlight, or that there is no handler.
int TQelFilePreview::SelectString(const std::string& term, const TSelectionOptions& options) {
  if (!fPreviewHandler) return -1;
  if (const auto highlightable = std::dynamic_pointer_cast<IPreviewHighlightable>(fPreviewHandler))
    return highlightable->SelectString(term, options);
  if (const auto adapter = std::dynamic_pointer_cast<TCustomPreviewHandlerAdapter>(fPreviewHandler))
    if (const auto custom = std::dynamic_pointer_cast<IPreviewHighlightable>(adapter->CustomPreviewHandler()))
      return custom->SelectString(term, options);
  return -1;
}

void TQelFilePreview::UnselectAll() {
  if (const auto highlightable = std::dynamic_pointer_cast<IPreviewHighlightable>(fPreviewHandler))
    highlightable->UnselectAll();
}

void TQelFilePreview::ScrollTo(int charPos) {
  if (const auto highlightable = std::dynamic_pointer_cast<IPreviewHighlightable>(fPreviewHandler))
    highlightable->ScrollTo(charPos);
}

void TQelFilePreview::ShowAsLoading(bool activate) {
  if (activate) {
    if (!fOldFont) fOldFont = std::make_unique<QFont>();
    *fOldFont = font();
    // An empty saved caption means there is nothing to restore, so an empty one is saved as "-".
    // On the way back "-" is put in place and the last line of the method turns it into an empty
    // caption again.
    fOldCaption = fCaption.isEmpty() ? QStringLiteral("-") : fCaption;
    QFont large = font();
    large.setPointSize(40);
    setFont(large);
    SetCaption(QString::fromUtf8("\u231B"));
    return;
  }
  if (!fOldCaption.isEmpty()) {
    if (fOldFont) setFont(*fOldFont);
    SetCaption(fOldCaption);
    // Restored once: a later call must not bring back a caption that has
    // been replaced meanwhile.
    fOldCaption.clear();
  }
  if (fCaption == QStringLiteral("-")) SetCaption({});
}

// Goes by the type of the installed handler. A text handler that is still reading therefore
// already counts as a shown preview.
TQelFilePreviewStatus TQelFilePreview::Status() const {
  if (!fPreviewHandler) return TQelFilePreviewStatus::previewStatus_Empty;
  if (std::dynamic_pointer_cast<TImagePreviewHandler>(fPreviewHandler))
    return TQelFilePreviewStatus::previewStatus_ThumbnailShown;
  return TQelFilePreviewStatus::previewStatus_PreviewShown;
}

void TQelFilePreview::SetAutomaticRefresh(bool value) {
  fAutomaticRefresh = value;
  fShellChangeNotifier->SetEnabled(value && fItemIdList != nullptr);
}

// The link registers the adapter, not the control. The member is set before registering, so a call
// back with the same link ends at the first test. Null takes the control out of its link.
void TQelFilePreview::SetShellLink(TQelShellLink* value) {
  if (fShellLink == value) return;
  if (fShellLink != nullptr) fShellLink->UnregisterShellControl(fLinkAdapter);
  fShellLink = value;
  if (fShellLink != nullptr) fShellLink->RegisterShellControl(fLinkAdapter);
}

std::shared_ptr<IQelShellControl> TQelFilePreview::AsShellControl() const { return fLinkAdapter; }

QColor TQelFilePreview::GetBackgroundColor() const { return palette().color(QPalette::Window); }
QColor TQelFilePreview::GetTextColor() const { return palette().color(QPalette::WindowText); }

void TQelFilePreview::paintEvent(QPaintEvent* event) {
  QFrame::paintEvent(event);
  // Other handlers cover the area with their own widgets. With an image handler the caption is
  // still drawn.
  if (fPreviewHandler && !std::dynamic_pointer_cast<TImagePreviewHandler>(fPreviewHandler)) return;
  QPainter painter(this);
  painter.setPen(palette().color(QPalette::WindowText));
  painter.drawText(rect().adjusted(8, 8, -8, -8), Qt::AlignCenter | Qt::TextWordWrap, fCaption);
}

void TQelFilePreview::resizeEvent(QResizeEvent* event) {
  QFrame::resizeEvent(event);
  if (fPreviewHandler) fPreviewHandler->Resize();
}

void TQelFilePreview::showEvent(QShowEvent* event) {
  QFrame::showEvent(event);
  // A spontaneous event comes from the window system, for instance when a minimised window
  // returns, and hideEvent has kept the handler in that case.
  if (event->spontaneous()) return;
  if (!fPreviewHandler) Refresh(TRefreshLevel::rfFull);
}

void TQelFilePreview::hideEvent(QHideEvent* event) {
  QFrame::hideEvent(event);
  // A minimised window keeps its preview.
  if (event->spontaneous()) return;
  SetPreviewHandler(nullptr);
}

// The item survives while the control is disabled, so enabling it loads the same item again,
// provided the control is visible.
void TQelFilePreview::changeEvent(QEvent* event) {
  QFrame::changeEvent(event);
  if (event->type() != QEvent::EnabledChange) return;
  if (isEnabled())
    LoadPreview();
  else
    SetPreviewHandler(nullptr);
}

}  // namespace qel
